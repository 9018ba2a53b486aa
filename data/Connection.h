#pragma once

#include "Decimal.h"
#include "Errors.h"
#include "ResultReader.h"
#include "SqlText.h"

#include <QSqlDatabase>
#include <QSqlQuery>
#include <QSet>
#include <QString>

#include <functional>
#include <memory>

struct pg_conn;
class ChangeListener;

// The program's one database connection, on libpq: Qt's PostgreSQL driver runs
// the statements, and lists are read from the same connection straight into
// their datasets (pg::ResultReader).  Statement errors come back as DbError
// with the database's message.  Numeric columns are fetched as exact text (the
// high-precision policy), never as double.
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
    bool isOpen() const;
    // What the database says other workstations wrote, listened for on this
    // connection while it is open.
    ChangeListener& changes() const { return *m_changes; }
    const QString& connectionString() const { return m_connectionString; }

    // Runs one statement and returns its positioned-before-first result; a batch
    // ("set a = 1; update ...") runs whole or not at all and returns no rows.
    // A connection lost outside a transaction is opened anew: a statement that
    // only reads runs again, any other throws DbError(ConnectionRestored) so that
    // the person repeats it knowingly.
    QSqlQuery exec(const QString& statement);
    // The same with each :name written as the literal of its parameter (keys in
    // lower case), so that a value can never change the statement's shape.
    QSqlQuery exec(const QString& statement, const sql::Params& params);

    // Calls one routine of the books (`select schema.routine(:a, ...)`) and
    // returns its result.  A routine writes, so it is never sent twice: when the
    // connection is lost on the way, the person is told to check and repeat
    // (ConnectionRestored).  Its refusal throws DbError with the routine's
    // message.
    QSqlQuery call(const QString& statement, const sql::Params& params);

    // Runs a statement that returns rows and hands its result to `consume`, which
    // reads it chunk by chunk; the same errors and the same reconnection as exec().
    void read(const QString& statement, const std::function<void(pg::ResultReader&)>& consume,
              pg::Reading how = pg::Reading::Chunks);
    // Starts reading a list, outside a transaction, and hands back its reader
    // with the first chunk; the caller reads the rest as it likes.  Before
    // anything else runs on the connection `settle` is called, which reads the
    // rest (or gives the reader up).
    std::unique_ptr<pg::ResultReader> start(const QString& statement, std::function<void()> settle);
    // The started list is read, or given up: nothing is left to settle.
    void settled() { m_unsettled = nullptr; }
    // The same for a statement run again and again: it is prepared once on the
    // connection, so that the server plans it once, and each run sends only the
    // values of its :names.
    void readPrepared(const QString& statement, const sql::Params& params,
                      const std::function<void(pg::ResultReader&)>& consume);

    // Transactions: see Transaction below, which is how screens use them.
    void begin();
    void commit();
    void rollback();
    bool inTransaction() const { return m_depth > 0; }

    QSqlDatabase database() const;

    // How long a statement waits for a row another connection holds before it
    // gives up with DbError(LockTimedOut); 5 s unless set.
    void setLockTimeout(int milliseconds);

private:
    pg_conn* libpqConnection() const;
    // A reader that has run its statement (`execute`), with the same errors
    // and the same reconnection as exec().
    std::unique_ptr<pg::ResultReader> startReader(const QString& statement,
                                                  const std::function<bool(pg::ResultReader&)>& execute);
    void readWith(const QString& statement, const std::function<void(pg::ResultReader&)>& consume,
                  const std::function<bool(pg::ResultReader&)>& execute);
    bool alive() const;
    // Opens the lost connection anew (ConnectionDown when the server cannot be
    // reached), and begins a transaction on it when asked.
    void reopen(bool inTransaction = false);
    // Makes one attempt at `statement` and, when the connection turns out to be
    // lost, the second one exec() describes (outside a transaction, only when
    // `mayRepeat`).  An attempt returns false and fills the error when the
    // statement failed.
    void run(const QString& statement, const std::function<bool(QSqlError&)>& attempt, bool mayRepeat);
    QSqlQuery execute(const QString& statement, bool mayRepeat);
    int m_lockTimeoutMs = 5000;
    friend class Transaction;
    friend class ChangeListener;   // listens on the same libpq connection
    QString m_name;
    QString m_connectionString;
    QSet<QByteArray> m_prepared;   // names of the statements prepared on this connection
    std::function<void()> m_unsettled;   // reads the rest of a list started
    std::unique_ptr<ChangeListener> m_changes;
    void settle();
    int m_depth = 0;
    bool m_failed = false;   // an inner scope gave up: the outer one must roll back
    bool m_fresh = false;    // a transaction has begun and sent nothing yet
};

// The person's words for a statement's failure, the database's own as details.
DbError failureOf(const QSqlError& error);

// The first value of a result's first row; null when it has no row.
QVariant firstValue(QSqlQuery&& result);

// An exact number of a result, as the server wrote it; 0 for NULL.
Decimal decimalOf(const QSqlQuery& query, int column);

inline constexpr char LockTimedOut[] =
    "Данные заняты другим пользователем, операция отменена. Повторите ее через несколько секунд.";
inline constexpr char ConnectionRestored[] =
    "Связь с сервером БД прерывалась и восстановлена. Действие не выполнено: повторите его.";
inline constexpr char WrongLogin[] = "Неверное имя пользователя или пароль.";
inline constexpr char DataSourceMissing[] = "Источник данных ODBC не найден. Проверьте настройку рабочего места.";
inline constexpr char ConnectionDown[] = "Нет связи с сервером БД. Повторите действие, когда связь восстановится.";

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
