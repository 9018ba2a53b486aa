/*
 * A read-only table over a DatasetModel whose selected row and the dataset's current row follow
 * each other in both directions. setDatasetModel routes the dataset's currentRowChanged into
 * showCurrentRow and the selection model's currentRowChanged back into Dataset::setCurrentRow.
 * Each of these returns early when nothing changes, so the two signals do not echo forever. On
 * every model reset, fitColumns sizes columns to their contents and shareSpareRoom gives the
 * leftover viewport width to the widest text column. This stops once a width is dragged by hand,
 * which the header event filter detects together with the m_fitting flag. A reset that comes while
 * the grid is hidden waits for showEvent.
 */
#include "DbGrid.h"

#include "Dataset.h"

#include <QApplication>
#include <QGuiApplication>

#include <QHeaderView>
#include <QItemSelectionModel>
#include <QMouseEvent>
#include <QPainter>
#include <QStyledItemDelegate>
#include <algorithm>

namespace {

// Draws a "…" push button at the left of each cell of its column and turns a mouse release on that
// button into the grid's ellipsisClicked signal.
class EllipsisDelegate : public QStyledItemDelegate {
public:
    // The grid is the QObject parent, so it deletes the delegate; the pointer is kept only to emit
    // the grid's signal.
    EllipsisDelegate(DbGrid* grid) : QStyledItemDelegate(grid), m_grid(grid) {}

    // A box one pixel inside the cell, as high as the cell less two and four pixels wider than
    // high. For a 22-pixel cell at x=100 it is 24 by 20 from x=101, so its right() is 124 and the
    // text starts at 127.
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
        // Without the text, the style paints only the background and selection, so no text lies
        // under the button.
        ground.text.clear();
        QApplication::style()->drawControl(QStyle::CE_ItemViewItem, &ground, painter, option.widget);
        QStyleOptionViewItem text = option;
        // The text is painted by the base delegate in the part of the cell right of the button,
        // three pixels clear of it.
        text.rect.setLeft(buttonRect(option.rect).right() + 3);
        QStyledItemDelegate::paint(painter, text, index);
        QStyleOptionButton button;
        button.rect = buttonRect(option.rect);
        button.text = QStringLiteral("…");
        button.state = QStyle::State_Enabled | QStyle::State_Raised;
        // The button is painted last so it lies over the cell; it always looks raised because it
        // is never drawn pressed.
        QApplication::style()->drawControl(QStyle::CE_PushButton, &button, painter);
    }

    bool editorEvent(QEvent* event, QAbstractItemModel* model, const QStyleOptionViewItem& option,
                     const QModelIndex& index) override
    {
        // Only a release inside the button is taken; any other event, and a release elsewhere in
        // the cell, goes to the base delegate as usual.
        if (event->type() == QEvent::MouseButtonRelease
            && buttonRect(option.rect).contains(static_cast<QMouseEvent*>(event)->position().toPoint())) {
            emit m_grid->ellipsisClicked(index.row());
            // True marks the release as handled by the delegate.
            return true;
        }
        return QStyledItemDelegate::editorEvent(event, model, option, index);
    }

private:
    DbGrid* m_grid;
};

}   // namespace

DbGrid::DbGrid(QWidget* parent) : QTableView(parent)
{
    // One whole row at a time is selected, and no cell ever opens an editor.
    setSelectionBehavior(QAbstractItemView::SelectRows);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    // Tab leaves the grid for the next field or button (the arrows move between
    // rows), and a grid with the keyboard shows it by its frame.
    setTabKeyNavigation(false);
    // Only this widget's own frame is styled, in the palette's highlight colour while it has
    // focus.
    setStyleSheet(u"DbGrid:focus { border: 2px solid palette(highlight); }"_qs);
    setAlternatingRowColors(false);
    // Row height is the font's line height plus six pixels, and the row-number header is hidden.
    verticalHeader()->setDefaultSectionSize(fontMetrics().height() + 6);
    verticalHeader()->setVisible(false);
    horizontalHeader()->setHighlightSections(false);
    horizontalHeader()->setSectionsClickable(true);
    horizontalHeader()->setStretchLastSection(false);
    horizontalHeader()->setSortIndicatorShown(false);
    // A width the person drags stays; the header's own resizing does not count.
    horizontalHeader()->viewport()->installEventFilter(this);
    // A resize counts as the person's only while a button is held on the header and the grid is
    // not setting widths itself. A resize from resizeColumnToContents in fitColumns happens with
    // m_fitting set, so it is ignored.
    connect(horizontalHeader(), &QHeaderView::sectionResized, this, [this] {
        if (!m_fitting && m_dragging)
            m_widthsSetByPerson = true;
    });
    connect(horizontalHeader(), &QHeaderView::sectionClicked, this, [this](int section) {
        // The section is checked against the model's column list before indexing, and nothing is
        // emitted while there is no model.
        if (m_model && section >= 0 && section < int(m_model->columns().size()))
            emit titleClicked(m_model->columns()[section].field);
    });
}

