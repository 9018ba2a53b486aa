#include "ResultReader.h"

#include "PgText.h"
#include "PgTypes.h"

#include <libpq-fe.h>

#include <charconv>
#include <functional>
#include <utility>

namespace pg {

namespace {

ValueKind kindOf(Oid type)
{
    switch (type) {
    case Int2Oid:
    case Int4Oid:
    case Int8Oid:
    case OidOid:
        return ValueKind::Integer;
    case NumericOid:
    case Float4Oid:
    case Float8Oid:
        return ValueKind::Number;
    case BoolOid:
    case CharOid:
    case NameOid:
    case TextOid:
    case BpcharOid:
    case VarcharOid:
    case UuidOid:
        return ValueKind::Text;
    case DateOid:
        return ValueKind::Date;
    case TimestampOid:
    case TimestampTzOid:
        return ValueKind::DateTime;
    default:
        return ValueKind::Other;
    }
}

// A statement a cursor can hold: a query, not a command.
bool isQuery(const QString& statement)
{
    const QString s = statement.trimmed();
    for (const char* word : {"select", "with", "values", "table", "("})
        if (s.startsWith(QLatin1String(word), Qt::CaseInsensitive))
            return true;
    return false;
}

}   // namespace

ResultReader::ResultReader(pg_conn* connection, bool inTransaction)
    : m_connection(connection), m_ownTransaction(!inTransaction)
{}

ResultReader::~ResultReader()
{
    for (PGresult* result : m_results)
        PQclear(result);
    PQclear(m_chunk);
    m_chunk = nullptr;
    finish();
}

void ResultReader::fail(pg_result* result)
{
    if (m_failed)
        return;   // the first failure is the one that says why
    m_failed = true;
    m_failure = failureOf(m_connection, result);
}

// The cursor is closed, and the transaction begun for it ends, whatever
// happened: the connection is left as the reader found it, with nothing on the
// wire.
bool ResultReader::finish()
{
    if (std::exchange(m_requested, 0) && m_connection) {
        // A chunk asked for and no longer wanted is let arrive.
        while (PGresult* unwanted = PQgetResult(m_connection))
            PQclear(unwanted);
    }
    if (!m_declared || !m_connection || PQstatus(m_connection) != CONNECTION_OK) {
        m_declared = false;
        return !m_failed;
    }
    m_declared = false;
    const char* ending = m_ownTransaction                                       ? (m_failed ? "rollback" : "commit")
                         : PQtransactionStatus(m_connection) == PQTRANS_INTRANS ? "close vz_list"
                                                                                : nullptr;
    if (!ending)
        return !m_failed;
    PGresult* ended = PQexec(m_connection, ending);
    if (PQresultStatus(ended) != PGRES_COMMAND_OK)
        fail(ended);
    PQclear(ended);
    return !m_failed;
}

bool ResultReader::execute(const QString& statement, const std::vector<QVariant>& values, Reading how)
{
    if (!m_connection || PQstatus(m_connection) != CONNECTION_OK) {
        fail(nullptr);
        return false;
    }
    const Arguments arguments(values);
    if (how == Reading::Whole || !isQuery(statement)) {
        m_whole = true;
        if (!keep(PQexecParams(m_connection, statement.toUtf8().constData(), arguments.count(), arguments.types(),
                               arguments.values(), nullptr, nullptr, 0),
                  true))
            return false;
    } else {
        QString body = statement.trimmed();
        while (body.endsWith(u';'))
            body.chop(1);
        if (!declare(body.toUtf8(), arguments, how))
            return false;
    }
    describeColumns();
    return true;
}

bool ResultReader::pipeline(size_t count, const std::function<int(size_t)>& queue,
                            const std::function<void(size_t, pg_result*)>& answer)
{
    if (!PQenterPipelineMode(m_connection)) {
        fail(nullptr);
        return false;
    }
    size_t queued = 0;
    while (queued < count && queue(queued))
        ++queued;
    // Whatever was queued ends with the sync, so that the pipeline can be left.
    bool sent = PQpipelineSync(m_connection) == 1 && queued == count;
    // Every step queued answers with its result and a null; the sync, with its own.
    for (size_t i = 0; i < queued; ++i) {
        PGresult* result = PQgetResult(m_connection);
        if (!result) {
            sent = false;
            break;
        }
        answer(i, result);
        while (PGresult* rest = PQgetResult(m_connection))
            PQclear(rest);
    }
    // What is left up to the sync's answer (all of it when a step failed to
    // queue); a null only parts one step's answers from the next.
    for (size_t left = 2 * count + 2; left > 0 && PQstatus(m_connection) == CONNECTION_OK; --left) {
        PGresult* rest = PQgetResult(m_connection);
        if (!rest)
            continue;
        const bool synced = PQresultStatus(rest) == PGRES_PIPELINE_SYNC;
        PQclear(rest);
        if (synced)
            break;
    }
    if (!sent)
        fail(nullptr);
    // A connection that cannot leave the pipeline takes no other statement:
    // it counts as lost, and is opened anew.
    if (!PQexitPipelineMode(m_connection)) {
        fail(nullptr);
        m_failure.lost = true;
        return false;
    }
    return sent;
}

bool ResultReader::declare(const QByteArray& body, const Arguments& arguments, Reading how)
{
    // The cursor lives in a transaction begun for it when the connection has
    // none open.  The session plans cursors for their whole result; a list
    // shown while the rest arrives is planned for its first rows, for this
    // cursor only.
    std::vector<QByteArray> steps;
    if (m_ownTransaction)
        steps.push_back("begin");
    if (how == Reading::FirstRowsFast)
        steps.push_back("set local cursor_tuple_fraction = 0.01");
    const size_t declaring = steps.size();
    steps.push_back("declare vz_list no scroll cursor for " + body);
    if (how == Reading::FirstRowsFast)
        steps.push_back("set local cursor_tuple_fraction = 1");
    steps.push_back("fetch forward " + QByteArray::number(FirstChunk) + " from vz_list");

    pipeline(
        steps.size(),
        [&](size_t i) {
            return i == declaring ? PQsendQueryParams(m_connection, steps[i].constData(), arguments.count(),
                                                      arguments.types(), arguments.values(), nullptr, nullptr, 0)
                                  : PQsendQueryParams(m_connection, steps[i].constData(), 0, nullptr, nullptr, nullptr,
                                                      nullptr, 0);
        },
        [&](size_t i, PGresult* answer) {
            const ExecStatusType status = PQresultStatus(answer);
            if (i + 1 == steps.size() && status == PGRES_TUPLES_OK) {
                m_chunk = answer;
                return;
            }
            if (status != PGRES_COMMAND_OK && status != PGRES_TUPLES_OK)
                fail(answer);
            PQclear(answer);
        });
    m_declared = true;
    if (m_failed || !m_chunk) {
        fail(nullptr);
        PQclear(m_chunk);
        m_chunk = nullptr;
        // The transaction is left aborted: one of the reader's own ends here,
        // so that the connection is usable at once.
        finish();
        m_declared = false;
        return false;
    }
    return true;
}

bool ResultReader::executePreparedEach(const QByteArray& name, const QString& text,
                                       const std::vector<std::vector<QVariant>>& runs, bool* prepared)
{
    if (!m_connection || PQstatus(m_connection) != CONNECTION_OK || runs.empty()) {
        fail(nullptr);
        return false;
    }
    std::vector<Arguments> arguments(runs.begin(), runs.end());
    const size_t preparing = *prepared ? 0 : 1;
    const QByteArray utf8 = preparing ? text.toUtf8() : QByteArray();
    pipeline(
        preparing + runs.size(),
        [&](size_t i) {
            if (i < preparing)
                return PQsendPrepare(m_connection, name.constData(), utf8.constData(), arguments[0].count(),
                                     arguments[0].types());
            const Arguments& run = arguments[i - preparing];
            return PQsendQueryPrepared(m_connection, name.constData(), run.count(), run.values(), nullptr, nullptr, 0);
        },
        [&](size_t i, PGresult* answer) {
            const ExecStatusType status = PQresultStatus(answer);
            if (i < preparing && status == PGRES_COMMAND_OK)
                *prepared = true;
            if (i >= preparing && status == PGRES_TUPLES_OK) {
                m_results.push_back(answer);
                return;
            }
            if (status != PGRES_COMMAND_OK)
                fail(answer);
            PQclear(answer);
        });
    if (m_failed || m_results.size() != runs.size()) {
        fail(nullptr);
        for (PGresult* result : m_results)
            PQclear(result);
        m_results.clear();
        return false;
    }
    m_whole = true;
    m_chunk = m_results.front();
    m_results.erase(m_results.begin());
    describeColumns();
    return true;
}

bool ResultReader::nextResult()
{
    if (m_results.empty())
        return false;
    PQclear(m_chunk);
    m_chunk = m_results.front();
    m_results.erase(m_results.begin());
    m_firstHandedOut = false;
    m_done = false;
    return true;
}

bool ResultReader::keep(pg_result* result, bool commandToo)
{
    const ExecStatusType status = PQresultStatus(result);
    if (status == PGRES_TUPLES_OK || (commandToo && status == PGRES_COMMAND_OK)) {
        m_chunk = result;
        return true;
    }
    fail(result);
    PQclear(result);
    m_chunk = nullptr;
    return false;
}

void ResultReader::describeColumns()
{
    const int count = PQnfields(m_chunk);
    m_columns.reserve(size_t(count));
    m_booleans.reserve(size_t(count));
    for (int c = 0; c < count; ++c) {
        const Oid type = PQftype(m_chunk, c);
        m_columns.push_back({QString::fromUtf8(PQfname(m_chunk, c)), kindOf(type)});
        m_booleans.push_back(type == BoolOid);
    }
}

int ResultReader::fetch()
{
    if (!m_chunk || m_done)
        return 0;
    // The first chunk came with the statement; each later one is asked for
    // when the one before has been taken.
    if (!m_firstHandedOut) {
        m_firstHandedOut = true;
        const int rows = PQntuples(m_chunk);
        m_done = m_whole || rows < FirstChunk;
        return rows;
    }
    if (!m_requested && !request(Chunk)) {
        m_done = true;
        return 0;
    }
    PQclear(m_chunk);
    m_chunk = nullptr;
    const int asked = std::exchange(m_requested, 0);
    PGresult* answer = PQgetResult(m_connection);
    // The answer ends with a null, which frees the connection for the next.
    while (PGresult* rest = PQgetResult(m_connection)) {
        if (PQresultStatus(answer) == PGRES_TUPLES_OK && PQresultStatus(rest) != PGRES_TUPLES_OK)
            std::swap(answer, rest);   // an error after the rows is what counts
        PQclear(rest);
    }
    if (!keep(answer)) {
        m_done = true;
        return 0;
    }
    const int rows = PQntuples(m_chunk);
    m_done = rows < asked;
    return rows;
}

bool ResultReader::request(int rows)
{
    if (m_requested)
        return true;
    const QByteArray next = "fetch forward " + QByteArray::number(rows) + " from vz_list";
    if (!PQsendQuery(m_connection, next.constData())) {
        fail(nullptr);
        return false;
    }
    m_requested = rows;
    return true;
}

bool ResultReader::arrived()
{
    if (!m_requested)
        return true;
    if (!PQconsumeInput(m_connection))
        return true;   // lost: fetch() finds the failure at once
    return !PQisBusy(m_connection);
}

bool ResultReader::isNull(int row, int column) const
{
    return PQgetisnull(m_chunk, row, column);
}

long long ResultReader::integer(int row, int column) const
{
    const char* v = PQgetvalue(m_chunk, row, column);
    long long value = 0;
    std::from_chars(v, v + PQgetlength(m_chunk, row, column), value);
    return value;
}

std::string_view ResultReader::bytes(int row, int column) const
{
    const char* v = PQgetvalue(m_chunk, row, column);
    if (m_booleans[size_t(column)])
        return v[0] == 't' ? "1" : "0";
    return {v, size_t(PQgetlength(m_chunk, row, column))};
}

QDate ResultReader::date(int row, int column) const
{
    return isoDate(PQgetvalue(m_chunk, row, column), PQgetlength(m_chunk, row, column));
}

long long ResultReader::localMilliseconds(int row, int column) const
{
    const char* v = PQgetvalue(m_chunk, row, column);
    const int length = PQgetlength(m_chunk, row, column);
    return isoDate(v, length).toJulianDay() * 86400000LL + isoTimeOfDay(v, length);
}

}   // namespace pg
