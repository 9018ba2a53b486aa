#include "Headers.h"

#include "Connection.h"
#include "Errors.h"

long long blockingRows(Connection& connection, const GuardedHeader& header, long long id)
{
    QSqlQuery count = connection.exec(header.blockers, {{QStringLiteral("id"), id}});
    return count.next() ? count.value(0).toLongLong() : 0;
}

void deleteHeaderUnless(Connection& connection, const GuardedHeader& header, long long id)
{
    atomically(connection, [&] {
        const sql::Params params{{QStringLiteral("id"), id}};
        if (!connection.exec(QStringLiteral("select id from %1 where id = :id for update").arg(header.table), params)
                 .next())
            return;
        if (blockingRows(connection, header, id) != 0)
            throw InputError(header.refusal);
        connection.exec(QStringLiteral("delete from %1 where id = :id").arg(header.table), params);
    });
}

bool holdHeader(Connection& connection, const QString& table, long long id)
{
    return connection.exec(QStringLiteral("select id from %1 where id = :id for share").arg(table),
                           {{QStringLiteral("id"), id}})
        .next();
}
