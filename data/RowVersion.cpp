#include "RowVersion.h"

#include "Connection.h"
#include "Errors.h"

QString rowVersion(Connection& connection, const QString& table, long long id)
{
    QSqlQuery q = connection.exec(QStringLiteral("select xmin::text from %1 where id = :id").arg(table),
                                  {{QStringLiteral("id"), id}});
    return q.next() ? q.value(0).toString() : QString();
}

void requireUnchanged(Connection& connection, const QString& table, long long id, const QString& version)
{
    QSqlQuery q = connection.exec(QStringLiteral("select xmin::text from %1 where id = :id for update").arg(table),
                                  {{QStringLiteral("id"), id}});
    if (!q.next())
        throw InputError(QString::fromUtf8(RowGoneElsewhere));
    if (q.value(0).toString() != version)
        throw InputError(QString::fromUtf8(ChangedElsewhere));
}
