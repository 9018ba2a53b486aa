/*
 * Reads a row's xmin as text by its id, giving an empty string when no row matches.
 */
#include "RowVersion.h"

#include "Connection.h"

QString rowVersion(Connection& connection, const QString& table, long long id)
{
    Rows q = connection.read(QStringLiteral("select xmin::text from %1 where id = :id").arg(table),
                             {{QStringLiteral("id"), id}});
    return q.next() ? q.value(0).toString() : QString();
}
