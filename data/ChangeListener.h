#pragma once

#include <QObject>
#include <QString>
#include <QStringList>
#include <QTimer>

#include <functional>
#include <memory>
#include <vector>

class Connection;
class QSocketNotifier;

// What another workstation (or this one) wrote: a table of the books, the
// logins that wrote, the ids written (none: many, or the table emptied), and
// the columns changed when rows were only updated.
struct Change {
    QString table;   // "schema.table"
    QString login;   // the logins that wrote, ", " between them
    std::vector<long long> ids;
    QStringList columns;   // rows only updated, in these columns; empty: anything
    bool own = false;      // written through this very connection alone
};

// Listens on the connection's own socket for what the database says changed
// (the channel erp_changes, db/39-changes.sql), once a screen follows it: the
// event loop watches the socket, and each notification becomes changed();
// it is also the one watch of that socket for a list's chunk asked for without
// waiting (awaitInput);
// notifications that arrive with a statement's answer are handed on after it.
// Each time the connection is opened anew it listens again and says
// resumed(): what was said while it was gone is lost, and an open list reads
// itself again; so it does when the relay passed over more changes than it
// says one by one.  A connection nobody follows (a worker thread's) never
// listens, so nothing piles up unread.
//
// One listening workstation at a time is the relay, which asks the database
// ten times a second to say what was committed since (erp_relay_changes),
// between the statements of its own person; the others ask every few seconds
// whether they should take the relay over.
class ChangeListener : public QObject {
    Q_OBJECT
public:
    explicit ChangeListener(Connection& connection);
    ~ChangeListener() override;

    // A screen follows the connection's changes from now on.
    void follow();
    // Called by the connection once it is open: LISTEN, and watch the socket,
    // when a screen follows.
    void listen();
    // Called before the connection closes.
    void stop();
    // Hands on what arrived (called after each statement, and when the socket
    // has something).
    void read();
    // Calls `arrived` each time the server has sent something, until
    // stopAwaiting(): a list's next chunk is on its way.  A lost connection
    // calls it too, so that the reader finds its failure.
    void awaitInput(std::function<void()> arrived);
    void stopAwaiting();

signals:
    void changed(const Change& change);
    void resumed();

private:
    void watch();   // the socket watched while something is wanted from it
    void unwatch();
    void handOn();   // emits what has arrived
    // The relay's turn: between statements, never within a transaction or a
    // list still being read.
    void relay();

    QTimer m_relayTimer;
    bool m_relaying = false;
    int m_turns = 0;

    Connection& m_connection;
    bool m_followed = false;
    bool m_listening = false;
    std::function<void()> m_awaiting;
    std::unique_ptr<QSocketNotifier> m_socket;
    bool m_listenedBefore = false;
};
