#include "Connection.h"

#include "ChangeListener.h"
#include "ConnectionStrings.h"
#include "ResultReader.h"

#include <QCryptographicHash>
#include <QDeadlineTimer>
#include <QRegularExpression>
#include <QScopeGuard>

#include <libpq-fe.h>
#include <poll.h>

namespace {

using Kind = DbError::Kind;

// The person's words for the failures the program knows by their SQLSTATE;
// none: the server's own words are shown.
struct Known {
    Kind kind;
    const char* words;
};

std::optional<Known> known(const QString& state)
{
    if (state == u"55P03")
        return Known{Kind::LockTimedOut, LockTimedOut};
    if (state == u"40001" || state == u"40P01")
        return Known{Kind::Conflict, "Операция совпала по времени с работой другого пользователя и отменена. "
                                     "Повторите ее."};
    if (state == u"28P01")
        return Known{Kind::WrongLogin, WrongLogin};
    if (state == u"28000")   // a login disabled, or a workstation the server does not let in
        return Known{Kind::WrongLogin, "Вход не разрешен: учетная запись отключена или этому рабочему месту нельзя "
                                       "подключаться к серверу БД."};
    if (state == u"42501")
        return Known{Kind::NoRight, "Недостаточно прав для этого действия."};
    if (state == u"3D000")
        return Known{Kind::Other, "База данных не найдена на сервере. Проверьте настройку подключения."};
    if (state == u"53300")
        return Known{Kind::ConnectionDown, "Сервер БД занят: слишком много подключений. Повторите попытку позже."};
    if (state == u"57P03")
        return Known{Kind::ConnectionDown, "Сервер БД запускается или останавливается. Повторите попытку позже."};
    // A write the routines of the books did not put in words (they refuse
    // with the constraint's own text): its kind in a few words.
    if (state == u"23505")
        return Known{Kind::BrokenRule, "Такая запись уже есть."};
    if (state == u"23503")
        return Known{Kind::BrokenRule, "Запись связана с другими данными: действие не выполнено."};
    if (state == u"23514" || state == u"22003")
        return Known{Kind::BrokenRule, "Значение не принято: оно вне допустимых пределов."};
    if (state == u"23502")
        return Known{Kind::BrokenRule, "Все поля должны быть заполнены!"};
    return std::nullopt;
}

// The SQLSTATE in an error libpq wrote at verbose verbosity: "<severity>:
// <code>: <words>"; the severity is in the server's language, the code never.
QString stateInVerboseText(const QString& text, QString* words)
{
    static const QRegularExpression coded(QStringLiteral(":  ([0-9A-Z]{5}): ([^\\n]*)"));
    const QRegularExpressionMatch found = coded.match(text);
    if (!found.hasMatch())
        return {};
    *words = found.captured(2).trimmed();
    return found.captured(1);
}

// Why a connection could not be made.
DbError connectFailure(PGconn* pg)
{
    const QString text = QString::fromUtf8(PQerrorMessage(pg)).trimmed();
    if (PQconnectionNeedsPassword(pg))
        return DbError(Kind::WrongLogin, QString::fromUtf8(WrongLogin), text);
    QString words;
    const QString state = stateInVerboseText(text, &words);
    if (state.isEmpty())   // no server answered: refused, unknown host, timed out
        return DbError(QStringLiteral("Сервер БД недоступен. Проверьте сеть, имя сервера и порт."), text, {},
                       Kind::ConnectionDown);
    if (const std::optional<Known> k = known(state))
        return DbError(QString::fromUtf8(k->words), words, state, k->kind);
    return DbError(words, {}, state);
}

}   // namespace

DbError failureOf(const pg::Failure& failure)
{
    if (failure.lost)
        return DbError(QString::fromUtf8(ConnectionLost), failure.message, failure.state, Kind::ConnectionLost);
    if (failure.raised || failure.state.startsWith(u"VZ"))
        return DbError(failure.message, failure.detail, failure.state, Kind::Refused);
    if (const std::optional<Known> k = known(failure.state))
        return DbError(QString::fromUtf8(k->words), failure.message, failure.state, k->kind, failure.constraint);
    return DbError(failure.message.isEmpty() ? QStringLiteral("Неизвестная ошибка базы данных") : failure.message,
                   failure.detail, failure.state, Kind::Other, failure.constraint);
}

DbError readFailureOf(const pg::Failure& failure)
{
    if (failure.lost)
        return DbError(Kind::ConnectionLost, QString::fromUtf8(ReadInterrupted), failure.message);
    return failureOf(failure);
}

