#pragma once

#include <cstdint>
#include <string>
#include <vector>

struct pg_conn;

// The benchmark's libpq reference: a list read the way the program reads it,
// written straight on libpq with nothing of the program's own code, so that
// the program is measured against the least the same work can cost.
//
//   - through the same cursor (begin, declare with its values and the first
//     fetch in one round trip, then fetches of the same sizes, commit), or in
//     one statement where the program reads a short list whole, or as a
//     prepared statement run for several sets of values in one round trip
//     where the program prepares;
//   - every value kept as compactly as the program keeps it: whole numbers,
//     dates (Julian days) and times (milliseconds) as integers, the rest as
//     the server's text end to end in one buffer a column.
namespace fair {

enum class How {
    Whole,           // one statement, one result
    Cursor,          // a cursor planned for its whole result
    FirstRowsFast,   // a cursor planned for its first rows
};

struct Values {
    std::vector<std::string> texts;
    std::vector<bool> nulls;
    std::vector<unsigned> types;
};

// The values as libpq takes them (pointers into `values`).
struct Parameters {
    explicit Parameters(const Values& values);
    std::vector<const char*> pointers;
};

struct Column {
    unsigned type = 0;
    std::vector<bool> nulls;
    std::vector<long long> integers;
    std::string text;
    std::vector<size_t> ends;
};

struct Rows {
    std::vector<Column> columns;
    size_t count = 0;
};

// Reads `statement` (its parameters $1, $2 ...) with `values`; the rows are
// kept in `rows`.  Throws std::runtime_error with the server's words.
void read(pg_conn* connection, const std::string& statement, const Values& values, How how, int firstChunk, int chunk,
          Rows& rows);

// Runs the statement prepared as `name` (prepared first, in the same round
// trip, when `prepare`) once for each set of values, in one round trip.
void readPrepared(pg_conn* connection, const std::string& name, const std::string& statement,
                  const std::vector<Values>& runs, bool prepare, std::vector<Rows>& rows);

}   // namespace fair
