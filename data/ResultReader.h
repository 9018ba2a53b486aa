#pragma once

#include "Rows.h"

#include <QDate>
#include <QString>

#include <functional>
#include <optional>
#include <string_view>
#include <vector>

struct pg_conn;
struct pg_result;

namespace pg {

// How a list is read: through a cursor a chunk at a time, the planner choosing
// for the whole list (Chunks) or for its first rows (FirstRowsFast, for a list
// shown while the rest arrives); or whole in one round trip (Whole), for a
// result known to be small.
enum class Reading { Chunks, FirstRowsFast, Whole };

// What a result column holds, as the program keeps it.
enum class ValueKind { Integer, Number, Text, Date, DateTime, Other };

struct ResultColumn {
    QString name;
    ValueKind kind = ValueKind::Other;
};

// A list's rows read from the server through a cursor, a chunk at a time, so
// that a large result is never held whole by libpq beside the program's own
// copy.  The cursor lives in the connection's transaction when one is open, or
// in a transaction of its own that ends with the reader.
//
//     ResultReader reader(connection, inTransaction);
//     if (!reader.execute(statement, values)) ... reader.failure() ...
//     while (int rows = reader.fetch()) for (int r = 0; r < rows; ++r) ...
//
// Values come as the server writes them in text: whole numbers, dates and
// times are parsed here; exact numbers and texts stay the server's text.
// Booleans read as "1" and "0", as the screens and filters compare them.
class ResultReader {
public:
    ResultReader(pg_conn* connection, bool inTransaction);
    ~ResultReader();
    ResultReader(const ResultReader&) = delete;
    ResultReader& operator=(const ResultReader&) = delete;

    // Runs the statement (its $1, $2 ... given `values`) and reads its first
    // chunk; false: see failure().
    bool execute(const QString& statement, const std::vector<QVariant>& values, Reading how = Reading::Chunks);
    bool isDone() const { return m_done; }
    // Runs the statement the connection holds prepared as `name` (preparing it
    // from `text` first, unless `*prepared`, which says afterwards whether the
    // server holds it) once for each set of values in `runs`, NULL where there
    // is none, all in one round trip.  The first run's whole result is read as
    // above, and nextResult() moves on to the next one's.  False: see failure().
    bool executePreparedEach(const QByteArray& name, const QString& text,
                             const std::vector<std::vector<QVariant>>& runs, bool* prepared);
    bool nextResult();   // false: there is none
    // Why the statement, a chunk or the end of the reader's own transaction
    // failed; failed() says whether one did.
    const Failure& failure() const { return m_failure; }
    bool failed() const { return m_failed; }
    // Closes the cursor and ends the reader's own transaction now, reading its
    // answer: false, and failure() says why, when it failed.
    bool finish();

    const std::vector<ResultColumn>& columns() const { return m_columns; }

    // Reads the next chunk; the number of its rows, 0 at the end.  Throws
    // nothing: a failure returns 0 and sets failure().  A chunk asked for by
    // request() is the one read (waited for, if it has not come yet).
    int fetch();
    // Asks for the next chunk of `rows` and returns at once: the server makes
    // it while the program does other things, and arrived() says when it is
    // here.  False when it could not be asked for (see failure()).
    bool request(int rows);
    // Takes in what the server has sent so far: whether the chunk asked for
    // has come whole (or the connection failed), so that fetch() will not wait.
    bool arrived();

    bool isNull(int row, int column) const;
    long long integer(int row, int column) const;
    // The value's UTF-8 as the server sent it (a boolean as "1" or "0"),
    // valid while the chunk is.
    std::string_view bytes(int row, int column) const;
    QDate date(int row, int column) const;
    // The same as a count: the day's Julian number × 86,400,000 + milliseconds
    // into the day, of the wall-clock time the server wrote.
    long long localMilliseconds(int row, int column) const;

    // How many rows the first chunk has: a screenful or two, so that a list
    // shows its first rows while the rest is on its way.
    static constexpr int FirstChunk = 500;
    static constexpr int Chunk = 20000;
    // A list read while the person looks at it is read in chunks that take
    // the program a few milliseconds each to store.
    static constexpr int GradualChunk = 2000;

private:
    void fail(pg_result* result);
    // Sends `count` steps in one round trip (`queue` sends the i-th; false when
    // it could not) and hands each step's answer to `answer`, which keeps or
    // frees it.  The steps end with a sync, so that the connection can leave
    // the pipeline; false when a step could not be sent or answered.
    bool pipeline(size_t count, const std::function<int(size_t)>& queue,
                  const std::function<void(size_t, pg_result*)>& answer);
    // Declares the cursor and fetches its first chunk in one round trip (a
    // pipeline: begin, declare with its values, fetch).
    bool declare(const QByteArray& body, const Arguments& arguments, Reading how);
    // Keeps `result` as the chunk when it holds rows (or is a command's, when
    // `commandToo`); otherwise takes its error and frees it.
    bool keep(pg_result* result, bool commandToo = false);
    void describeColumns();

    pg_conn* m_connection;
    bool m_ownTransaction;
    bool m_declared = false;
    bool m_whole = false;   // a statement no cursor holds: its one result
    bool m_done = false;
    pg_result* m_chunk = nullptr;
    std::vector<pg_result*> m_results;   // the runs' results after the one in m_chunk
    bool m_firstHandedOut = false;       // the chunk that came with the statement
    int m_requested = 0;                 // the rows of a chunk asked for and not yet read
    Failure m_failure;
    bool m_failed = false;
    std::vector<ResultColumn> m_columns;
    std::vector<bool> m_booleans;
};

}   // namespace pg
