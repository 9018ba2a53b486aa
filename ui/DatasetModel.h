#pragma once

#include <QHash>

#include <QAbstractTableModel>
#include <QColor>
#include <QString>
#include <QStringList>

#include <functional>
#include <vector>

class Dataset;
class Decimal;

// One column of a grid: the dataset field it shows, its title and alignment
// (none given: numbers to the right, everything else to the left).
struct GridColumn {
    QString field;
    QString title;
    Qt::Alignment alignment = {};
    // The words a column of codes shows for them ("ok" → "Да"); a code not
    // named shows as it is.
    QHash<QString, QString> words = {};

    // The title's first line: a day's "5\nВ" is day 5.
    QString plainTitle() const { return title.section(u'\n', 0, 0); }
};

// How a grid shows a number: digit groups apart, a decimal comma.  Money (by
// the field's name) has one format on every screen: a sum with two decimals, a
// unit's price with as many as it needs, two to four, whatever its column
// keeps.  "(нет)", the name of the rows that stand for nothing, shows as
// nothing.
QString gridText(const QString& field, const QVariant& value);
bool isMoneyField(const QString& field);

// Shows a dataset in a grid, with the columns a screen lists.  Values are turned
// into text only when shown: exact numbers with a decimal comma, dates as
// DD.MM.YYYY.  A screen that colours rows gives a callback; an invalid colour
// leaves the row as it is.
class DatasetModel : public QAbstractTableModel {
    Q_OBJECT
public:
    using RowColor = std::function<QColor(const Dataset&, int row)>;

    DatasetModel(Dataset& dataset, std::vector<GridColumn> columns, QObject* parent = nullptr);

    Dataset& dataset() const { return m_dataset; }
    const std::vector<GridColumn>& columns() const { return m_columns; }
    void setRowColor(RowColor rowColor);
    void setTitle(int column, const QString& title);
    // The colour of a row's text, the same way.
    void setRowTextColor(RowColor rowTextColor);

    // The fields summed in the grid's totals row (shown under it, exported after
    // its rows).  A list of things of different units has none.
    void setTotalFields(QStringList fields) { m_totalFields = std::move(fields); }
    const QStringList& totalFields() const { return m_totalFields; }
    // The exact sum of a field over the rows shown; NULL counts as nothing.
    Decimal total(const QString& field) const;
    // "Строк: 12   Кол-во: 120   Итого (р.): 1 234,00": the number of rows and
    // each total under its column's title, formatted as the grid formats it.
    QString totalsText() const;

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;

private:
    int datasetColumn(int column) const;

    Dataset& m_dataset;
    std::vector<GridColumn> m_columns;
    RowColor m_rowColor;
    RowColor m_rowTextColor;
    QStringList m_totalFields;
    bool m_resetting = false;
};
