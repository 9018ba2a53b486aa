#pragma once

#include <QHash>
#include <QString>
#include <QVariant>

#include <optional>
#include <utility>
#include <vector>

// Statements with named parameters (:name), as the program writes them, made
// ready for libpq: each name becomes $1, $2 ... and its value travels apart from
// the text, in the server's text form, with the type a literal of it would have.
// No value is ever written into a statement.
namespace sql {

// A quoted name ("name", with any " doubled): for the name of a database or a
// role in the few commands that take no parameters.
QString identifier(const QString& name);

using Params = QHash<QString, QVariant>;   // keys in lower case

// The statement with each :name outside literals, quoted names, comments and ::
// casts replaced by $1, $2 ... (a name used twice, the same number; names
// compared without regard to case), and its values in that order.  An unknown
// name throws std::invalid_argument.
struct Numbered {
    QString text;
    std::vector<QVariant> values;
};
Numbered numbered(const QString& statement, const Params& params);
// A parameter's value as the server reads it in text; none for NULL.
std::optional<QString> valueText(const QVariant& value);
// The server's type for a value, as a literal of it would be typed: boolean,
// integer or bigint, numeric, date, timestamp; 0 (left to the statement) for
// text and for a NULL of no known type.
unsigned typeOf(const QVariant& value);

// Whether the text holds more than one statement ("set a = 1; select 2"); a ";"
// inside a literal, a comment or a dollar-quoted body does not count.
bool isBatch(const QString& statement);

// A row of one table as (column, value) pairs, in the order they are written.
using Row = std::vector<std::pair<QString, QVariant>>;
// The value of `column` in a row: a null QVariant when the row has none; the
// place of it to change, nullptr when the row has none.
inline QVariant value(const Row& row, QStringView column)
{
    for (const auto& [name, value] : row)
        if (name == column)
            return value;
    return {};
}
inline QVariant* field(Row& row, QStringView column)
{
    for (auto& [name, value] : row)
        if (name == column)
            return &value;
    return nullptr;
}

}   // namespace sql
