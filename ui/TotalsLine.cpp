/*
 * A label under a DbGrid showing "Итого —" followed by the model's totalsText. It is recomputed on
 * model resets, inserted rows, layout and data changes, and the end of a dataset read. The
 * connections are kept in m_following and moved whenever the grid takes another model. While the
 * label is hidden the work is put off until it is shown.
 */
#include "TotalsLine.h"

#include "Dataset.h"
#include "DbGrid.h"

TotalsLine::TotalsLine(DbGrid& grid, QWidget* parent) : QLabel(parent), m_grid(grid)
{
    setObjectName(u"totals"_qs);
    setTextInteractionFlags(Qt::TextSelectableByMouse);
    connect(&grid, &DbGrid::datasetModelChanged, this, &TotalsLine::follow);
    follow();
}

void TotalsLine::follow()
{
    // Drops the old model's connections first, so a model left behind no longer triggers
    // refreshes.
    for (const auto& connection : std::as_const(m_following))
        disconnect(connection);
    m_following.clear();
    if (DatasetModel* model = m_grid.datasetModel()) {
        m_following << connect(model, &QAbstractItemModel::modelReset, this, &TotalsLine::refresh);
        m_following << connect(model, &QAbstractItemModel::rowsInserted, this, &TotalsLine::refresh);
        m_following << connect(model, &QAbstractItemModel::layoutChanged, this, &TotalsLine::refresh);
        m_following << connect(model, &QAbstractItemModel::dataChanged, this, &TotalsLine::refresh);
        m_following << connect(&model->dataset(), &Dataset::readFinished, this, &TotalsLine::refresh);
    }
    refresh();
}

void TotalsLine::showEvent(QShowEvent* event)
{
    QLabel::showEvent(event);
    if (m_stale)
        refresh();
}

void TotalsLine::refresh()
{
    // A screen not shown sums nothing: its totals are made when it is.
    m_stale = !isVisible();
    // This is also true during construction, before the first show, so the first show computes the
    // totals.
    if (m_stale)
        return;
    const DatasetModel* model = m_grid.datasetModel();
    // A part of the list is not summed as if it were the whole.
    if (model && model->dataset().isReading())
        setText(u"Итого —   список ещё читается…"_qs);
    else
        setText(model ? u"Итого —   "_qs + model->totalsText() : QString());
}
