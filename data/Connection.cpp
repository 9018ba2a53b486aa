#include "Connection.h"

#include "Errors.h"

#include <QSqlError>

namespace {

QString messageOf(const QSqlError& error)
{
    QString text = error.databaseText().trimmed();
    if (text.isEmpty())
        text = error.driverText().trimmed();
    return text.isEmpty() ? QStringLiteral("Неизвестная ошибка базы данных") : text;
}

} // namespace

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
        const QString message = messageOf(db.lastError());
        db.close();
        throw DbError(message);
    }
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

QSqlQuery Connection::exec(const QString& statement)
{
    QSqlDatabase db = database();
    if (!db.isOpen())
        throw DbError(QStringLiteral("Подключение к БД отсутствует"));
    QSqlQuery query(db);
    query.setForwardOnly(true);
    if (!query.exec(statement))
        throw DbError(messageOf(query.lastError()));
    return query;
}

QSqlQuery Connection::exec(const QString& statement, const sql::Params& params)
{
    return exec(sql::bind(statement, params));
}

void Connection::begin()
{
    if (!database().transaction())
        throw DbError(messageOf(database().lastError()));
}

void Connection::commit()
{
    if (!database().commit()) {
        const QString message = messageOf(database().lastError());
        database().rollback();
        throw DbError(message);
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