Connection::Connection(const QString&) : m_changes(std::make_unique<ChangeListener>(*this)) {}

Connection::~Connection()
{
    close();
}

void Connection::open(const QString& connectionString)
{
    close();
    m_connectionString = connectionString;
    connect();
    m_wanted = true;
}

namespace {

// A server a data source names, and its port ("" for libpq's default).
struct Server {
    QByteArray host, port;
};

// The servers of a data source: "db1, db2", or "db2:5433" and "[fe80::1]:5433"
// for one on a port of its own; the data source's port for the others.
std::vector<Server> serversOf(const odbc::ServerAddress& where)
{
    static const QRegularExpression withPort(QStringLiteral("^(\\[[^\\]]+\\]|[^:]+):([0-9]+)$"));
    const QByteArray ownPort = where.port > 0 ? QByteArray::number(where.port) : QByteArray();
    std::vector<Server> servers;
    for (const QString& named : where.server.split(u',')) {
        const QString server = named.trimmed();
        const QRegularExpressionMatch m = withPort.match(server);
        if (!m.hasMatch()) {
            servers.push_back({server.toUtf8(), ownPort});
            continue;
        }
        QString host = m.captured(1);
        if (host.startsWith(u'['))
            host = host.mid(1, host.size() - 2);
        servers.push_back({host.toUtf8(), m.captured(2).toUtf8()});
    }
    return servers;
}

// A session on one server, within ten seconds (four when others may be tried
// after it, and then only on a server that takes writes).  An empty value is
// left to libpq's environment (PGHOST, ~/.pgpass, ...).
PGconn* connectTo(const Server& server, const odbc::ServerAddress& where, bool oneOfSeveral)
{
    const QByteArray values[] = {where.database.toUtf8(), where.login.toUtf8(), where.password.toUtf8(),
                                 where.service.toUtf8()};
    const char* keywords[] = {"host",
                              "port",
                              "dbname",
                              "user",
                              "password",
                              "service",
                              "client_encoding",
                              "application_name",
                              "target_session_attrs",
                              nullptr};
    const char* given[] = {server.host.constData(),
                           server.port.constData(),
                           values[0].constData(),
                           values[1].constData(),
                           values[2].constData(),
                           values[3].constData(),
                           "UTF8",
                           "vizodi_erp",
                           oneOfSeveral ? "read-write" : "",
                           nullptr};
    PGconn* pg = PQconnectStartParams(keywords, given, 0);
    if (!pg)
        throw DbError(QStringLiteral("Недостаточно памяти для подключения к БД."));
    // A failure at connection carries its SQLSTATE in the words (see
    // stateInVerboseText); statements' errors come in their primary words.
    PQsetErrorVerbosity(pg, PQERRORS_VERBOSE);
    // A server that does not answer is reported after a while rather than never.
    const QDeadlineTimer deadline(oneOfSeveral ? 4000 : 10000);
    PostgresPollingStatusType polling = PGRES_POLLING_WRITING;
    while (PQstatus(pg) != CONNECTION_BAD && polling != PGRES_POLLING_OK && polling != PGRES_POLLING_FAILED) {
        pollfd waiting{PQsocket(pg), short(polling == PGRES_POLLING_READING ? POLLIN : POLLOUT), 0};
        const int ready = ::poll(&waiting, 1, int(deadline.remainingTime()));
        if (ready == 0) {
            PQfinish(pg);
            throw DbError(QStringLiteral("Сервер БД не отвечает. Проверьте сеть, имя сервера и порт."), {}, {},
                          DbError::Kind::ConnectionDown);
        }
        polling = PQconnectPoll(pg);
    }
    if (PQstatus(pg) != CONNECTION_OK) {
        const DbError failed = connectFailure(pg);
        PQfinish(pg);
        throw failed;
    }
    return pg;
}

}   // namespace

