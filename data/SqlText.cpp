/*
 * Rewrites statements with named :name parameters into libpq's numbered $1, $2 form and turns
 * parameter values into the server's text and type numbers. The scan that finds parameters shares
 * skipInert with isBatch, so literals, quoted names, comments and dollar-quoted bodies are passed
 * over the same way by both. numbered drives substitute with a callback that numbers each distinct
 * name once and collects its value. typeOf and valueText then describe each collected value.
 */
#include "SqlText.h"

#include <QStringList>

#include "Decimal.h"
#include "PgTypes.h"

#include <QDate>
#include <QDateTime>

#include <functional>
#include <limits>
#include <stdexcept>

namespace sql {

QString identifier(const QString& name)
{
    // Doubling each quote keeps the name one token, e.g. a"b becomes "a""b".
    return u'"' + QString(name).replace(u'"', QStringLiteral("\"\"")) + u'"';
}

namespace {

bool isNameStart(QChar c)
{
    return c.isLetter() || c == u'_';
}
bool isNameChar(QChar c)
{
    return c.isLetterOrNumber() || c == u'_';
}

// Index just past the quoted run that starts at i with `quoteChar`.
qsizetype skipQuoted(const QString& s, qsizetype i, QChar quoteChar, bool backslashEscapes)
{
    // Starts after the opening quote; when no closing quote follows, the result is the string's
    // size.
    for (++i; i < s.size(); ++i) {
        // With backslash escapes the character after a backslash is skipped, so \' does not end
        // the literal.
        if (backslashEscapes && s[i] == u'\\') {
            ++i;
        } else if (s[i] == quoteChar) {
            // A doubled quote ('' or "") stands for one quote inside the run and does not end it.
            if (i + 1 < s.size() && s[i + 1] == quoteChar)
                ++i;
            else
                return i + 1;
        }
    }
    return i;
}

// Index just past the literal, quoted name, comment or dollar-quoted body that
// starts at i; i itself when none starts there.
qsizetype skipInert(const QString& s, qsizetype i)
{
    const qsizetype n = s.size();
    const QChar c = s[i];
    if (c == u'\'') {
        // Backslashes escape only in an E'...' literal, and the E must stand alone, not end a
        // longer name such as "name'".
        const bool escapes = i > 0 && (s[i - 1] == u'E' || s[i - 1] == u'e') && (i < 2 || !isNameChar(s[i - 2]));
        return skipQuoted(s, i, c, escapes);
    }
    if (c == u'"')
        return skipQuoted(s, i, c, false);
    if (c == u'-' && i + 1 < n && s[i + 1] == u'-') {
        // A line comment ends before its newline, which is left for the caller to read.
        const qsizetype end = s.indexOf(u'\n', i);
        return end < 0 ? n : end;
    }
    if (c == u'/' && i + 1 < n && s[i + 1] == u'*') {
        const qsizetype end = s.indexOf(QStringLiteral("*/"), i + 2);
        return end < 0 ? n : end + 2;
    }
    // A "$" right after a name character is part of that name. For "$1" the character after "$" is
    // not a name start and is not "$", so it falls through and i is returned.
    if (c == u'$' && (i == 0 || !isNameChar(s[i - 1]))) {
        qsizetype end = i + 1;
        if (end < n && isNameStart(s[end]))
            while (end < n && isNameChar(s[end]))
                ++end;
        if (end < n && s[end] == u'$') {
            // The tag includes both dollar signs, e.g. "$body$", and the body ends at the next
            // identical tag.
            const QString tag = s.mid(i, end - i + 1);
            const qsizetype close = s.indexOf(tag, end + 1);
            return close < 0 ? n : close + tag.size();
        }
    }
    return i;
}

// The statement with each :name outside literals, quoted names, comments and
// "::" casts replaced by what `write` makes of its parameter.
QString substitute(const QString& statement, const Params& params,
                   const std::function<QString(const QString& name, const QVariant& value)>& write)
{
    // Most of the program's lists name no parameter: their text goes as it is.
    if (!statement.contains(u':'))
        return statement;
    QString out;
    out.reserve(statement.size() + 32);
    const qsizetype n = statement.size();
    qsizetype i = 0;
    qsizetype copied = 0;   // the text before it is in `out`
    while (i < n) {
        const QChar c = statement[i];
        // Only these characters can start a parameter or an inert run; any other character is
        // passed over one at a time.
        if (c != u':' && c != u'\'' && c != u'"' && c != u'-' && c != u'/' && c != u'$') {
            ++i;
            continue;
        }
        qsizetype next = skipInert(statement, i);
        // A ":" counts as a parameter only where nothing inert starts and a letter or "_" follows
        // it, so "a:1" or a lone ":" stays as written.
        if (next == i && c == u':' && i + 1 < n && isNameStart(statement[i + 1])) {
            qsizetype end = i + 1;
            while (end < n && isNameChar(statement[end]))
                ++end;
            // Lower-cased to match the keys of Params, so :ID and :id name the same value.
            const QString name = statement.mid(i + 1, end - i - 1).toLower();
            const auto found = params.constFind(name);
            if (found == params.constEnd())
                throw std::invalid_argument("no value for the parameter :" + name.toStdString());
            // Text between the last replacement and this ":" is copied only now, so unchanged runs
            // are appended in one piece.
            out += QStringView(statement).mid(copied, i - copied);
            out += write(name, *found);
            i = copied = end;
            continue;
        }
        if (next == i)   // a "::" cast is passed over whole
            next = c == u':' && i + 1 < n && statement[i + 1] == u':' ? i + 2 : i + 1;
        i = next;
    }
    out += QStringView(statement).mid(copied);
    return out;
}
}   // namespace

Numbered numbered(const QString& statement, const Params& params)
{
    Numbered result;
    QStringList names;
    // A name seen again gets its first number back and adds no value: "a = :id or b = :ID" gives
    // "a = $1 or b = $1" with one value.
    result.text = substitute(statement, params, [&](const QString& name, const QVariant& value) {
        qsizetype k = names.indexOf(name);
        if (k < 0) {
            k = names.size();
            names << name;
            result.values.push_back(value);
        }
        return u'$' + QString::number(k + 1);
    });
    return result;
}

unsigned typeOf(const QVariant& value)
{
    using namespace pg;
    switch (value.metaType().id()) {
    case QMetaType::Bool:
        return BoolOid;
    case QMetaType::Int:
    case QMetaType::Short:
    case QMetaType::UShort:
        return Int4Oid;
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong: {
        // Only the size of the number decides the type: 5 as qlonglong gives integer, 3000000000
        // gives bigint. -2147483648 has a magnitude of 2147483648, one more than int's maximum, so
        // it also gives bigint.
        const qulonglong magnitude =
            value.metaType().id() == QMetaType::ULongLong ? value.toULongLong() : qulonglong(qAbs(value.toLongLong()));
        return magnitude <= qulonglong(std::numeric_limits<int>::max()) ? Int4Oid : Int8Oid;
    }
    case QMetaType::Double:
    case QMetaType::Float:
        // Doubles go as numeric, not float8, as a literal such as 1.5 would be typed.
        return NumericOid;
    case QMetaType::QDate:
        return DateOid;
    case QMetaType::QDateTime:
        return TimestampOid;
    default:
        break;
    }
    // A Decimal goes as numeric; any other type gets 0, and the server infers the type from the
    // statement.
    return value.metaType() == QMetaType::fromType<Decimal>() ? unsigned(NumericOid) : 0u;
}

std::optional<QString> valueText(const QVariant& value)
{
    // Both an empty QVariant and a typed null become SQL NULL.
    if (!value.isValid() || value.isNull())
        return std::nullopt;
    switch (value.metaType().id()) {
    case QMetaType::Bool:
        return value.toBool() ? QStringLiteral("true") : QStringLiteral("false");
    case QMetaType::Double:
    case QMetaType::Float:
        // Seventeen significant digits are enough for the text to read back as the same double.
        return QString::number(value.toDouble(), 'g', 17);
    case QMetaType::QDate:
        return value.toDate().toString(Qt::ISODate);
    case QMetaType::QDateTime:
        // No zone is written, matching the timestamp type that typeOf gives.
        return value.toDateTime().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss.zzz"));
    default:
        break;
    }
    if (value.metaType() == QMetaType::fromType<Decimal>())
        return value.value<Decimal>().toString();
    // The value reaches libpq as a NUL-terminated string through Arguments, so an embedded NUL
    // would cut the text short.
    return value.toString().remove(QChar(u'\0'));
}

bool isBatch(const QString& statement)
{
    // Only a non-space character after a ";" makes a batch: "select 1;  " and "select 1; -- note"
    // are not batches, while "set a = 1; select 2" is.
    bool ended = false;   // a statement has ended with ";"
    for (qsizetype i = 0; i < statement.size();) {
        const qsizetype next = skipInert(statement, i);
        if (next > i) {
            i = next;
            continue;
        }
        if (statement[i] == u';')
            ended = true;
        else if (ended && !statement[i].isSpace())
            return true;
        ++i;
    }
    return false;
}

}   // namespace sql
