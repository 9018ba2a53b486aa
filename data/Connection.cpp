#include "Connection.h"

#include "BlockCursor.h"
#include "Errors.h"

#include <QSqlDriver>

#include <QRegularExpression>
#include <QSqlError>

namespace {

// The database's own words, without the driver's wrapping around them.
QString wordsOf(const QSqlError& error)
{
    QString text = error.databaseText().trimmed();
    if (text.isEmpty())
        text = error.driverText().trimmed();
    static const QRegularExpression wrapping(QStringLiteral("^(ERROR|FATAL):\\s*|;?\\s*Error while executing the query$"));
    return text.remove(wrapping).trimmed();
}

// The common failures in a few plain words; anything else in the database's.
QString plainWords(const QString& words)
{
    static const std::pair<const char*, const char*> common[] = {
        {"lock timeout", LockTimedOut},
        {"password authentication failed", WrongLogin},
        {"no password supplied", WrongLogin},
        {"Data source name not found", DataSourceMissing},
        {"could not connect to server", "Сервер БД недоступен. Проверьте сеть и повторите попытку."},
        {"Connection refused", "Сервер БД недоступен. Проверьте сеть и повторите попытку."},
        {"could not translate host name", "Сервер БД не найден. Проверьте его имя."},
        {"permission denied", "Недостаточно прав для этого действия."},
        {"person_tab_number\"", "Такой табельный номер уже есть у другого работника."},
        {"violates check constraint", "Значение не принято: оно вне допустимых пределов."},
        {"terminating connection", ConnectionRestored},
        {"server closed the connection", ConnectionRestored},
    };
    for (const auto& [found, said] : common)
        if (words.contains(QLatin1String(found), Qt::CaseInsensitive))
            return QString::fromUtf8(said);
    return words.isEmpty() ? QStringLiteral("Неизвестная ошибка базы данных") : words;
}

DbError failure(const QSqlError& error)
{
    const QString words = wordsOf(error);
    const QString plain = plainWords(words);
    return DbError(plain, plain == words ? QString() : words, error.nativeErrorCode());
}

// A statement that only reads can run again after the connection was opened anew.
bool onlyReads(const QString& statement)
{
    const QString s = statement.trimmed().toLower();
    return (s.startsWith(QStringLiteral("select")) || s.startsWith(QStringLiteral("with")))
           && !s.contains(QStringLiteral(" for update")) && !s.contains(QStringLiteral(" for share"))
           && !s.contains(QStringLiteral(" for no key update"));
}

} // namespace

Decimal decimalOf(const QSqlQuery& query, int column)
{
    return Decimal::parse(query.value(column).toString()).value_or(Decimal(0));
}

Connection::Connection(const QString& name)
    : m_name(name + QStringLiteral("#%1").arg(quintptr(this), 0, 16))   // one registration per object
{
    QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QODBC"), m_name);
    db.setNumericalPrecisionPolicy(QSql::HighPrecision);
}

Connection::~Connection()
{
    close();
    QSqlDatabase::removeDatabase(m_name);
}

QSqlDatabase Connection::database() const
{
    return QSqlDatabase::database(m_name, false);
}

void Connection::open(const QString& connectionString)
{
    close();
    m_connectionString = connectionString;
    QSqlDatabase db = database();
    db.setDatabaseName(connectionString);
    if (!db.open()) {
        const DbError error = failure(db.lastError());
        db.close();
        throw error;
    }
    // A row another workstation holds makes an operation give up after a few
    // seconds instead of freezing the program.  The lists are sorted in memory
    // rather than on disk, and no statement waits for a compilation that takes
    // longer than the statement itself.
    QSqlQuery settings(db);
    settings.exec(QStringLiteral("set lock_timeout = %1; set work_mem = '16MB'; set jit = off").arg(m_lockTimeoutMs));
}

void Connection::setLockTimeout(int milliseconds)
{
    m_lockTimeoutMs = milliseconds;
    if (isOpen())
        QSqlQuery(database()).exec(QStringLiteral("set lock_timeout = %1").arg(milliseconds));
}

bool Connection::alive() const
{
    QSqlQuery probe(database());
    return probe.exec(QStringLiteral("select 1"));
}

void Connection::reopen(bool inTransaction)
{
    try {
        open(m_connectionString);
    } catch (const DbError&) {
        throw DbError(QString::fromUtf8(ConnectionDown));
    }
    if (inTransaction && !database().transaction())
        throw failure(database().lastError());
}

