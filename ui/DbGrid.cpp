#include "DbGrid.h"

#include "Dataset.h"

#include <QHeaderView>
#include <QItemSelectionModel>

DbGrid::DbGrid(QWidget* parent) : QTableView(parent)
{
    setSelectionBehavior(QAbstractItemView::SelectRows);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setAlternatingRowColors(false);
    verticalHeader()->setDefaultSectionSize(fontMetrics().height() + 6);
    verticalHeader()->setVisible(false);
    horizontalHeader()->setHighlightSections(false);
    horizontalHeader()->setSectionsClickable(true);
    connect(horizontalHeader(), &QHeaderView::sectionClicked, this, [this](int section) {
        if (m_model && section >= 0 && section < int(m_model->columns().size()))
            emit titleClicked(m_model->columns()[section].field);
    });
}

void DbGrid::setDatasetModel(DatasetModel* model)
{
    if (m_model)
        disconnect(m_follow);
    m_model = model;
    model->setParent(this);
    setModel(model);
    Dataset& dataset = model->dataset();
    m_follow = connect(&dataset, &Dataset::currentRowChanged, this, &DbGrid::showCurrentRow);
    connect(model, &QAbstractItemModel::modelReset, this, [this] {
        if (m_model)
            showCurrentRow(m_model->dataset().currentRow());
    });
    connect(selectionModel(), &QItemSelectionModel::currentRowChanged, this,
            [this](const QModelIndex& current) {
                if (m_model && current.isValid())
                    m_model->dataset().setCurrentRow(current.row());
            });
    showCurrentRow(dataset.currentRow());
}

void DbGrid::showCurrentRow(int row)
{
    if (!m_model || !selectionModel())
        return;
    if (row < 0) {
        selectionModel()->clearCurrentIndex();
        return;
    }
    const QModelIndex current = selectionModel()->currentIndex();
    if (current.isValid() && current.row() == row)
        return;
    const int column = current.isValid() ? current.column() : 0;
    selectionModel()->setCurrentIndex(m_model->index(row, column),
                                      QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    scrollTo(m_model->index(row, column));
}
