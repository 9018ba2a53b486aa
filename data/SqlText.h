#pragma once

#include <QHash>
#include <QString>
#include <QVariant>

#include <optional>
#include <utility>
#include <vector>

// Writing values into SQL text.  Every value that did not come from the program
// itself reaches a statement through literal(): text is quoted so that nothing
// typed can end the literal, and numbers are written exactly.
namespace sql {

QString quote(const QString& text);        // 'it''s'; E'...' when it holds a backslash
QString literal(const QVariant& value);    // NULL, 12, (-12.5), true, '2024-03-12', 'text'
QString identifier(const QString& name);   // "name", with any " doubled: for the name of a database

// Replaces each :name outside literals, quoted names, comments and :: casts by the
// literal of the parameter of that name (names compared without regard to case).
// An unknown name throws std::invalid_argument.
using Params = QHash<QString, QVariant>;   // keys in lower case
QString bind(const QString& statement, const Params& params);

// The same statement for the server to prepare: each :name becomes $1, $2 ...
// (a name used twice, the same number), and its values are listed in that
// order, to be sent apart from the text.
struct Numbered {
    QString text;
    std::vector<QVariant> values;
};
Numbered numbered(const QString& statement, const Params& params);
// A parameter's value as the server reads it in text; none for NULL.
std::optional<QString> valueText(const QVariant& value);

// Whether the text holds more than one statement ("set a = 1; select 2"); a ";"
// inside a literal, a comment or a dollar-quoted body does not count.
bool isBatch(const QString& statement);

// A row of one table as (column, value) pairs, in the order they are written.
// The columns are the program's own names; the values are bound.
using Row = std::vector<std::pair<QString, QVariant>>;
// INSERT INTO table (c1, c2) VALUES (:c1, :c2), bound.
QString insertRow(const QString& table, const Row& row);
// UPDATE table SET c1 = :c1, c2 = :c2 WHERE id = :id, bound.
QString updateRow(const QString& table, const Row& row, long long id);

} // namespace sql
