#include "ChangeListener.h"

#include "Connection.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSocketNotifier>

#include <libpq-fe.h>

ChangeListener::ChangeListener(Connection& connection) : m_connection(connection) {}

ChangeListener::~ChangeListener() = default;

void ChangeListener::follow()
{
    if (m_followed)
        return;
    m_followed = true;
    if (m_connection.m_pg)
        listen();
}

void ChangeListener::listen()
{
    stop();
    PGconn* pg = m_connection.m_pg;
    if (!pg || !m_followed)
        return;
    PGresult* listening = PQexec(pg, "listen erp_changes");
    const bool ok = PQresultStatus(listening) == PGRES_COMMAND_OK;
    PQclear(listening);
    if (!ok)
        return;   // a database of an older release: nothing is said, lists stay as read
    m_socket = std::make_unique<QSocketNotifier>(PQsocket(pg), QSocketNotifier::Read);
    connect(m_socket.get(), &QSocketNotifier::activated, this, [this] { read(); });
    if (m_listenedBefore)
        emit resumed();
    m_listenedBefore = true;
}

void ChangeListener::stop()
{
    m_socket.reset();
}

void ChangeListener::read()
{
    if (!m_socket)
        return;
    PGconn* pg = m_connection.m_pg;
    if (!pg || !PQconsumeInput(pg) || PQstatus(pg) != CONNECTION_OK) {
        stop();   // lost: the next statement opens the connection anew, and listen() follows
        return;
    }
    const int self = PQbackendPID(pg);
    while (PGnotify* notice = PQnotifies(pg)) {
        const QJsonObject said = QJsonDocument::fromJson(QByteArray(notice->extra)).object();
        Change change{said.value(QLatin1String("table")).toString(), said.value(QLatin1String("login")).toString(), {},
                      notice->be_pid == self};
        for (const QJsonValue& id : said.value(QLatin1String("ids")).toArray())
            change.ids.push_back(id.toInteger());
        PQfreemem(notice);
        if (!change.table.isEmpty())
            emit changed(change);
    }
}
