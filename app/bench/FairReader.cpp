/*
 * Reads query results through libpq into per-column storage. read either runs one parameterized
 * statement, or opens a cursor in a single pipelined round trip (begin, optional planner setting,
 * declare, first fetch) and then fetches chunks until one comes back short. readPrepared pipelines
 * an optional prepare and one run per set of values. Both collect answers through drain, and
 * describe and keep then turn each result into Rows, with whole numbers, dates and timestamps
 * stored as integers.
 */
#include "FairReader.h"

#include <libpq-fe.h>

#include <charconv>
#include <functional>
#include <stdexcept>

namespace fair {

namespace {

// The server's type oids for the types keep converts; any other oid is stored as text.
enum : unsigned {
    Bool = 16,
    Int8 = 20,
    Int2 = 21,
    Int4 = 23,
    Oid = 26,
    Date = 1082,
    Timestamp = 1114,
    TimestampTz = 1184
};

long long number(const char* v, int length)
{
    long long n = 0;
    // On a parse failure n stays 0.
    std::from_chars(v, v + length, n);
    return n;
}

// Days since 4714 BC of "YYYY-MM-DD" (the proleptic Gregorian calendar).
long long julianDay(const char* v)
{
    const long long y = number(v, 4), m = number(v + 5, 2), d = number(v + 8, 2);
    // Example: 2000-01-01 gives a = 1, yy = 6799, mm = 10, and 1 + 306 + 2481635 + 1699 - 67 + 16
    // - 32045 = 2451545.
    const long long a = (14 - m) / 12, yy = y + 4800 - a, mm = m + 12 * a - 3;
    return d + (153 * mm + 2) / 5 + 365 * yy + yy / 4 - yy / 100 + yy / 400 - 32045;
}

long long milliseconds(const char* v, int length)
{
    long long ms = julianDay(v) * 86400000LL;
    // Expects "YYYY-MM-DD HH:MM:SS" with hours at offset 11, minutes at 14 and seconds at 17; a
    // bare date counts as midnight.
    if (length >= 19)
        ms += ((number(v + 11, 2) * 60 + number(v + 14, 2)) * 60 + number(v + 17, 2)) * 1000;
    // Only the first three fraction digits are added, and only when at least three are present.
    if (length >= 23 && v[19] == '.')
        ms += number(v + 20, 3);
    return ms;
}

[[noreturn]] void failed(pg_conn* connection, PGresult* result)
{
    // A null result means the call itself failed, so the message comes from the connection
    // instead.
    const std::string why = result ? PQresultErrorMessage(result) : PQerrorMessage(connection);
    PQclear(result);
    throw std::runtime_error(why);
}

void describe(PGresult* result, Rows& rows)
{
    // Starts over, resetting the columns to the result's width and types and the count to zero;
    // later chunks go through keep alone.
    rows.columns.assign(size_t(PQnfields(result)), {});
    for (int c = 0; c < PQnfields(result); ++c)
        rows.columns[size_t(c)].type = PQftype(result, c);
    rows.count = 0;
}

// Fills each column for all of the result's rows before moving to the next column. Every value
// gets a null flag. Numbers, dates and times go to integers, with 0 for null. Booleans become one
// character: '1', '0', or '\0' for null. Other values are appended to text, and ends records the
// offset after each one. So row r spans text[ends[r-1], ends[r]), and a null text value adds an
// empty span.
void keep(PGresult* result, Rows& rows)
{
    const int n = PQntuples(result);
    for (size_t c = 0; c < rows.columns.size(); ++c) {
        Column& column = rows.columns[c];
        for (int r = 0; r < n; ++r) {
            const bool null = PQgetisnull(result, r, int(c));
            column.nulls.push_back(null);
            const char* v = PQgetvalue(result, r, int(c));
            const int length = PQgetlength(result, r, int(c));
            switch (column.type) {
            case Int2:
            case Int4:
            case Int8:
            case Oid:
                column.integers.push_back(null ? 0 : number(v, length));
                break;
            case Date:
                column.integers.push_back(null ? 0 : julianDay(v));
                break;
            case Timestamp:
            case TimestampTz:
                column.integers.push_back(null ? 0 : milliseconds(v, length));
                break;
            case Bool:
                column.text.push_back(null ? '\0' : v[0] == 't' ? '1' : '0');
                column.ends.push_back(column.text.size());
                break;
            default:
                column.text.append(v, size_t(length));
                column.ends.push_back(column.text.size());
            }
        }
    }
    rows.count += size_t(n);
}

// Hands the answers of `steps` queued in a pipeline to `answer`, reads the
// sync's and leaves the pipeline; throws the first step's failure.
void drain(pg_conn* connection, size_t steps, const std::function<void(size_t, PGresult*)>& answer)
{
    std::string error;
    for (size_t i = 0; i < steps; ++i) {
        PGresult* result = PQgetResult(connection);
        if (!result)
            throw std::runtime_error(PQerrorMessage(connection));
        const ExecStatusType status = PQresultStatus(result);
        // Once a step fails, the later steps in the pipeline come back aborted, so only the first
        // message is kept.
        if (status != PGRES_TUPLES_OK && status != PGRES_COMMAND_OK && error.empty())
            error = PQresultErrorMessage(result);
        answer(i, result);
        PQclear(result);
        // Each queued statement's answers end with a null, which must be read before the next
        // statement's answer comes.
        while (PGresult* rest = PQgetResult(connection))
            PQclear(rest);
    }
    // The sync's own result is read next; pipeline mode can only be left once nothing is pending.
    PGresult* sync = PQgetResult(connection);
    PQclear(sync);
    PQexitPipelineMode(connection);
    if (!error.empty())
        throw std::runtime_error(error);
}

}   // namespace

Parameters::Parameters(const Values& values)
{
    // Holds pointers into values.texts, so values must outlive this and stay unchanged; a null
    // pointer is libpq's SQL NULL.
    for (size_t i = 0; i < values.texts.size(); ++i)
        pointers.push_back(values.nulls[i] ? nullptr : values.texts[i].c_str());
}

void read(pg_conn* connection, const std::string& statement, const Values& values, How how, int firstChunk, int chunk,
          Rows& rows)
{
    const Parameters parameters(values);
    const int count = int(values.texts.size());
    if (how == How::Whole) {
        PGresult* result = PQexecParams(connection, statement.c_str(), count, values.types.data(),
                                        parameters.pointers.data(), nullptr, nullptr, 0);
        if (PQresultStatus(result) != PGRES_TUPLES_OK)
            failed(connection, result);
        describe(result, rows);
        keep(result, rows);
        PQclear(result);
        return;
    }
    std::vector<std::string> steps{"begin"};
    // The lowered fraction brackets the declare, so only the cursor's plan is made for its first
    // rows.
    if (how == How::FirstRowsFast)
        steps.push_back("set local cursor_tuple_fraction = 0.01");
    // Index of the declare, the only step sent with the values: 1 for Cursor, 2 for FirstRowsFast.
    const size_t declaring = steps.size();
    steps.push_back("declare fair_list no scroll cursor for " + statement);
    if (how == How::FirstRowsFast)
        steps.push_back("set local cursor_tuple_fraction = 1");
    steps.push_back("fetch forward " + std::to_string(firstChunk) + " from fair_list");
    PQenterPipelineMode(connection);
    for (size_t i = 0; i < steps.size(); ++i)
        if (i == declaring)
            PQsendQueryParams(connection, steps[i].c_str(), count, values.types.data(), parameters.pointers.data(),
                              nullptr, nullptr, 0);
        else
            PQsendQueryParams(connection, steps[i].c_str(), 0, nullptr, nullptr, nullptr, nullptr, 0);
    PQpipelineSync(connection);
    int got = 0;
    drain(connection, steps.size(), [&](size_t i, PGresult* result) {
        // Only the last step, the first fetch, carries rows, and it sets up the columns.
        if (i + 1 == steps.size() && PQresultStatus(result) == PGRES_TUPLES_OK) {
            describe(result, rows);
            keep(result, rows);
            got = PQntuples(result);
        }
    });
    const std::string next = "fetch forward " + std::to_string(chunk) + " from fair_list";
    // Fetching continues while each fetch comes back full. With firstChunk 100, chunk 500 and 1200
    // rows: 100, 500, 500, then 100 < 500 stops. With exactly 1100 rows, one extra empty fetch
    // ends it.
    for (int asked = firstChunk; got == asked; asked = chunk) {
        PGresult* result = PQexec(connection, next.c_str());
        if (PQresultStatus(result) != PGRES_TUPLES_OK)
            failed(connection, result);
        keep(result, rows);
        got = PQntuples(result);
        PQclear(result);
    }
    // Closes the transaction begun in the pipeline; its result is not checked.
    PQclear(PQexec(connection, "commit"));
}

void readPrepared(pg_conn* connection, const std::string& name, const std::string& statement,
                  const std::vector<Values>& runs, bool prepare, std::vector<Rows>& rows)
{
    std::vector<Parameters> parameters(runs.begin(), runs.end());
    PQenterPipelineMode(connection);
    // The parameter types come from the first run, so runs must not be empty.
    if (prepare)
        PQsendPrepare(connection, name.c_str(), statement.c_str(), int(runs[0].types.size()), runs[0].types.data());
    for (size_t i = 0; i < runs.size(); ++i)
        PQsendQueryPrepared(connection, name.c_str(), int(runs[i].texts.size()), parameters[i].pointers.data(), nullptr,
                            nullptr, 0);
    PQpipelineSync(connection);
    rows.assign(runs.size(), {});
    const size_t first = prepare ? 1 : 0;
    // When prepare is set, answer 0 belongs to the prepare and is skipped, and answer i fills
    // rows[i - 1].
    drain(connection, first + runs.size(), [&](size_t i, PGresult* result) {
        if (i >= first && PQresultStatus(result) == PGRES_TUPLES_OK) {
            describe(result, rows[i - first]);
            keep(result, rows[i - first]);
        }
    });
}

}   // namespace fair
