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
    m_listening = PQresultStatus(listening) == PGRES_COMMAND_OK;
    PQclear(listening);
    if (!m_listening)
        return;   // a database of an older release: nothing is said, lists stay as read
    watch();
    if (m_listenedBefore)
        emit resumed();
    m_listenedBefore = true;
}

void ChangeListener::watch()
{
    PGconn* pg = m_connection.m_pg;
    if (m_socket || !pg)
        return;
    m_socket = std::make_unique<QSocketNotifier>(PQsocket(pg), QSocketNotifier::Read);
    connect(m_socket.get(), &QSocketNotifier::activated, this, [this] { read(); });
}

void ChangeListener::stop()
{
    m_listening = false;
    m_awaiting = nullptr;
    unwatch();
}

// Also from within the socket's own signal: the watch is let go of later.
void ChangeListener::unwatch()
{
    if (m_socket) {
        m_socket->setEnabled(false);
        m_socket.release()->deleteLater();
    }
}

void ChangeListener::awaitInput(std::function<void()> arrived)
{
    m_awaiting = std::move(arrived);
    watch();
}

void ChangeListener::stopAwaiting()
{
    m_awaiting = nullptr;
    if (!m_listening)
        unwatch();
}

void ChangeListener::read()
{
    if (!m_socket)
        return;
    PGconn* pg = m_connection.m_pg;
    if (!pg || !PQconsumeInput(pg) || PQstatus(pg) != CONNECTION_OK) {
        // Lost: the next statement opens the connection anew, and listen()
        // follows; a list waiting for its chunk finds the failure (and may
        // say so, in a message whose event loop opens the connection anew).
        const auto arrived = std::exchange(m_awaiting, nullptr);
        stop();
        if (arrived)
            arrived();
        return;
    }
    if (const auto arrived = m_awaiting) {
        arrived();   // may stop awaiting, close the list, or say it broke off
        if (m_connection.m_pg != pg || !m_socket)
            return;   // the connection was opened anew meanwhile
    }
    if (!m_listening)
        return;
    const int self = PQbackendPID(pg);
    while (PGnotify* notice = PQnotifies(pg)) {
        const QJsonObject said = QJsonDocument::fromJson(QByteArray(notice->extra)).object();
        Change change{said.value(QLatin1String("table")).toString(),
                      said.value(QLatin1String("login")).toString(),
                      {},
                      notice->be_pid == self};
        for (const QJsonValue& id : said.value(QLatin1String("ids")).toArray())
            change.ids.push_back(id.toInteger());
        PQfreemem(notice);
        if (!change.table.isEmpty())
            emit changed(change);
    }
}