void Connection::connect()
{
    const odbc::ServerAddress where = odbc::address(m_connectionString);
    static const QRegularExpression serviceName(QStringLiteral("^[A-Za-z0-9_.-]*$"));
    if (!serviceName.match(where.service).hasMatch())
        throw DbError(QStringLiteral("Недопустимое имя службы PostgreSQL: %1").arg(where.service));
    // Several servers ("db1, db2", a primary and its standby): each is tried
    // in turn, a few seconds each, and the first that takes writes is kept, so
    // that a workstation finds the standby once it is promoted, at start and
    // after a lost connection alike.  One at a time, each with a time of its
    // own: libpq's own list would spend it all on a first server that does not
    // answer.
    const std::vector<Server> servers = serversOf(where);
    PGconn* pg = nullptr;
    for (size_t i = 0; !pg; ++i) {
        try {
            pg = connectTo(servers[i], where, servers.size() > 1);
        } catch (const DbError& failed) {
            // A refused login is refused by every server; the last server's word stands.
            if (failed.kind() == Kind::WrongLogin || i + 1 == servers.size())
                throw;
        }
    }
    PQsetErrorVerbosity(pg, PQERRORS_DEFAULT);
    // The session keeps the time zone set for the database, so that "today" is
    // the firm's, and writes dates as ISO.  A row another workstation holds
    // makes an operation give up after a few seconds instead of freezing the
    // program.  The lists are sorted in memory rather than on disk, read whole
    // through their cursors, and no statement waits for a compilation that
    // takes longer than the statement itself.
    const QByteArray settings = "set datestyle = 'ISO'; set lock_timeout = " + QByteArray::number(m_lockTimeoutMs)
                                + "; set work_mem = '16MB'; set cursor_tuple_fraction = 1; set jit = off";
    PGresult* set = PQexec(pg, settings.constData());
    if (PQresultStatus(set) != PGRES_COMMAND_OK) {
        const DbError failed = failureOf(pg::failureOf(pg, set));
        PQclear(set);
        PQfinish(pg);
        throw DbError(QStringLiteral("Не удалось настроить сеанс работы с БД: %1").arg(failed.message()),
                      failed.details(), failed.code(), failed.kind());
    }
    PQclear(set);
    m_pg = pg;
    m_prepared.clear();
    m_changes->listen();
}

void Connection::drop()
{
    m_changes->stop();
    m_unsettled = nullptr;
    if (m_pg)
        PQfinish(m_pg);
    m_pg = nullptr;
}

void Connection::ensureConnected()
{
    if (!m_wanted)
        throw DbError(Kind::NoConnection, QString::fromUtf8(NotConnected));
    if (m_pg && PQstatus(m_pg) == CONNECTION_OK && !m_broken)
        return;
    if (m_depth > 0) {
        // What the transaction did so far is gone with the connection: nothing
        // more of it may run on another one.
        m_broken = true;
        throw DbError(Kind::ConnectionLost, QString::fromUtf8(ConnectionLostInOperation));
    }
    drop();
    try {
        connect();
    } catch (const DbError& e) {
        if (e.kind() == Kind::WrongLogin)
            throw;
        throw DbError(QString::fromUtf8(ConnectionDown), e.details().isEmpty() ? e.message() : e.details(), e.code(),
                      Kind::ConnectionDown);
    }
}

void Connection::close()
{
    settle();
    drop();
    m_wanted = false;
    m_depth = 0;
    m_failed = false;
    m_broken = false;
}

void Connection::setLockTimeout(int milliseconds)
{
    m_lockTimeoutMs = milliseconds;
    if (m_wanted)
        write(QStringLiteral("select set_config('lock_timeout', :ms, false)"),
              {{QStringLiteral("ms"), QString::number(milliseconds)}});
}

int Connection::serverProcess() const
{
    return m_pg ? PQbackendPID(m_pg) : 0;
}

QString Connection::serverHost() const
{
    const QString host = m_pg ? QString::fromUtf8(PQhost(m_pg)) : QString();
    return host.startsWith(u'/') ? QString() : host;
}

void Connection::run(const std::function<bool(pg::Failure&)>& attempt, Repeat repeat)
{
    settle();
    ensureConnected();
    const bool first = m_fresh;
    m_fresh = false;
    pg::Failure failure;
    if (attempt(failure)) {
        m_changes->read();   // what other workstations said meanwhile came with the answer
        return;
    }
    if (!failure.lost)
        throw failureOf(failure);
    drop();
    if (m_depth > 0 && first) {
        // The transaction's first statement found the connection gone: only its
        // "begin" reached the server, so it starts again on a new connection.
        // Whatever fails on the way leaves the operation refused to its end.
        const int depth = std::exchange(m_depth, 0);
        bool retried = false;
        const auto restore = qScopeGuard([&] {
            m_depth = depth;
            m_broken = m_broken || !retried;
        });
        ensureConnected();
        begin();
        if (!attempt(failure)) {
            if (failure.lost) {
                drop();
                throw DbError(Kind::ConnectionLost, QString::fromUtf8(ConnectionLostInOperation), failure.message);
            }
            throw failureOf(failure);
        }
        retried = true;
        return;
    }
    if (m_depth > 0) {
        m_broken = true;
        throw DbError(Kind::ConnectionLost, QString::fromUtf8(ConnectionLostInOperation), failure.message);
    }
    // A write may have been done before its answer was lost: it is not sent
    // again behind the person's back.  The next action opens the connection.
    if (repeat == Repeat::Never)
        throw failureOf(failure);
    ensureConnected();
    if (!attempt(failure)) {
        if (failure.lost)
            drop();
        throw failure.lost
            ? DbError(QString::fromUtf8(ConnectionDown), failure.message, failure.state, Kind::ConnectionDown)
            : failureOf(failure);
    }
}

