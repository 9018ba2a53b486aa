/*
 * Turns dataset values into grid text and exposes a `Dataset` as a flat Qt table. `gridText`
 * groups digits with no-break spaces and uses a decimal comma. Money fields, chosen by name, get
 * fixed decimals: two for sums, two to four for unit prices. The model maps each grid column to a
 * dataset column by field name on every access. It forwards the dataset's reset and append signals
 * as Qt model notifications and takes row colours from callbacks. Totals add each field's values
 * exactly as `Decimal` and format them like the grid.
 */
#include "DatasetModel.h"

#include "Dataset.h"
#include "Decimal.h"

#include <QBrush>
#include <QSet>

#include <QFont>
#include <algorithm>

namespace {

const QString Nothing = QStringLiteral("(нет)");

// "1234567,5" -> "1 234 567,5", with a no-break space between the groups.
QString grouped(const QString& number)
{
    // Only the part before the comma is grouped; the comma and decimals are appended unchanged.
    const qsizetype comma = number.indexOf(u',');
    QString whole = comma < 0 ? number : number.left(comma);
    const QString rest = comma < 0 ? QString() : number.mid(comma);
    const bool negative = whole.startsWith(u'-');
    // The sign is removed first, so "-123" does not get a space after the minus.
    if (negative)
        whole.remove(0, 1);
    // Spaces are inserted from the right so earlier positions do not shift. For "1234567": i=4
    // gives "1234 567", i=1 gives "1 234 567", and i=-2 stops.
    for (qsizetype i = whole.size() - 3; i > 0; i -= 3)
        whole.insert(i, QChar(0x00A0));
    return (negative ? QStringLiteral("-") : QString()) + whole + rest;
}

}   // namespace

bool isMoneyField(const QString& field)
{
    static const QSet<QString> money = {
        QStringLiteral("price"),      QStringLiteral("cost_price"), QStringLiteral("job_price"),
        QStringLiteral("gds_price"),  QStringLiteral("summa"),      QStringLiteral("all_price_gds"),
        QStringLiteral("cena"),       QStringLiteral("one_price"),  QStringLiteral("job_price_s"),
        QStringLiteral("full_price"), QStringLiteral("prize")};
    // Matching ignores case, and the set is built once.
    return money.contains(field.toLower());
}

namespace {

// Sums of money, as opposed to the price of one piece or one unit.
bool isSumField(const QString& field)
{
    static const QSet<QString> sums = {QStringLiteral("summa"),       QStringLiteral("job_price"),
                                       QStringLiteral("gds_price"),   QStringLiteral("all_price_gds"),
                                       QStringLiteral("job_price_s"), QStringLiteral("full_price")};
    return sums.contains(field.toLower());
}

// The decimals a number needs: its own, without trailing zeros ("12.5000" needs 1).
int neededPlaces(const Decimal& number)
{
    const QString text = number.toString();
    const qsizetype point = text.indexOf(u'.');
    if (point < 0)
        return 0;
    qsizetype end = text.size();
    // For "12.000" the scan stops just after the point, giving 0 places, the same as "12".
    while (end > point + 1 && text[end - 1] == u'0')
        --end;
    return int(end - point - 1);
}

}   // namespace

QString gridText(const QString& field, const QVariant& value)
{
    if (value.metaType() == QMetaType::fromType<Decimal>()) {
        const Decimal number = value.value<Decimal>();
        // A non-money number keeps all its own decimals.
        if (!isMoneyField(field))
            return grouped(number.toString(u','));
        // One money format on every screen: sums in kopecks, a unit's price
        // with as many decimals as it has (two to four), whatever the column.
        const int places = isSumField(field) ? 2 : std::clamp(neededPlaces(number), 2, 4);
        return grouped(number.rounded(places).toFixed(places, u','));
    }
    const QString text = value.toString();
    // A value equal to `Nothing` shows as an empty cell.
    return text == Nothing ? QString() : text;
}

DatasetModel::DatasetModel(Dataset& dataset, std::vector<GridColumn> columns, QObject* parent)
    : QAbstractTableModel(parent), m_dataset(dataset), m_columns(std::move(columns))
{
    connect(&m_dataset, &Dataset::rowsAboutToReset, this, [this] {
        // The flag pairs each reset. A second about-to-reset before the reset does not begin
        // another, and a reset with no reset begun is ignored.
        if (!m_resetting) {
            m_resetting = true;
            beginResetModel();
        }
    });
    connect(&m_dataset, &Dataset::rowsReset, this, [this] {
        if (m_resetting) {
            m_resetting = false;
            endResetModel();
        }
    });
    connect(&m_dataset, &Dataset::rowsAboutToAppend, this,
            [this](int first, int last) { beginInsertRows(QModelIndex(), first, last); });
    connect(&m_dataset, &Dataset::rowsAppended, this, [this] { endInsertRows(); });
}

void DatasetModel::setRowColor(RowColor rowColor)
{
    m_rowColor = std::move(rowColor);
    // The whole table is repainted because the callback may colour any row. An empty model emits
    // nothing, since `index(-1, …)` would be invalid.
    if (rowCount() > 0)
        emit dataChanged(index(0, 0), index(rowCount() - 1, columnCount() - 1), {Qt::BackgroundRole});
}

