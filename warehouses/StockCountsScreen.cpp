/*
 * Lists the stock counts, newest first, from one query that adds to each count its warehouse's
 * name, a caption for its state and three figures over its lines: how many there are, how many
 * have a nonzero difference, and the sum of their difference values. ListScreen handles searching
 * by warehouse name, sorting by the four listed columns, deleting a header with all its lines, and
 * the header dialog, which is handed this list's dataset. Opening a row passes the dataset,
 * positioned on that count, to StockCountScreen, and then rereads the list.
 */
#include "StockCountsScreen.h"

#include "DataModule.h"
#include "Dataset.h"
#include "DbGrid.h"
#include "Interaction.h"
#include "StockCountEditor.h"
#include "StockCountScreen.h"

namespace {

const QColor Draft(255, 238, 238);

// Each figure is a correlated subquery per count. coalesce makes a count with no lines show a
// difference value of 0 rather than NULL, so its row and the total stay numeric.
std::unique_ptr<Dataset> counts(DataModule& dm)
{
    return std::make_unique<Dataset>(
        dm.connection, u"stock_count"_qs,
        u"select c.id, c.d_date, c.id_department, c.s_note, c.state, d.s_caption as dep_caption, case c.state when 0 then "
        "'Черновик' else 'Проведена' end as state_caption, (select count(*) from stk_stocks.stock_count_line l where "
        "l.id_stock_count = c.id) as lines, (select count(*) from stk_stocks.stock_count_line l where l.id_stock_count "
        "= c.id and l.diff <> 0) as differing, (select coalesce(sum(l.diff_value), 0) from "
        "stk_stocks.stock_count_line l where l.id_stock_count = c.id) as diff_value from stk_stocks.stock_count c join "
        "cmn_department.department d on d.id = c.id_department order by c.d_date desc, c.id desc"_qs);
}

// The last, empty column holds the row's "…" button. The constructor places the button at size() -
// 1, so any new column must go before this one.
std::vector<GridColumn> countColumns()
{
    const auto center = Qt::Alignment(Qt::AlignCenter);
    const auto right = Qt::AlignRight | Qt::AlignVCenter;
    return {{u"d_date"_qs, u"Дата"_qs, center},
            {u"id"_qs, u"№"_qs, center},
            {u"dep_caption"_qs, u"Склад"_qs},
            {u"lines"_qs, u"Строк"_qs, center},
            {u"differing"_qs, u"Расхождений"_qs, center},
            {u"diff_value"_qs, u"Сумма расхождений"_qs, right},
            {u"state_caption"_qs, u"Состояние"_qs, center},
            {u"s_note"_qs, u"Примечание"_qs},
            {QString(), QString()}};
}

}   // namespace

StockCountsScreen::StockCountsScreen(DataModule& dm, Interaction& interaction, StockCountEditor& header,
                                     StockCountScreen& count)
    : ListScreen(counts(dm), interaction,
                 {.objectName = u"StockCounts"_qs,
                  .caption = u"Инвентаризации"_qs,
                  .columns = countColumns(),
                  .searchField = u"dep_caption"_qs,
                  .deletedTable = u"stk_stocks.stock_count"_qs,
                  .deleteQuestion = u"Удалить инвентаризацию со всеми строками?"_qs,
                  .titleSorts = {{u"d_date"_qs, {u"d_date"_qs, u"d_date DESC"_qs}},
                                 {u"id"_qs, {u"id"_qs, u"id DESC"_qs}},
                                 {u"dep_caption"_qs, {u"dep_caption"_qs, u"dep_caption DESC"_qs}},
                                 {u"diff_value"_qs, {u"diff_value"_qs, u"diff_value DESC"_qs}}}},
                 &header),
      m_count(count)
{
    header.setList(&dataset());
    grid()->datasetModel()->setRowColor([](const Dataset& ds, int row) {
        // Only state 0 is painted, which is the state the query captions 'Черновик'. Every other
        // state gets a default-constructed QColor.
        return ds.text(row, ds.columnIndex(u"state"_qs)) == u"0"_qs ? Draft : QColor();
    });
    // countColumns() is rebuilt here only to find its size: 9 columns give index 8, the empty last
    // one.
    addRowButton(int(countColumns().size()) - 1, [this] { openCount(); });
    offerRowHistory(u"stk_stocks.stock_count"_qs);
    showTotals({u"diff_value"_qs});
    finishLayout(QSize(900, 480));
}

void StockCountsScreen::open()
{
    prepareBrowse();
    showList();
}

void StockCountsScreen::activateRow()
{
    openCount();
}

// An empty list has no current count to open, so nothing happens.
void StockCountsScreen::openCount()
{
    if (dataset().isEmpty())
        return;
    // The reopen runs inside keepingRow, so whatever that does to keep the row spans the reread.
    // The reread picks up any line counts, differences or state changed inside the count screen.
    keepingRow([this] {
        m_count.openCount(dataset());
        dataset().reopen();
    });
}
