/*
 * Turns libpq results into the program's values. failureOf gathers a failed result's diagnostics
 * and says whether the connection is lost. Arguments turns QVariant values into the UTF-8 texts,
 * type numbers and pointers that libpq's parameter calls take. Rows owns one result, frees it
 * through its Clear deleter, steps through its rows one at a time and converts each field by its
 * column's type.
 */
#include "Rows.h"

#include "PgText.h"
#include "PgTypes.h"

#include <libpq-fe.h>

#include <QDate>
#include <QDateTime>

#include <charconv>

namespace pg {

namespace {

// The diagnostic field `code` as text; empty when there is no result or the result lacks that
// field.
QString field(pg_result* result, int code)
{
    const char* value = result ? PQresultErrorField(result, code) : nullptr;
    return value ? QString::fromUtf8(value) : QString();
}

}   // namespace

Failure failureOf(pg_conn* connection, pg_result* result)
{
    Failure failure;
    failure.state = field(result, PG_DIAG_SQLSTATE);
    failure.message = field(result, PG_DIAG_MESSAGE_PRIMARY);
    failure.detail = field(result, PG_DIAG_MESSAGE_DETAIL);
    failure.constraint = field(result, PG_DIAG_CONSTRAINT_NAME);
    // PL/pgSQL's RAISE: a routine of the books refusing in the person's words.
    failure.raised = field(result, PG_DIAG_SOURCE_FUNCTION) == u"exec_stmt_raise";
    // Without a primary message, as with no result at all, the result's whole error message is
    // used, and failing that the connection's.
    if (failure.message.isEmpty()) {
        const char* words = result ? PQresultErrorMessage(result) : "";
        if ((!words || !*words) && connection)
            words = PQerrorMessage(connection);
        failure.message = QString::fromUtf8(words).trimmed();
    }
    // Class 08 is the connection's; 57P01-57P03, the server shutting down or
    // starting.  Whatever the code, a connection libpq has given up is lost.
    failure.lost = !connection || PQstatus(connection) != CONNECTION_OK || failure.state.startsWith(u"08")
                   || failure.state == u"57P01" || failure.state == u"57P02" || failure.state == u"57P03";
    return failure;
}

// Pointers are taken only after every text is stored, so each points at its text in its final
// place; a NULL value gives a null pointer, which libpq sends as SQL NULL.
Arguments::Arguments(const std::vector<QVariant>& values)
{
    m_texts.reserve(values.size());
    for (const QVariant& value : values) {
        const std::optional<QString> text = sql::valueText(value);
        m_texts.push_back(text ? std::optional<QByteArray>(text->toUtf8()) : std::nullopt);
        m_types.push_back(sql::typeOf(value));
    }
    for (const auto& text : m_texts)
        m_pointers.push_back(text ? text->constData() : nullptr);
}

}   // namespace pg

namespace {

using namespace pg;

// The type a NULL of each column type carries, so that a NULL bigint still reads as a null
// qlonglong; it matches the conversions in value().
QMetaType metaTypeOf(Oid type)
{
    switch (type) {
    case BoolOid:
        return QMetaType::fromType<bool>();
    case Int2Oid:
    case Int4Oid:
        return QMetaType::fromType<int>();
    case Int8Oid:
    case OidOid:
        return QMetaType::fromType<qlonglong>();
    case Float4Oid:
    case Float8Oid:
        return QMetaType::fromType<double>();
    case DateOid:
        return QMetaType::fromType<QDate>();
    case TimestampOid:
    case TimestampTzOid:
        return QMetaType::fromType<QDateTime>();
    case ByteaOid:
        return QMetaType::fromType<QByteArray>();
    default:
        return QMetaType::fromType<QString>();
    }
}

}   // namespace

void Rows::Clear::operator()(pg_result* result) const
{
    PQclear(result);
}

Rows::Rows() = default;
Rows::Rows(pg_result* result) : m_result(result) {}
Rows::~Rows() = default;
Rows::Rows(Rows&&) noexcept = default;
Rows& Rows::operator=(Rows&&) noexcept = default;

int Rows::size() const
{
    return m_result ? PQntuples(m_result.get()) : 0;
}

int Rows::columnCount() const
{
    return m_result ? PQnfields(m_result.get()) : 0;
}

// PQcmdTuples gives the count as text, e.g. "3" after an UPDATE of three rows, and an empty text
// when the command reports none, which reads as 0.
long long Rows::affected() const
{
    const char* count = m_result ? PQcmdTuples(m_result.get()) : "";
    long long n = 0;
    std::from_chars(count, count + qstrlen(count), n);
    return n;
}

// After the last row it returns false and stays on that row.
bool Rows::next()
{
    if (m_row + 1 >= size())
        return false;
    ++m_row;
    return true;
}

bool Rows::isNull(int column) const
{
    // A row before the first, past the last, or a column past the end counts as NULL.
    return m_row < 0 || m_row >= size() || column >= columnCount() || PQgetisnull(m_result.get(), m_row, column);
}

QVariant Rows::value(int column) const
{
    if (column < 0 || column >= columnCount())
        return {};
    const Oid type = PQftype(m_result.get(), column);
    if (isNull(column))
        return QVariant(metaTypeOf(type));
    const char* text = PQgetvalue(m_result.get(), m_row, column);
    const int length = PQgetlength(m_result.get(), m_row, column);
    switch (type) {
    case BoolOid:
        // The server writes booleans as 't' and 'f'.
        return text[0] == 't';
    case Int2Oid:
    case Int4Oid:
        return QByteArray::fromRawData(text, length).toInt();
    case Int8Oid:
    case OidOid:
        return QByteArray::fromRawData(text, length).toLongLong();
    case Float4Oid:
    case Float8Oid:
        return QByteArray::fromRawData(text, length).toDouble();
    case DateOid:
        // Infinity or a date before Christ gives an invalid QDate.
        return pg::isoDate(text, length);
    case TimestampOid:
    case TimestampTzOid:   // the wall clock of the session's time zone
        // The zone is dropped: "2024-03-01 13:45:07.123+03" gives 13:45:07.123, i.e.
        // ((13×60+45)×60+7)×1000+123 = 49,507,123 ms.
        return QDateTime(pg::isoDate(text, length),
                         QTime::fromMSecsSinceStartOfDay(int(pg::isoTimeOfDay(text, length))));
    case ByteaOid: {
        size_t size = 0;
        // libpq unescapes the server's text into a buffer of its own, which is copied and then
        // released with PQfreemem.
        unsigned char* bytes = PQunescapeBytea(reinterpret_cast<const unsigned char*>(text), &size);
        const QByteArray value(reinterpret_cast<const char*>(bytes), qsizetype(size));
        PQfreemem(bytes);
        return value;
    }
    default:
        // Numeric, text, uuid and any other type stay the server's text.
        return QString::fromUtf8(text, length);
    }
}

Decimal Rows::decimal(int column) const
{
    // NULL or a text Decimal::parse rejects reads as 0.
    return Decimal::parse(value(column).toString()).value_or(Decimal(0));
}

QVariant firstValue(Rows&& rows)
{
    // The first column of the first row; an invalid QVariant when there is no row.
    return rows.next() ? rows.value(0) : QVariant();
}