Rows Connection::execute(const QString& statement, const sql::Params& params, Repeat repeat)
{
    const sql::Numbered numbered = sql::numbered(statement, params);
    const QByteArray text = numbered.text.toUtf8();
    const bool batch = sql::isBatch(statement);
    if (batch && !params.isEmpty())
        throw std::invalid_argument("a batch of statements takes no values");
    Rows result;
    run(
        [&](pg::Failure& failure) {
            const pg::Arguments arguments(numbered.values);
            // A batch runs through the simple protocol, which runs it whole (in one
            // transaction of its own) and reports the statement that failed.
            PGresult* done = batch ? PQexec(m_pg, text.constData())
                                   : PQexecParams(m_pg, text.constData(), arguments.count(), arguments.types(),
                                                  arguments.values(), nullptr, nullptr, 0);
            const ExecStatusType status = PQresultStatus(done);
            if (status == PGRES_COMMAND_OK || status == PGRES_TUPLES_OK) {
                result = Rows(done);
                return true;
            }
            failure = pg::failureOf(m_pg, done);
            PQclear(done);
            return false;
        },
        repeat);
    return result;
}

Rows Connection::read(const QString& statement, const sql::Params& params)
{
    return execute(statement, params, Repeat::AfterLoss);
}

Rows Connection::write(const QString& statement, const sql::Params& params)
{
    return execute(statement, params, Repeat::Never);
}

Rows Connection::call(const QString& statement, const sql::Params& params)
{
    return execute(statement, params, Repeat::Never);
}

void Connection::readChunks(const QString& statement, const sql::Params& params,
                            const std::function<void(pg::ResultReader&)>& consume, pg::Reading how)
{
    const sql::Numbered numbered = sql::numbered(statement, params);
    readWith([&](pg::ResultReader& reader) { return reader.execute(numbered.text, numbered.values, how); }, consume);
}

std::unique_ptr<pg::ResultReader> Connection::start(const QString& statement, const sql::Params& params,
                                                    std::function<void()> settle)
{
    const sql::Numbered numbered = sql::numbered(statement, params);
    auto reader = startReader(
        [&](pg::ResultReader& r) { return r.execute(numbered.text, numbered.values, pg::Reading::FirstRowsFast); },
        Repeat::AfterLoss);
    m_unsettled = std::move(settle);
    return reader;
}

void Connection::settle()
{
    if (auto rest = std::exchange(m_unsettled, nullptr))
        rest();
}

namespace {

// A prepared statement is named by its text and its values' types: the server
// fixes both when it prepares it.
QByteArray preparedName(const sql::Numbered& numbered)
{
    QCryptographicHash hash(QCryptographicHash::Md5);
    hash.addData(numbered.text.toUtf8());
    for (const QVariant& value : numbered.values)
        hash.addData(QByteArray::number(sql::typeOf(value)) + ',');
    return "vz_" + hash.result().toHex().left(20);
}

}   // namespace

void Connection::readPrepared(const QString& statement, const sql::Params& params,
                              const std::function<void(pg::ResultReader&)>& consume)
{
    readPreparedEach(statement, {params}, consume);
}

void Connection::readPreparedEach(const QString& statement, const std::vector<sql::Params>& runs,
                                  const std::function<void(pg::ResultReader&)>& consume)
{
    std::vector<std::vector<QVariant>> values;
    QString text;
    for (const sql::Params& params : runs) {
        sql::Numbered numbered = sql::numbered(statement, params);
        values.push_back(std::move(numbered.values));
        text = std::move(numbered.text);
    }
    const QByteArray name = preparedName({text, values.front()});
    readWith(
        [&](pg::ResultReader& reader) {
            // Opened anew, the connection has lost what it had prepared.
            bool prepared = m_prepared.contains(name);
            const bool done = reader.executePreparedEach(name, text, values, &prepared);
            if (prepared)
                m_prepared.insert(name);
            return done;
        },
        consume);
}

