#pragma once

#include <QDate>
#include <QDateTime>
#include <QSqlError>
#include <QString>
#include <QStringView>

#include <optional>
#include <string>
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

// The error of a result, or of the connection when there is no result, as
// Qt's driver reports one: the server's words and its SQLSTATE.
QSqlError errorOf(pg_conn* connection, pg_result* result);

// A list's rows read from the server through a cursor, a chunk at a time, so
// that a large result is never held whole by libpq beside the program's own
// copy.  The cursor lives in the connection's transaction when one is open, or
// in a transaction of its own that ends with the reader.
//
//     ResultReader reader(connection, inTransaction);
//     if (!reader.execute(statement)) ... reader.error() ...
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

    // Runs the statement and reads its first chunk; false: see error().
    bool execute(const QString& statement, Reading how = Reading::Chunks);
    bool isDone() const { return m_done; }
    // Runs the statement the connection holds prepared as `name` (preparing it
    // from `text` first, when `prepare`) with these values, NULL where there is
    // none; its result is read whole.  False: see error().
    bool executePrepared(const QByteArray& name, const QString& text, const std::vector<std::optional<QByteArray>>& values,
                         bool prepare);
    const QSqlError& error() const { return m_error; }

    const std::vector<ResultColumn>& columns() const { return m_columns; }

    // Reads the next chunk; the number of its rows, 0 at the end.  Throws
    // nothing: a failure returns 0 and sets error().
    int fetch();

    bool isNull(int row, int column) const;
    long long integer(int row, int column) const;
    QStringView text(int row, int column);   // valid until the next call
    QDate date(int row, int column) const;
    QDateTime dateTime(int row, int column) const;
    // The same as a count: the day's Julian number × 86,400,000 + milliseconds
    // into the day, of the wall-clock time the server wrote.
    long long localMilliseconds(int row, int column) const;

    // How many rows the first chunk has: a screenful or two, so that a list
    // shows its first rows while the rest is on its way.
    static constexpr int FirstChunk = 500;
    static constexpr int Chunk = 20000;

private:
    void fail(pg_result* result);
    // Keeps `result` as the chunk when it holds rows (or is a command's, when
    // `commandToo`); otherwise takes its error and frees it.
    bool keep(pg_result* result, bool commandToo = false);
    void describeColumns();
    void finish();

    pg_conn* m_connection;
    bool m_ownTransaction;
    bool m_declared = false;
    bool m_whole = false;      // a statement no cursor holds: its one result
    bool m_done = false;
    pg_result* m_chunk = nullptr;
    bool m_firstHandedOut = false;   // the chunk that came with the statement
    QSqlError m_error;
    std::vector<ResultColumn> m_columns;
    std::vector<bool> m_booleans;
    std::u16string m_text;
};

} // namespace pg
