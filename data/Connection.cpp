#include "Connection.h"

#include "ChangeListener.h"
#include "ConnectionStrings.h"
#include "Errors.h"
#include "ResultReader.h"

#include <QCryptographicHash>
#include <QRegularExpression>
#include <QSqlDriver>
#include <QSqlError>

#include <libpq-fe.h>

namespace {

// The database's own words, without the driver's wrapping around them: the
// severity before, the SQLSTATE Qt adds after.
QString wordsOf(const QSqlError& error)
{
    QString text = error.databaseText().trimmed();
    if (text.isEmpty())
        text = error.driverText().trimmed();
    static const QRegularExpression wrapping(QStringLiteral("^(ERROR|FATAL):\\s*|\\s*\\([0-9A-Z]{5}\\)$"));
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

} // namespace

DbError failureOf(const QSqlError& error)
{
    const QString words = wordsOf(error);
    const QString plain = plainWords(words);
    return DbError(plain, plain == words ? QString() : words, error.nativeErrorCode());
}

namespace {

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
    : m_name(name + QStringLiteral("#%1").arg(quintptr(this), 0, 16)),   // one registration per object
      m_changes(std::make_unique<ChangeListener>(*this))
{
    QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QPSQL"), m_name);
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
    m_prepared.clear();
    const odbc::ServerAddress where = odbc::address(connectionString);
    static const QRegularExpression serviceName(QStringLiteral("^[A-Za-z0-9_.-]*$"));
    if (!serviceName.match(where.service).hasMatch())
        throw DbError(QStringLiteral("Недопустимое имя службы PostgreSQL: %1").arg(where.service));
    QSqlDatabase db = database();
    db.setHostName(where.server);
    db.setPort(where.port > 0 ? where.port : -1);
    db.setDatabaseName(where.database);
    db.setUserName(where.login);
    db.setPassword(where.password);
    // A server that does not answer is reported after a while rather than never.
    db.setConnectOptions(QStringLiteral("connect_timeout=10")
                         + (where.service.isEmpty() ? QString() : QStringLiteral(";service=") + where.service));
    if (!db.open()) {
        const DbError error = failureOf(db.lastError());
        db.close();
        throw error;
    }
    PGconn* pg = libpqConnection();
    // Errors in their primary words, as the person is shown them.
    PQsetErrorVerbosity(pg, PQERRORS_TERSE);
    // The session keeps the time zone set for the database (newer releases of
    // Qt's driver set UTC), so that "today" is the firm's.  A row another workstation holds makes an operation
    // give up after a few seconds instead of freezing the program.  The lists
    // are sorted in memory rather than on disk, read whole through their
    // cursors, and no statement waits for a compilation that takes longer than
    // the statement itself.
    const QByteArray settings = QStringLiteral("reset time zone; set lock_timeout = %1; set work_mem = '16MB'; "
                                               "set cursor_tuple_fraction = 1; set jit = off")
                                    .arg(m_lockTimeoutMs)
                                    .toLatin1();
    PQclear(PQexec(pg, settings.constData()));
    m_changes->listen();
}

pg_conn* Connection::libpqConnection() const
{
    const QVariant handle = database().driver()->handle();
    // Qt names the type by the structure PGconn stands for.
    if (!handle.isValid() || (qstrcmp(handle.typeName(), "PGconn*") != 0 && qstrcmp(handle.typeName(), "pg_conn*") != 0))
        return nullptr;
    return *static_cast<PGconn* const*>(handle.constData());
}

void Connection::setLockTimeout(int milliseconds)
{
    m_lockTimeoutMs = milliseconds;
    settle();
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
        throw failureOf(database().lastError());
}

void Connection::close()
{
    m_changes->stop();
    settle();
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
    settle();
    if (!database().isOpen())
        throw DbError(QStringLiteral("Подключение к БД отсутствует"));
    const bool first = m_fresh;
    m_fresh = false;
    QSqlError lastError;
    if (attempt(lastError)) {
        m_changes->read();   // what other workstations said meanwhile came with the answer
        return;
    }
    const DbError error = failureOf(lastError);
    // The first statement of a transaction found the connection gone: nothing of
    // the transaction reached the database, so it starts again on a new one.
    if (m_depth > 0 && first && !alive()) {
        const int depth = m_depth;
        reopen(true);
        m_depth = depth;
        if (!attempt(lastError))
            throw failureOf(lastError);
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
            throw failureOf(lastError);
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
    const bool batch = sql::isBatch(statement);
    run(statement, [&](QSqlError& error) {
        // Qt's driver answers for a batch's first statement only: libpq runs it
        // whole and reports the first statement that failed.
        if (batch) {
            PGresult* done = PQexec(libpqConnection(), statement.toUtf8().constData());
            const ExecStatusType status = PQresultStatus(done);
            const bool ok = status == PGRES_COMMAND_OK || status == PGRES_TUPLES_OK;
            if (!ok)
                error = pg::errorOf(libpqConnection(), done);
            PQclear(done);
            return ok;
        }
        QSqlQuery query(database());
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

void Connection::read(const QString& statement, const std::function<void(pg::ResultReader&)>& consume,
                      pg::Reading how)
{
    readWith(statement, consume, [&](pg::ResultReader& reader) { return reader.execute(statement, how); });
}

std::unique_ptr<pg::ResultReader> Connection::start(const QString& statement, std::function<void()> settle)
{
    auto reader = startReader(statement, [&](pg::ResultReader& r) {
        return r.execute(statement, pg::Reading::FirstRowsFast);
    });
    m_unsettled = std::move(settle);
    return reader;
}

void Connection::settle()
{
    if (auto rest = std::exchange(m_unsettled, nullptr))
        rest();
}

void Connection::readPrepared(const QString& statement, const sql::Params& params,
                              const std::function<void(pg::ResultReader&)>& consume)
{
    const sql::Numbered numbered = sql::numbered(statement, params);
    const QByteArray text = numbered.text.toUtf8();
    const QByteArray name = "vz_" + QCryptographicHash::hash(text, QCryptographicHash::Md5).toHex().left(20);
    std::vector<std::optional<QByteArray>> values;
    for (const QVariant& v : numbered.values) {
        const std::optional<QString> t = sql::valueText(v);
        values.push_back(t ? std::optional<QByteArray>(t->toUtf8()) : std::nullopt);
    }
    readWith(numbered.text, consume, [&](pg::ResultReader& reader) {
        // Opened anew, the connection has lost what it had prepared.
        const bool prepare = !m_prepared.contains(name);
        if (!reader.executePrepared(name, numbered.text, values, prepare))
            return false;
        m_prepared.insert(name);
        return true;
    });
}

std::unique_ptr<pg::ResultReader> Connection::startReader(const QString& statement,
                                                          const std::function<bool(pg::ResultReader&)>& execute)
{
    std::unique_ptr<pg::ResultReader> reader;
    run(statement, [&](QSqlError& error) {
        reader = std::make_unique<pg::ResultReader>(libpqConnection(), m_depth > 0);
        if (execute(*reader))
            return true;
        error = reader->error();
        reader.reset();
        return false;
    }, onlyReads(statement));
    return reader;
}

void Connection::readWith(const QString& statement, const std::function<void(pg::ResultReader&)>& consume,
                          const std::function<bool(pg::ResultReader&)>& execute)
{
    const std::unique_ptr<pg::ResultReader> reader = startReader(statement, execute);
    consume(*reader);
    if (reader->error().isValid())
        throw failureOf(reader->error());
}

QSqlQuery Connection::exec(const QString& statement, const sql::Params& params)
{
    return exec(sql::bind(statement, params));
}

void Connection::begin()
{
    settle();
    if (database().transaction())
        return;
    const DbError error = failureOf(database().lastError());
    if (alive())
        throw error;
    // Nothing is written yet: the connection can be opened anew and the transaction begun.
    reopen(true);
}

void Connection::commit()
{
    if (!database().commit()) {
        const DbError error = failureOf(database().lastError());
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