std::unique_ptr<pg::ResultReader> Connection::startReader(const std::function<bool(pg::ResultReader&)>& execute,
                                                          Repeat repeat)
{
    std::unique_ptr<pg::ResultReader> reader;
    run(
        [&](pg::Failure& failure) {
            reader = std::make_unique<pg::ResultReader>(m_pg, m_depth > 0);
            if (execute(*reader))
                return true;
            failure = reader->failure();
            reader.reset();
            return false;
        },
        repeat);
    return reader;
}

void Connection::readWith(const std::function<bool(pg::ResultReader&)>& execute,
                          const std::function<void(pg::ResultReader&)>& consume)
{
    const std::unique_ptr<pg::ResultReader> reader = startReader(execute, Repeat::AfterLoss);
    consume(*reader);
    if (!reader->finish()) {
        if (reader->failure().lost)
            drop();
        throw readFailureOf(reader->failure());
    }
}

void Connection::begin()
{
    settle();
    ensureConnected();
    PGresult* begun = PQexec(m_pg, "begin");
    const bool ok = PQresultStatus(begun) == PGRES_COMMAND_OK;
    const pg::Failure failure = ok ? pg::Failure{} : pg::failureOf(m_pg, begun);
    PQclear(begun);
    if (ok)
        return;
    if (!failure.lost)
        throw failureOf(failure);
    // Nothing is written yet: the connection can be opened anew and the transaction begun.
    drop();
    ensureConnected();
    begun = PQexec(m_pg, "begin");
    const bool again = PQresultStatus(begun) == PGRES_COMMAND_OK;
    const pg::Failure second = again ? pg::Failure{} : pg::failureOf(m_pg, begun);
    PQclear(begun);
    if (!again)
        throw failureOf(second);
}

void Connection::commit()
{
    if (m_broken || !m_pg)
        throw DbError(Kind::ConnectionLost, QString::fromUtf8(ConnectionLostInOperation));
    PGresult* committed = PQexec(m_pg, "commit");
    const bool ok = PQresultStatus(committed) == PGRES_COMMAND_OK;
    // A transaction that had failed ends in a rollback, which the server
    // reports as a command that went well.
    const bool rolledBack = ok && qstrcmp(PQcmdStatus(committed), "ROLLBACK") == 0;
    const pg::Failure failure = ok ? pg::Failure{} : pg::failureOf(m_pg, committed);
    PQclear(committed);
    if (rolledBack)
        throw DbError(QStringLiteral("Операция прервана, изменения отменены"));
    if (ok)
        return;
    if (failure.lost) {
        drop();
        throw DbError(QString::fromUtf8(ConnectionLost), failure.message, failure.state, Kind::ConnectionLost);
    }
    rollback();
    throw failureOf(failure);
}

void Connection::rollback()
{
    if (m_pg && PQstatus(m_pg) == CONNECTION_OK && PQtransactionStatus(m_pg) != PQTRANS_IDLE)
        PQclear(PQexec(m_pg, "rollback"));
}

Transaction::Transaction(Connection& connection) : m_connection(connection)
{
    if (m_connection.m_depth == 0) {
        m_connection.begin();
        m_connection.m_failed = false;
        m_connection.m_broken = false;
        m_connection.m_fresh = true;
    }
    ++m_connection.m_depth;
}

Transaction::~Transaction()
{
    if (m_done || m_connection.m_depth == 0)   // committed, or the connection was closed
        return;
    if (--m_connection.m_depth == 0) {
        m_connection.rollback();
        m_connection.m_broken = false;
    } else {
        m_connection.m_failed = true;
    }
}

void Transaction::commit()
{
    m_done = true;
    if (m_connection.m_depth == 0)
        throw DbError(QStringLiteral("Подключение к БД было закрыто, изменения не сохранены"));
    if (--m_connection.m_depth > 0)
        return;
    const bool broken = std::exchange(m_connection.m_broken, false);
    if (broken)
        throw DbError(DbError::Kind::ConnectionLost, QString::fromUtf8(ConnectionLostInOperation));
    if (m_connection.m_failed) {
        m_connection.rollback();
        throw DbError(QStringLiteral("Операция прервана, изменения отменены"));
    }
    m_connection.commit();
}
