/*
 * Runs one statement on a statement handle allocated from the connection, describes its result
 * columns, and binds each column to an array that holds a whole block of rows, so one SQLFetch
 * fills every column for up to m_blockRows rows. execute() must come first, and it allocates,
 * executes and binds in that order. After each fetch(), the accessors read row r (0 to the
 * returned count minus one) from the bound arrays. Text longer than its bound element is read
 * again on its own into m_long. Each failure stores the driver's diagnostics in m_error through
 * fail().
 */
#include "BlockCursor.h"

#include <sql.h>
#include <sqlext.h>

#include <algorithm>
#include <cstring>

namespace odbc {

namespace {

// The kinds Qt's own driver gives these types, so that a list reads the same
// whichever way it was fetched.
ValueKind kindOf(SQLSMALLINT type)
{
    // Any type not listed falls to Other, which is bound and read as wide text.
    switch (type) {
    case SQL_SMALLINT:
    case SQL_INTEGER:
    case SQL_BIT:
    case SQL_TINYINT:
    case SQL_BIGINT:
        return ValueKind::Integer;
    case SQL_DECIMAL:
    case SQL_NUMERIC:
    case SQL_REAL:
    case SQL_FLOAT:
    case SQL_DOUBLE:
        return ValueKind::Number;
    case SQL_CHAR:
    case SQL_VARCHAR:
    case SQL_LONGVARCHAR:
    case SQL_WCHAR:
    case SQL_WVARCHAR:
    case SQL_WLONGVARCHAR:
    case SQL_GUID:
        return ValueKind::Text;
    case SQL_DATE:
    case SQL_TYPE_DATE:
        return ValueKind::Date;
    case SQL_TIMESTAMP:
    case SQL_TYPE_TIMESTAMP:
        return ValueKind::DateTime;
    default:
        return ValueKind::Other;
    }
}

// Bound buffers of about a megabyte, in which a text takes up to 255 characters;
// the rare longer value is read by itself.
constexpr SQLULEN LongestBoundText = 255;
// 1 << 20 is 1,048,576 bytes, shared by all columns of a block.
constexpr size_t BlockBytes = 1 << 20;

QString fromWide(const SQLWCHAR* text, int length)
{
    // length counts 16-bit units, not bytes.
    return QString(reinterpret_cast<const QChar*>(text), length);
}

} // namespace

// There is one per result column, in column order. The buffer holds m_blockRows elements of
// elementBytes each, and indicators receives each row's byte length or SQL_NULL_DATA.
struct BlockCursor::Binding {
    SQLSMALLINT cType = SQL_C_WCHAR;
    SQLLEN elementBytes = 0;
    std::unique_ptr<char[]> buffer;      // the block's values, one after another
    std::unique_ptr<SQLLEN[]> indicators;