void DbGrid::setDatasetModel(DatasetModel* model)
{
    // Setting the same model again does nothing, so its signals are not connected twice.
    if (model == m_model)
        return;
    if (m_model)
        disconnect(m_follow);
    m_model = model;
    // The grid becomes the model's parent, so the model lives as long as the grid.
    model->setParent(this);
    QItemSelectionModel* previous = selectionModel();
    setModel(model);
    // setModel creates a new selection model and does not delete the previous one, so it is
    // deleted here.
    delete previous;
    Dataset& dataset = model->dataset();
    m_follow = connect(&dataset, &Dataset::currentRowChanged, this, &DbGrid::showCurrentRow);
    // Each model gets its reset handler once, even when the grid switches back to it. The handler
    // ignores resets of a model that is no longer shown.
    if (!m_known.contains(model)) {
        m_known.insert(model);
        connect(model, &QAbstractItemModel::modelReset, this, [this, model] {
            if (m_model != model)
                return;
            // A hidden grid (its dataset is shared with the screen in front)
            // catches up when it is shown, not at every opening.
            if (!isVisible()) {
                m_refreshWhenShown = true;
                return;
            }
            fitColumns();
            showSortOrder();
            showCurrentRow(model->dataset().currentRow());
        });
    }
    // A new selection model exists after every setModel, so this link is made once per selection
    // model.
    connect(selectionModel(), &QItemSelectionModel::currentRowChanged, this, [this](const QModelIndex& current) {
        if (m_model && current.isValid())
            m_model->dataset().setCurrentRow(current.row());
    });
    // The new model is laid out and its current row shown at once, not only at its next reset.
    fitColumns();
    showSortOrder();
    showCurrentRow(dataset.currentRow());
    emit datasetModelChanged();
}

void DbGrid::showEvent(QShowEvent* event)
{
    QTableView::showEvent(event);
    // Catches up with a reset that came while the grid was hidden, in the same order as the reset
    // handler.
    if (m_refreshWhenShown && m_model) {
        m_refreshWhenShown = false;
        fitColumns();
        showSortOrder();
        showCurrentRow(m_model->dataset().currentRow());
    }
}

void DbGrid::fitColumns()
{
    // With no rows there is nothing to measure, so the widths stay as they were. Widths the person
    // set are never replaced. A model must be set before this is called.
    if (m_widthsSetByPerson || m_model->rowCount() == 0)
        return;
    m_fitting = true;
    // Only up to 200 rows are measured for a column's width, which bounds the cost on a long list.
    horizontalHeader()->setResizeContentsPrecision(200);
    m_fittedWidths.assign(m_model->columnCount(), 0);
    for (int column = 0; column < m_model->columnCount(); ++column) {
        // A column has its own delegate only through setEllipsisColumn, so this marks a button
        // column.
        const bool buttons = itemDelegateForColumn(column) != nullptr;
        if (buttons && m_model->columns()[column].field.isEmpty()) {
            m_fittedWidths[column] = columnWidth(column);   // a column of buttons only keeps its width
            continue;
        }
        resizeColumnToContents(column);
        // Text beside a button needs the button's room too.
        m_fittedWidths[column] = std::min(columnWidth(column) + 12 + (buttons ? 28 : 0), 420);
        setColumnWidth(column, m_fittedWidths[column]);
    }
    m_fitting = false;
    // shareSpareRoom starts from the fitted widths just stored, not from the columns' current
    // widths.
    shareSpareRoom();
}

