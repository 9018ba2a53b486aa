#include "DatasetModel.h"

#include "Dataset.h"
#include "Decimal.h"

#include <QBrush>
#include <QFont>

DatasetModel::DatasetModel(Dataset& dataset, std::vector<GridColumn> columns, QObject* parent)
    : QAbstractTableModel(parent), m_dataset(dataset), m_columns(std::move(columns))
{
    connect(&m_dataset, &Dataset::rowsAboutToReset, this, [this] {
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
}

void DatasetModel::setRowColor(RowColor rowColor)
{
    m_rowColor = std::move(rowColor);
    if (rowCount() > 0)
        emit dataChanged(index(0, 0), index(rowCount() - 1, columnCount() - 1), {Qt::BackgroundRole});
}

void DatasetModel::setRowTextColor(RowColor rowTextColor)
{
    m_rowTextColor = std::move(rowTextColor);
    if (rowCount() > 0)
        emit dataChanged(index(0, 0), index(rowCount() - 1, columnCount() - 1), {Qt::ForegroundRole});
}

int DatasetModel::rowCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : m_dataset.rowCount();
}

int DatasetModel::columnCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : int(m_columns.size());
}

int DatasetModel::datasetColumn(int column) const
{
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
        if (m_dataset.columnKind(c) == Dataset::Kind::Number) {
            const QVariant v = m_dataset.value(index.row(), c);
            if (v.metaType() == QMetaType::fromType<Decimal>())
                return v.value<Decimal>().toString(u',');
        }
        return m_dataset.text(index.row(), c);
    }
    case Qt::TextAlignmentRole:
        return QVariant::fromValue(m_columns[index.column()].alignment);
    case Qt::BackgroundRole:
    case Qt::ForegroundRole: {
        const RowColor& rowColor = role == Qt::BackgroundRole ? m_rowColor : m_rowTextColor;
        if (rowColor) {
            const QColor color = rowColor(m_dataset, index.row());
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
    if (orientation != Qt::Horizontal || section < 0 || section >= columnCount())
        return QAbstractTableModel::headerData(section, orientation, role);
    switch (role) {
    case Qt::DisplayRole:
        return m_columns[section].title;
    case Qt::TextAlignmentRole:
        return QVariant::fromValue(Qt::Alignment(Qt::AlignCenter));
    case Qt::FontRole: {
        QFont bold;
        bold.setBold(true);
        return bold;
    }
    default:
        return {};
    }
}