    // For example, row 3 with 512-byte elements starts at byte 1536.
    const char* at(int row) const { return buffer.get() + size_t(row) * elementBytes; }
};

BlockCursor::BlockCursor(void* connectionHandle) : m_dbc(connectionHandle) {}

BlockCursor::~BlockCursor()
{
    if (m_stmt)
        SQLFreeHandle(SQL_HANDLE_STMT, m_stmt);
}

void BlockCursor::fail(const char* what)
{
    QString words;
    if (m_stmt || m_dbc) {
        // The statement's diagnostics are read once it exists, otherwise the connection's.
        const SQLSMALLINT handleType = m_stmt ? SQL_HANDLE_STMT : SQL_HANDLE_DBC;
        SQLHANDLE handle = m_stmt ? m_stmt : m_dbc;
        SQLWCHAR state[6];
        SQLINTEGER native = 0;
        SQLWCHAR message[1024];
        SQLSMALLINT length = 0;
        // Records are numbered from 1, and the loop ends at the first call that does not succeed,
        // which is SQL_NO_DATA after the last one.
        for (SQLSMALLINT i = 1;
             SQL_SUCCEEDED(SQLGetDiagRecW(handleType, handle, i, state, &native, message, 1024, &length)); ++i) {
            if (!words.isEmpty())
                words += u' ';
            // length is the full message length, which may exceed the buffer, so it is capped at
            // 1023 units to leave room for the terminator.
            words += fromWide(message, std::min<int>(length, 1023));
        }
    }
    m_error = QSqlError(QString::fromLatin1(what), words, QSqlError::StatementError);
}

bool BlockCursor::execute(const QString& statement)
{
    // Resetting m_stmt makes fail() read the connection's diagnostics and keeps the destructor
    // from freeing a handle that was never allocated.
    if (!m_dbc || !SQL_SUCCEEDED(SQLAllocHandle(SQL_HANDLE_STMT, m_dbc, &m_stmt))) {
        m_stmt = nullptr;
        fail("Unable to allocate a statement");
        return false;
    }
    // The UTF-16 copy must outlive the call, and its length is given in characters.
    const std::u16string text = statement.toStdU16String();
    const SQLRETURN r = SQLExecDirectW(m_stmt, reinterpret_cast<SQLWCHAR*>(const_cast<char16_t*>(text.data())),
                                       SQLINTEGER(text.size()));
    // SQL_NO_DATA, which a statement affecting no rows returns, is not an error here.
    if (!SQL_SUCCEEDED(r) && r != SQL_NO_DATA) {
        fail("Unable to execute statement");
        return false;
    }
    return bindColumns();
}

bool BlockCursor::bindColumns()
{
    SQLSMALLINT count = 0;
    if (!SQL_SUCCEEDED(SQLNumResultCols(m_stmt, &count))) {
        fail("Unable to describe the result");
        return false;
    }
    size_t rowBytes = 0;
    for (SQLSMALLINT c = 1; c <= count; ++c) {
        SQLWCHAR name[256];
        SQLSMALLINT nameLength = 0, type = 0, digits = 0, nullable = 0;
        SQLULEN size = 0;
        if (!SQL_SUCCEEDED(SQLDescribeColW(m_stmt, c, name, 256, &nameLength, &type, &size, &digits, &nullable))) {
            fail("Unable to describe the result");
            return false;
        }
        const ValueKind kind = kindOf(type);
        m_columns.push_back({fromWide(name, std::min<int>(nameLength, 255)), kind});
        auto binding = std::make_unique<Binding>();
        switch (kind) {
        case ValueKind::Integer:
            binding->cType = SQL_C_SBIGINT;
            binding->elementBytes = sizeof(SQLBIGINT);
            break;
        case ValueKind::Date:
            binding->cType = SQL_C_TYPE_DATE;
            binding->elementBytes = sizeof(SQL_DATE_STRUCT);
            break;
        case ValueKind::DateTime:
            binding->cType = SQL_C_TYPE_TIMESTAMP;
            binding->elementBytes = sizeof(SQL_TIMESTAMP_STRUCT);
            break;
        case ValueKind::Number:
            // size + 3 is clamped to [40, 255], and one unit is added for the terminator; for
            // example, size 18 gives 21, then 40, then 41 units.
            binding->elementBytes = SQLLEN(std::clamp<SQLULEN>(size + 3, 40, LongestBoundText) + 1) * sizeof(SQLWCHAR);
            break;
        case ValueKind::Text:
        case ValueKind::Other:
            // For example, VARCHAR(1000) gives 255 + 1 = 256 units, and a zero size gives 2;
            // longer values are read by text().
            binding->elementBytes = SQLLEN(std::clamp<SQLULEN>(size, 1, LongestBoundText) + 1) * sizeof(SQLWCHAR);
            break;
        }
        // A row costs each column's element plus its indicator.
        rowBytes += size_t(binding->elementBytes) + sizeof(SQLLEN);
        m_bindings.push_back(std::move(binding));
    }
    // A statement without a result set binds nothing, and fetch() then returns 0 because m_columns
    // is empty.
    if (count == 0)
        return true;

    // For example, a 600-byte row gives 1747, then 1024, and a 100,000-byte row gives 10, then 16.
    m_blockRows = int(std::clamp<size_t>(BlockBytes / rowBytes, 16, 1024));
    // The driver holds the whole result and knows how many rows it has: no block
    // is larger, so that a short list does not allocate a megabyte.
    SQLLEN total = 0;
    // A negative or unknown count leaves the block as sized; a count of 0 still gives a block of
    // one row.
    if (SQL_SUCCEEDED(SQLGetDiagField(SQL_HANDLE_STMT, m_stmt, 0, SQL_DIAG_CURSOR_ROW_COUNT, &total, 0, nullptr))
        && total >= 0)
        m_blockRows = std::min<int>(m_blockRows, int(std::max<SQLLEN>(total, 1)));
    // Both attributes must be set before the first SQLFetch, which writes the block's row count
    // into m_fetched.
    if (!SQL_SUCCEEDED(SQLSetStmtAttr(m_stmt, SQL_ATTR_ROW_ARRAY_SIZE, SQLPOINTER(SQLULEN(m_blockRows)), 0))
        || !SQL_SUCCEEDED(SQLSetStmtAttr(m_stmt, SQL_ATTR_ROWS_FETCHED_PTR, &m_fetched, 0))) {
        fail("Unable to set the block size");
        return false;
    }
    for (SQLUSMALLINT c = 0; c < m_bindings.size(); ++c) {
        Binding& b = *m_bindings[c];
        // The buffers are left uninitialised because the driver fills them, and SQLBindCol numbers
        // columns from 1, hence c + 1.
        b.buffer = std::make_unique_for_overwrite<char[]>(size_t(b.elementBytes) * m_blockRows);
        b.indicators = std::make_unique_for_overwrite<SQLLEN[]>(m_blockRows);
        if (!SQL_SUCCEEDED(SQLBindCol(m_stmt, c + 1, b.cType, b.buffer.get(), b.elementBytes, b.indicators.get()))) {
            fail("Unable to bind a column");
            return false;
        }
    }
    return true;
}

int BlockCursor::fetch()
{
    if (m_columns.empty())
        return 0;
    // SQL_SUCCESS_WITH_INFO counts as success.
    const SQLRETURN r = SQLFetch(m_stmt);
    if (r == SQL_NO_DATA)
        return 0;
    if (!SQL_SUCCEEDED(r)) {
        fail("Unable to fetch rows");
        return 0;
    }
    // The last block may hold fewer rows than m_blockRows.
    return int(m_fetched);
}

bool BlockCursor::isNull(int row, int column) const
{
    // No bounds are checked: row must be below fetch()'s count and column below columns().size().
    return m_bindings[column]->indicators[row] == SQL_NULL_DATA;
}

long long BlockCursor::integer(int row, int column) const
{
    SQLBIGINT v;
    std::memcpy(&v, m_bindings[column]->at(row), sizeof v);
    return v;
}

QStringView BlockCursor::text(int row, int column)
{
    const Binding& b = *m_bindings[column];
    // The indicator gives the whole value's length in bytes, without its terminator.
    const SQLLEN bytes = b.indicators[row];
    const auto* chars = reinterpret_cast<const char16_t*>(b.at(row));
    // A value fits only if it is shorter than the element, which also keeps the terminator; with
    // 512-byte elements, 510 bytes fit, while 512 or SQL_NO_TOTAL means it was cut.
    if (bytes != SQL_NO_TOTAL && bytes < b.elementBytes)
        return QStringView(chars, bytes / qsizetype(sizeof(SQLWCHAR)));

    // Longer than the buffer: the row is positioned and the value read in pieces.
    m_long.clear();
    // This positions the cursor on the block's row, counted from 1, so that SQLGetData reads that
    // row.
    if (!SQL_SUCCEEDED(SQLSetPos(m_stmt, SQLSETPOSIROW(row + 1), SQL_POSITION, SQL_LOCK_NO_CHANGE))) {
        fail("Unable to position on a long value");
        // Here the cut bound text is returned, minus its terminator.
        return QStringView(chars, b.elementBytes / qsizetype(sizeof(SQLWCHAR)) - 1);
    }
    SQLWCHAR piece[4096];
    for (;;) {
        SQLLEN length = 0;
        // SQL_SUCCESS_WITH_INFO means more of the value remains, and SQL_SUCCESS means this was
        // the last piece.
        const SQLRETURN r = SQLGetData(m_stmt, SQLUSMALLINT(column + 1), SQL_C_WCHAR, piece, sizeof piece, &length);
        if (r == SQL_NO_DATA || !SQL_SUCCEEDED(r))
            break;
        const bool whole = r == SQL_SUCCESS;
        // A cut or unknown length means the piece filled the buffer except for its terminator.
        const SQLLEN got = (length == SQL_NO_TOTAL || length >= SQLLEN(sizeof piece))
                               ? SQLLEN(sizeof piece) - SQLLEN(sizeof(SQLWCHAR))
                               : length;
        m_long.append(reinterpret_cast<const char16_t*>(piece), size_t(got) / sizeof(SQLWCHAR));
        if (whole)
            break;
    }
    // The view points into m_long, which the next long value overwrites.
    return QStringView(m_long);
}

QDate BlockCursor::date(int row, int column) const
{
    SQL_DATE_STRUCT d;
    std::memcpy(&d, m_bindings[column]->at(row), sizeof d);
    return QDate(d.year, d.month, d.day);
}

QDateTime BlockCursor::dateTime(int row, int column) const
{
    SQL_TIMESTAMP_STRUCT t;
    std::memcpy(&t, m_bindings[column]->at(row), sizeof t);
    // fraction is in nanoseconds, so for example 123,456,789 becomes 123 ms.
    return QDateTime(QDate(t.year, t.month, t.day), QTime(t.hour, t.minute, t.second, int(t.fraction / 1000000)));
}

long long BlockCursor::localMilliseconds(int row, int column) const
{
    SQL_TIMESTAMP_STRUCT t;
    std::memcpy(&t, m_bindings[column]->at(row), sizeof t);
    // For example, 01:02:03.5 adds (62 × 60 + 3) × 1000 + 500 = 3,723,500.
    return QDate(t.year, t.month, t.day).toJulianDay() * 86400000LL
           + ((t.hour * 60LL + t.minute) * 60 + t.second) * 1000 + t.fraction / 1000000;
}

} // namespace odbc
