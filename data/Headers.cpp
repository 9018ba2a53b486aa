/*
 * Runs a guarded header's two statements with the header's id bound as :id: the count of blocking
 * rows and the deleting routine.
 */
#include "Headers.h"

#include "Connection.h"

long long blockingRows(Connection& connection, const GuardedHeader& header, long long id)
{
    Rows count = connection.read(header.blockers, {{QStringLiteral("id"), id}});
    // No row back counts as zero blockers.
    return count.next() ? count.value(0).toLongLong() : 0;
}

void deleteHeader(Connection& connection, const GuardedHeader& header, long long id)
{
    connection.call(header.remove, {{QStringLiteral("id"), id}});
}
