#pragma once

#include "Decimal.h"
#include "Errors.h"
#include "ResultReader.h"
#include "Rows.h"
#include "SqlText.h"

#include <QSet>
#include <QString>

#include <functional>
#include <memory>

struct pg_conn;
class ChangeListener;

// The program's one connection to its database, on libpq.  Every statement
// says what it does:
//
//   read   only reads: after a lost connection it runs again on a new one;
//   write  changes something (a command, a setting): never sent twice;
//   call   calls a routine of the books (`select schema.routine(:a, ...)`),
//          which writes: never sent twice.
//
// A statement's values travel as parameters, apart from its text: each :name
// becomes $n, and its value is sent in the server's text form with its type
// (sql::numbered).  Failures come back as DbError, told apart by the SQLSTATE
// the server sent (DbError::Kind), never by its words.
//
// A lost connection is opened anew by the next action that needs it; while
// the server cannot be reached, each action says so (ConnectionDown), and the
// first one after it is back works.  A write whose answer was lost is not
// repeated: the person is told to check and repeat (ConnectionLost).
class Connection {
public:
    explicit Connection(const QString& name);
    ~Connection();
    Connection(const Connection&) = delete;
    Connection& operator=(const Connection&) = delete;

    // `connectionString` is a data source's name, optionally followed by
    // ";UID=...;PWD=...", a server's "SERVER=...;DATABASE=...;..." or a libpq
    // service's "SERVICE=..." (see odbc::address).  Throws DbError.
    void open(const QString& connectionString);
    void close();
    // Opened by the program and not closed (the link itself may be down for
    // the moment: the next action opens it anew).
    bool isOpen() const { return m_wanted; }
    // What the database says other workstations wrote, listened for on this
    // connection while it is open.
    ChangeListener& changes() const { return *m_changes; }
    const QString& connectionString() const { return m_connectionString; }

    // One statement, its result positioned before its first row.  A
    // parameterless batch ("set a = 1; update ...") may be written: it runs
    // whole or not at all.
    Rows read(const QString& statement, const sql::Params& params = {});
    Rows write(const QString& statement, const sql::Params& params = {});
    Rows call(const QString& statement, const sql::Params& params = {});

    // Reads a list chunk by chunk through a cursor and hands the reader to
    // `consume`; the same errors and the same repetition as read().
    void readChunks(const QString& statement, const sql::Params& params,
                    const std::function<void(pg::ResultReader&)>& consume, pg::Reading how = pg::Reading::Chunks);
    // Starts reading a list, outside a transaction, and hands back its reader
    // with the first chunk; the caller reads the rest as it likes.  Before
    // anything else runs on the connection `settle` is called, which reads the
    // rest (or gives the reader up).
    std::unique_ptr<pg::ResultReader> start(const QString& statement, const sql::Params& params,
                                            std::function<void()> settle);
    // The started list is read, or given up: nothing is left to settle.
    void settled() { m_unsettled = nullptr; }
    // The same for a statement run again and again: it is prepared once on the
    // connection, so that the server plans it once, and each run sends only the
    // values of its :names.
    void readPrepared(const QString& statement, const sql::Params& params,
                      const std::function<void(pg::ResultReader&)>& consume);
    // The prepared statement run once for each set of values, all in one
    // round trip; `consume` reads the first run's rows, then the next run's
    // after reader.nextResult().
    void readPreparedEach(const QString& statement, const std::vector<sql::Params>& runs,
                          const std::function<void(pg::ResultReader&)>& consume);

    // Transactions: see Transaction below, which is how screens use them.
    void begin();
    void commit();
    void rollback();
    bool inTransaction() const { return m_depth > 0; }