void DatasetModel::setTitle(int column, const QString& title)
{
    m_columns[column].title = title;
    emit headerDataChanged(Qt::Horizontal, column, column);
}

void DatasetModel::setRowTextColor(RowColor rowTextColor)
{
    m_rowTextColor = std::move(rowTextColor);
    if (rowCount() > 0)
        emit dataChanged(index(0, 0), index(rowCount() - 1, columnCount() - 1), {Qt::ForegroundRole});
}

Decimal DatasetModel::total(const QString& field) const
{
    Decimal sum;
    const int c = m_dataset.columnIndex(field);
    // A field the dataset lacks gives a zero sum; the `c >= 0` test stops the loop at once.
    for (int row = 0; c >= 0 && row < m_dataset.rowCount(); ++row)
        if (!m_dataset.isNull(row, c))
            sum = sum + Decimal::parse(m_dataset.text(row, c)).value_or(Decimal(0));
    return sum;
}

QString DatasetModel::totalsText() const
{
    QStringList parts{u"Строк: %1"_qs.arg(rowCount())};
    for (const QString& field : m_totalFields) {
        const auto column =
            std::find_if(m_columns.begin(), m_columns.end(), [&](const GridColumn& c) { return c.field == field; });
        // A field with no grid column is titled by its own name. Otherwise only the first line of
        // a multi-line title is used.
        const QString title = column == m_columns.end() ? field : column->plainTitle();
        // The total is formatted through `gridText` with its field, so money rules apply to it as
        // well.
        parts << u"%1: %2"_qs.arg(title, gridText(field, QVariant::fromValue(total(field))));
    }
    return parts.join(u"   "_qs);
}

int DatasetModel::rowCount(const QModelIndex& parent) const
{
    // A valid parent means a child level, which a flat table does not have.
    return parent.isValid() ? 0 : m_dataset.rowCount();
}

int DatasetModel::columnCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : int(m_columns.size());
}

int DatasetModel::datasetColumn(int column) const
{
    // The lookup is by name on each call. It returns a negative value when the dataset lacks the
    // field, and `data` then shows nothing.
    return m_dataset.columnIndex(m_columns[column].field);
}

QVariant DatasetModel::data(const QModelIndex& index, int role) const
{
    if (!checkIndex(index, CheckIndexOption::IndexIsValid | CheckIndexOption::ParentIsInvalid))
        return {};
    switch (role) {
    case Qt::DisplayRole: {
        const int c = datasetColumn(index.column());
        if (c < 0 || m_dataset.isNull(index.row(), c))
            return {};
        // Number columns pass the raw value, so a `Decimal` gets the money and grouping rules.
        // Other kinds go through text.
        if (m_dataset.columnKind(c) == Dataset::Kind::Number)
            return gridText(m_columns[index.column()].field, m_dataset.value(index.row(), c));
        const GridColumn& column = m_columns[index.column()];
        if (!column.words.isEmpty()) {
            // Codes are trimmed before lookup. A code not in `words` shows trimmed and as it is.
            const QString code = m_dataset.text(index.row(), c).trimmed();
            return column.words.value(code, code);
        }
        return gridText(column.field, m_dataset.text(index.row(), c));
    }
    case Qt::TextAlignmentRole: {
        Qt::Alignment alignment = m_columns[index.column()].alignment;
        // An empty alignment means none was given, so number and integer columns go right and the
        // rest go left.
        if (!alignment) {
            const int c = datasetColumn(index.column());
            const bool number = c >= 0
                                && (m_dataset.columnKind(c) == Dataset::Kind::Number
                                    || m_dataset.columnKind(c) == Dataset::Kind::Integer);
            alignment = (number ? Qt::AlignRight : Qt::AlignLeft) | Qt::AlignVCenter;
        }
        return QVariant::fromValue(alignment);
    }
    case Qt::BackgroundRole:
    case Qt::ForegroundRole: {
        // Both roles share one path and differ only in which callback they consult.
        const RowColor& rowColor = role == Qt::BackgroundRole ? m_rowColor : m_rowTextColor;
        if (rowColor) {
            const QColor color = rowColor(m_dataset, index.row());
            // An invalid colour yields no brush, so the view's default is kept.
            if (color.isValid())
                return QBrush(color);
        }
        return {};
    }
    default:
        return {};
    }
}

QVariant DatasetModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    // Vertical headers and out-of-range sections fall back to the base class.
    if (orientation != Qt::Horizontal || section < 0 || section >= columnCount())
        return QAbstractTableModel::headerData(section, orientation, role);
    switch (role) {
    case Qt::DisplayRole:
        return m_columns[section].title;
    case Qt::TextAlignmentRole:
        return QVariant::fromValue(Qt::Alignment(Qt::AlignCenter));
    case Qt::FontRole: {
        // Column titles are bold and centred; other header roles give no value.
        QFont bold;
        bold.setBold(true);
        return bold;
    }
    default:
        return {};
    }
}