void DbGrid::shareSpareRoom()
{
    // The fitted widths must match the current column count, which holds only after fitColumns has
    // run for this model.
    if (m_widthsSetByPerson || !m_model || int(m_fittedWidths.size()) != m_model->columnCount())
        return;
    const Dataset& ds = m_model->dataset();
    int total = 0, widest = -1;
    for (int column = 0; column < int(m_fittedWidths.size()); ++column) {
        total += m_fittedWidths[column];
        // Grid columns are matched to dataset columns by field; a field the dataset lacks gives a
        // negative index and is skipped.
        const int c = ds.columnIndex(m_model->columns()[column].field);
        // The strict comparison keeps the leftmost column when two text columns have the same
        // fitted width.
        if (c >= 0 && ds.columnKind(c) == Dataset::Kind::Text
            && (widest < 0 || m_fittedWidths[column] > m_fittedWidths[widest]))
            widest = column;
    }
    if (widest < 0)
        return;
    m_fitting = true;
    // With fitted widths of 100, 200 and 150 and a 600-pixel viewport, the widest text column gets
    // 150 more pixels. In a narrower viewport it gets nothing, so shrinking the grid returns it to
    // its fitted width.
    setColumnWidth(widest, m_fittedWidths[widest] + std::max(0, viewport()->width() - total));
    m_fitting = false;
}

bool DbGrid::eventFilter(QObject* watched, QEvent* event)
{
    // Any press or release on the header viewport sets or clears the drag flag that the
    // sectionResized handler reads.
    if (event->type() == QEvent::MouseButtonPress)
        m_dragging = true;
    else if (event->type() == QEvent::MouseButtonRelease)
        m_dragging = false;
    // The event is never consumed here; it goes on to the header as usual.
    return QTableView::eventFilter(watched, event);
}

QByteArray DbGrid::widthState() const
{
    // The header's saved state carries its section sizes in a form only restoreWidths reads back.
    return horizontalHeader()->saveState();
}

void DbGrid::restoreWidths(const QByteArray& state)
{
    m_fitting = true;
    // restoreState returns false for a state it cannot use, so only a restored layout stops
    // fitColumns from changing widths later.
    m_widthsSetByPerson = horizontalHeader()->restoreState(state);
    m_fitting = false;
}

void DbGrid::resizeEvent(QResizeEvent* event)
{
    QTableView::resizeEvent(event);
    // Spare room is shared again on every resize, so the widest text column follows the window's
    // width.
    shareSpareRoom();
}

void DbGrid::showSortOrder()
{
    // The first key of the dataset's order, when the grid shows that column.
    const QString first = m_model->dataset().sort().section(u',', 0, 0).trimmed();
    // For a sort of "name DESC, id", the first key is "name DESC", so the field is "name" and the
    // order is descending. An empty sort leaves the field empty and hides the indicator.
    const QString field = first.section(u' ', 0, 0);
    const bool descending = first.contains(QStringLiteral("DESC"), Qt::CaseInsensitive);
    for (int column = 0; column < m_model->columnCount(); ++column)
        if (!field.isEmpty() && m_model->columns()[column].field == field) {
            horizontalHeader()->setSortIndicatorShown(true);
            horizontalHeader()->setSortIndicator(column, descending ? Qt::DescendingOrder : Qt::AscendingOrder);
            return;
        }
    // The indicator is hidden when the sort's first field is not among the grid's columns.
    horizontalHeader()->setSortIndicatorShown(false);
}

void DbGrid::showCurrentRow(int row)
{
    if (!m_model || !selectionModel())
        return;
    if (row < 0) {
        // A negative row means the dataset has no current row, so the view drops its current
        // index.
        selectionModel()->clearCurrentIndex();
        return;
    }
    const QModelIndex current = selectionModel()->currentIndex();
    // Returning when the row already matches stops the loop between the two currentRowChanged
    // links.
    if (current.isValid() && current.row() == row)
        return;
    // The view keeps its current column when it moves to another row, and starts in the first
    // column when it has none.
    const int column = current.isValid() ? current.column() : 0;
    selectionModel()->setCurrentIndex(m_model->index(row, column),
                                      QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    // A hidden grid scrolls when it is shown (the view remembers its current
    // row for then): scrolling now would lay out the rows of a view nobody
    // sees, at every opening of its list.
    if (isVisible())
        scrollTo(m_model->index(row, column));
}

void DbGrid::setEllipsisColumn(int column)
{
    // A column with a delegate is also what fitColumns treats as a button column.
    setItemDelegateForColumn(column, new EllipsisDelegate(this));
}
