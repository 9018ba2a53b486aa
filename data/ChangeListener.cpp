#include "ChangeListener.h"

#include "Connection.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSocketNotifier>
#include <QStringList>

#include <libpq-fe.h>

#include <algorithm>
#include <optional>

ChangeListener::ChangeListener(Connection& connection) : m_connection(connection)
{
    m_relayTimer.setInterval(100);
    connect(&m_relayTimer, &QTimer::timeout, this, [this] { relay(); });
}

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
    // A new connection holds no relay.  It asks at once: the first workstation
    // to listen relays from now on, before its lists are read.
    m_relaying = false;
    m_turns = 0;
    m_relayTimer.start();
    relay();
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
    m_relayTimer.stop();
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
    handOn();
}

void ChangeListener::handOn()
{
    PGconn* pg = m_connection.m_pg;
    const int self = PQbackendPID(pg);
    while (PGnotify* notice = PQnotifies(pg)) {
        const QJsonObject said = QJsonDocument::fromJson(QByteArray(notice->extra)).object();
        PQfreemem(notice);
        // The relay passed over more than it says one by one: a list may miss
        // anything, as after a lost connection.
        if (said.value(QLatin1String("resumed")).toBool()) {
            emit resumed();
            continue;
        }
        Change change{said.value(QLatin1String("table")).toString()};
        QStringList logins;
        for (const QJsonValue& login : said.value(QLatin1String("logins")).toArray())
            logins << login.toString();
        change.login = logins.join(QLatin1String(", "));
        const QJsonArray processes = said.value(QLatin1String("processes")).toArray();
        change.own = !processes.isEmpty()
                     && std::all_of(processes.begin(), processes.end(),
                                    [self](const QJsonValue& p) { return p.toInt() == self; });
        for (const QJsonValue& id : said.value(QLatin1String("ids")).toArray())
            change.ids.push_back(id.toInteger());
        for (const QJsonValue& column : said.value(QLatin1String("columns")).toArray())
            change.columns << column.toString();
        if (!change.table.isEmpty())
            emit changed(change);
    }
}

void ChangeListener::relay()
{
    PGconn* pg = m_connection.m_pg;
    if (!pg || !m_listening || m_awaiting || m_connection.m_unsettled || m_connection.inTransaction()
        || PQtransactionStatus(pg) != PQTRANS_IDLE)
        return;
    // The relay's ten turns a second; a workstation that is none asks every
    // three seconds whether the relay is free (its workstation ended).
    if (!m_relaying && m_turns++ % 30 != 0)
        return;
    // The answer's first value; nothing when the statement failed.
    const auto ask = [&](const char* statement) -> std::optional<QByteArray> {
        PGresult* answer = PQexec(pg, statement);
        std::optional<QByteArray> value;
        if (PQresultStatus(answer) == PGRES_TUPLES_OK)
            value = QByteArray(PQgetvalue(answer, 0, 0));
        else if (QByteArray(PQresultErrorField(answer, PG_DIAG_SQLSTATE)) == "42883")
            m_relayTimer.stop();   // a database of an older release: nothing to relay
        PQclear(answer);
        return value;
    };
    if (!m_relaying)
        m_relaying = ask("select public.erp_take_relay()") == "t";
    // A turn that fails hands the relay on, so that another workstation's
    // turns say what changed; this one asks again with the others.
    if (m_relaying && !ask("select public.erp_relay_changes()")) {
        ask("select public.erp_leave_relay()");
        m_relaying = false;
    }
    handOn();
}
