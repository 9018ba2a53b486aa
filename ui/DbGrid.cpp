#include "DbGrid.h"

#include "Dataset.h"

#include <QApplication>

#include <algorithm>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QMouseEvent>
#include <QPainter>
#include <QStyledItemDelegate>

namespace {

class EllipsisDelegate : public QStyledItemDelegate {
public:
    EllipsisDelegate(DbGrid* grid) : QStyledItemDelegate(grid), m_grid(grid) {}

    static QRect buttonRect(const QRect& cell)
    {
        const int side = cell.height() - 2;
        return QRect(cell.left() + 1, cell.top() + 1, side + 4, side);
    }

    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override
    {
        // The cell's ground as usual; its text, if any, beside the button.
        QStyleOptionViewItem ground = option;
        initStyleOption(&ground, index);
        ground.text.clear();
        QApplication::style()->drawControl(QStyle::CE_ItemViewItem, &ground, painter, option.widget);
        QStyleOptionViewItem text = option;
        text.rect.setLeft(buttonRect(option.rect).right() + 3);
        QStyledItemDelegate::paint(painter, text, index);
        QStyleOptionButton button;
        button.rect = buttonRect(option.rect);
        button.text = QStringLiteral("…");
        button.state = QStyle::State_Enabled | QStyle::State_Raised;
        QApplication::style()->drawControl(QStyle::CE_PushButton, &button, painter);
    }

    bool editorEvent(QEvent* event, QAbstractItemModel* model, const QStyleOptionViewItem& option,
                     const QModelIndex& index) override
    {
        if (event->type() == QEvent::MouseButtonRelease
            && buttonRect(option.rect).contains(static_cast<QMouseEvent*>(event)->position().toPoint())) {
            emit m_grid->ellipsisClicked(index.row());
            return true;
        }
        return QStyledItemDelegate::editorEvent(event, model, option, index);
    }

private:
    DbGrid* m_grid;
};

} // namespace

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
    horizontalHeader()->setStretchLastSection(true);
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
    QItemSelectionModel* previous = selectionModel();
    setModel(model);
    delete previous;
    Dataset& dataset = model->dataset();
    m_follow = connect(&dataset, &Dataset::currentRowChanged, this, &DbGrid::showCurrentRow);
    if (!m_known.contains(model)) {
        m_known.insert(model);
        connect(model, &QAbstractItemModel::modelReset, this, [this, model] {
            if (m_model != model)
                return;
            fitColumns();
            showCurrentRow(model->dataset().currentRow());
        });
    }
    connect(selectionModel(), &QItemSelectionModel::currentRowChanged, this,
            [this](const QModelIndex& current) {
                if (m_model && current.isValid())
                    m_model->dataset().setCurrentRow(current.row());
            });
    fitColumns();
    showCurrentRow(dataset.currentRow());
}

void DbGrid::fitColumns()
{
    // Once, on the first rows the grid gets: later re-reads keep what the person set.
    if (m_fitted || m_model->rowCount() == 0)
        return;
    m_fitted = true;
    horizontalHeader()->setResizeContentsPrecision(200);
    for (int column = 0; column < m_model->columnCount(); ++column) {
        const bool buttons = itemDelegateForColumn(column) != nullptr;
        if (buttons && m_model->columns()[column].field.isEmpty())
            continue;   // a column of buttons only keeps its width
        resizeColumnToContents(column);
        // Text beside a button needs the button's room too.
        setColumnWidth(column, std::min(columnWidth(column) + 12 + (buttons ? 28 : 0), 420));
    }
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

void DbGrid::setEllipsisColumn(int column)
{
    setItemDelegateForColumn(column, new EllipsisDelegate(this));
}