void Connection::close()
{
    QSqlDatabase db = database();
    if (db.isOpen())
        db.close();
    m_depth = 0;
    m_failed = false;
}

bool Connection::isOpen() const
{
    return database().isOpen();
}

void Connection::run(const QString& statement, const std::function<bool(QSqlError&)>& attempt, bool mayRepeat)
{
    if (!database().isOpen())
        throw DbError(QStringLiteral("Подключение к БД отсутствует"));
    const bool first = m_fresh;
    m_fresh = false;
    QSqlError lastError;
    if (attempt(lastError))
        return;
    const DbError error = failure(lastError);
    // The first statement of a transaction found the connection gone: nothing of
    // the transaction reached the database, so it starts again on a new one.
    if (m_depth > 0 && first && !alive()) {
        const int depth = m_depth;
        reopen(true);
        m_depth = depth;
        if (!attempt(lastError))
            throw failure(lastError);
        return;
    }
    // Outside a transaction a failure may mean the server went away (restarted,
    // the network dropped): the connection is opened anew for this action and the
    // next, and a statement that only reads runs again.
    if (m_depth == 0 && !alive()) {
        reopen();
        if (!mayRepeat)
            throw DbError(QString::fromUtf8(ConnectionRestored));
        if (!attempt(lastError))
            throw failure(lastError);
        return;
    }
    throw error;
}

QSqlQuery Connection::exec(const QString& statement)
{
    return execute(statement, onlyReads(statement));
}

QSqlQuery Connection::execute(const QString& statement, bool mayRepeat)
{
    QSqlQuery result;
    run(statement, [&](QSqlError& error) {
        QSqlQuery query(database());
        query.setForwardOnly(true);
        if (!query.exec(statement)) {
            error = query.lastError();
            return false;
        }
        result = std::move(query);
        return true;
    }, mayRepeat);
    return result;
}

QSqlQuery Connection::call(const QString& statement, const sql::Params& params)
{
    return execute(sql::bind(statement, params), false);
}

QVariant firstValue(QSqlQuery&& result)
{
    return result.next() ? result.value(0) : QVariant();
}

void Connection::read(const QString& statement, const std::function<void(odbc::BlockCursor&)>& consume)
{
    std::unique_ptr<odbc::BlockCursor> cursor;
    run(statement, [&](QSqlError& error) {
        const QVariant handle = database().driver()->handle();
        cursor = std::make_unique<odbc::BlockCursor>(handle.isValid() ? *static_cast<void* const*>(handle.constData())
                                                                      : nullptr);
        if (cursor->execute(statement))
            return true;
        error = cursor->error();
        // Its statement handle goes now: the connection may be opened anew before
        // the next attempt, and the old one takes its statements with it.
        cursor.reset();
        return false;
    }, onlyReads(statement));
    consume(*cursor);
    if (cursor->error().isValid())
        throw failure(cursor->error());
}

QSqlQuery Connection::exec(const QString& statement, const sql::Params& params)
{
    return exec(sql::bind(statement, params));
}

void Connection::begin()
{
    if (database().transaction())
        return;
    const DbError error = failure(database().lastError());
    if (alive())
        throw error;
    // Nothing is written yet: the connection can be opened anew and the transaction begun.
    reopen(true);
}

void Connection::commit()
{
    if (!database().commit()) {
        const DbError error = failure(database().lastError());
        database().rollback();
        throw error;
    }
}

void Connection::rollback()
{
    database().rollback();
}

Transaction::Transaction(Connection& connection) : m_connection(connection)
{
    if (m_connection.m_depth == 0) {
        m_connection.begin();
        m_connection.m_failed = false;
        m_connection.m_fresh = true;
    }
    ++m_connection.m_depth;
}

Transaction::~Transaction()
{
    if (m_done || m_connection.m_depth == 0)   // committed, or the connection was closed
        return;
    if (--m_connection.m_depth == 0)
        m_connection.rollback();
    else
        m_connection.m_failed = true;
}

void Transaction::commit()
{
    m_done = true;
    if (m_connection.m_depth == 0)
        throw DbError(QStringLiteral("Подключение к БД было закрыто, изменения не сохранены"));
    if (--m_connection.m_depth > 0)
        return;
    if (m_connection.m_failed) {
        m_connection.rollback();
        throw DbError(QStringLiteral("Операция прервана, изменения отменены"));
    }
    m_connection.commit();
}