    // How long a statement waits for a row another connection holds before it
    // gives up with DbError(LockTimedOut); 5 s unless set.
    void setLockTimeout(int milliseconds);
    // The server process of the connection (0 when there is none): for the
    // administrator's tools and the tests.
    int serverProcess() const;
    // The server the connection reached, for a person to see which one it is
    // on: a host name, or empty for this machine's own socket.
    QString serverHost() const;

private:
    enum class Repeat { Never, AfterLoss };
    // Runs one attempt; when the connection turns out to be lost, what the
    // class comment says.  An attempt returns false and fills the failure.
    void run(const std::function<bool(pg::Failure&)>& attempt, Repeat repeat);
    Rows execute(const QString& statement, const sql::Params& params, Repeat repeat);
    std::unique_ptr<pg::ResultReader> startReader(const std::function<bool(pg::ResultReader&)>& execute, Repeat repeat);
    void readWith(const std::function<bool(pg::ResultReader&)>& execute,
                  const std::function<void(pg::ResultReader&)>& consume);
    // Connects and sets the session up; throws DbError.
    void connect();
    // The connection, opened anew when it was lost (outside a transaction).
    void ensureConnected();
    void drop();
    void settle();

    friend class Transaction;
    friend class ChangeListener;   // listens on the same libpq connection
    pg_conn* m_pg = nullptr;
    bool m_wanted = false;
    QString m_connectionString;
    int m_lockTimeoutMs = 5000;
    QSet<QByteArray> m_prepared;         // names of the statements prepared on this connection
    std::function<void()> m_unsettled;   // reads the rest of a list started
    std::unique_ptr<ChangeListener> m_changes;
    int m_depth = 0;
    bool m_failed = false;   // an inner scope gave up: the outer one must roll back
    bool m_fresh = false;    // a transaction has begun and sent nothing yet
    bool m_broken = false;   // the connection was lost inside the open transaction
};

// The person's words for a failure: the program's for the common ones (the
// server's own then in details), the server's for a refusal of the books.
DbError failureOf(const pg::Failure& failure);
// The same for a list whose reading broke off: nothing was written, so a lost
// connection only means the list is to be opened again.
DbError readFailureOf(const pg::Failure& failure);

// An exact number of a result, as the server wrote it; 0 for NULL.
inline Decimal decimalOf(const Rows& rows, int column)
{
    return rows.decimal(column);
}

inline constexpr char LockTimedOut[] =
    "Данные заняты другим пользователем, операция отменена. Повторите ее через несколько секунд.";
inline constexpr char ConnectionLost[] =
    "Связь с сервером БД прервалась, и неизвестно, выполнено ли действие. Проверьте и при необходимости повторите его.";
inline constexpr char ReadInterrupted[] = "Связь с сервером БД прервалась, пока читался список. Откройте его снова.";
inline constexpr char ConnectionLostInOperation[] =
    "Связь с сервером БД прервалась во время операции. Ничего из нее не сохранено: повторите ее.";
inline constexpr char WrongLogin[] = "Неверное имя пользователя или пароль.";
inline constexpr char DataSourceMissing[] = "Источник данных ODBC не найден. Проверьте настройку рабочего места.";
inline constexpr char ConnectionDown[] = "Нет связи с сервером БД. Повторите действие, когда связь восстановится.";
inline constexpr char NotConnected[] = "Подключение к БД отсутствует";

// All of an operation's statements or none of them:
//
//     Transaction tx(dm.connection);
//     ... statements ...
//     tx.commit();
//
// Leaving the scope without commit() (an exception on the way) rolls back.  A
// Transaction opened inside another joins it; the outermost one decides.
class Transaction {
public:
    explicit Transaction(Connection& connection);
    ~Transaction();
    Transaction(const Transaction&) = delete;
    Transaction& operator=(const Transaction&) = delete;
    void commit();

private:
    Connection& m_connection;
    bool m_done = false;
};

// Runs `operation` in one transaction and returns what it returns.
template <class F>
decltype(auto) atomically(Connection& connection, F&& operation)
{
    Transaction tx(connection);
    if constexpr (std::is_void_v<decltype(operation())>) {
        operation();
        tx.commit();
    } else {
        decltype(auto) result = operation();
        tx.commit();
        return result;
    }
}
