#pragma once

#include <QDate>
#include <QDateTime>
#include <QSqlError>
#include <QString>
#include <QStringView>

#include <memory>
#include <vector>

namespace odbc {

// What a result column holds, as the program keeps it.
enum class ValueKind { Integer, Number, Text, Date, DateTime, Other };

struct ResultColumn {
    QString name;
    ValueKind kind = ValueKind::Other;
};

// A result read in blocks of rows into bound column arrays: one driver call per
// block instead of one per value.  The statement runs on its own statement handle
// of the connection, so it shares the connection's transaction.
//
//     BlockCursor cursor(hdbc);
//     if (!cursor.execute(statement)) ... cursor.error() ...
//     while (int rows = cursor.fetch()) for (int r = 0; r < rows; ++r) ...
//
// Numbers and anything without a kind of its own read as the driver's text.  A
// value longer than its column's buffer is read whole by itself.
class BlockCursor {
public:
    explicit BlockCursor(void* connectionHandle);
    ~BlockCursor();
    BlockCursor(const BlockCursor&) = delete;
    BlockCursor& operator=(const BlockCursor&) = delete;

    bool execute(const QString& statement);   // false: see error()
    const QSqlError& error() const { return m_error; }

    const std::vector<ResultColumn>& columns() const { return m_columns; }

    // Reads the next block; the number of its rows, 0 at the end.  Throws nothing:
    // a failure returns 0 and sets error().
    int fetch();

    bool isNull(int row, int column) const;
    long long integer(int row, int column) const;
    QStringView text(int row, int column);   // valid until the next call
    QDate date(int row, int column) const;
    QDateTime dateTime(int row, int column) const;
    // The same as a count: the day's Julian number × 86,400,000 + milliseconds into the day.
    long long localMilliseconds(int row, int column) const;

private:
    struct Binding;
    void fail(const char* what);
    bool bindColumns();

    void* m_dbc;
    void* m_stmt = nullptr;
    QSqlError m_error;
    std::vector<ResultColumn> m_columns;
    std::vector<std::unique_ptr<Binding>> m_bindings;
    int m_blockRows = 0;
    unsigned long m_fetched = 0;
    std::u16string m_long;   // a value read whole
};

} // namespace odbc
