/*
 * Lists the raw-material receipt orders, each with cnt_accept, the number of its lines not yet
 * accepted, which decides the row tint. The header dialog is handed to ListScreen for adding and
 * changing orders. A double click or the last column's row button opens the lines screen, and
 * afterwards the list is reread so the tint follows the lines. open applies an optional row filter
 * only while the screen is shown.
 */
#include "RawReceiptsScreen.h"

#include "DataModule.h"
#include "Dataset.h"
#include "DbGrid.h"
#include "Interaction.h"
#include "RawReceiptHeaderEditor.h"
#include "RawReceiptLinesScreen.h"
#include "RowActions.h"
#include "SearchField.h"
#include "Warehouses.h"

namespace {

const QColor NotInStock(255, 238, 238);

std::vector<GridColumn> receiptColumns()
{
    const auto center = Qt::Alignment(Qt::AlignCenter);
    return {{u"date_in"_qs, u"Дата"_qs, center},
            {u"id"_qs, u"№ ордера"_qs, center},
            {u"id_accomp_doc"_qs, u"№ сопр. док-та"_qs, center},
            {u"jp_caption"_qs, u"Контрагент"_qs},
            {u"dep_caption"_qs, u"Склад"_qs},
            {QString(), QString()}};
}

}   // namespace

namespace {

// The receipts of raw-material warehouses, with the number of their lines not
// yet in stock.
const QString Receipts = uR"(
    select si.*, jp.s_full_caption as jp_caption, d.s_caption as dep_caption,
           (select count(si2.id) from stk_stocks.spec_in si2
            where si2.accept = false and si.id = si2.id_stock_in) as cnt_accept
    from stk_stocks.stock_in si, cmn_contractor.jur_person jp, cmn_department.department d
    where si.id_jur_pers = jp.id and si.id_department = d.id and d."type" = 2
    group by si.id, jp.s_full_caption, d.s_caption)"_qs;

}   // namespace

RawReceiptsScreen::RawReceiptsScreen(DataModule& dm, Interaction& interaction, RawReceiptHeaderEditor& header,
                                     RawReceiptLinesScreen& lines)
    : ListScreen(
        std::make_unique<Dataset>(dm.connection, u"stock_in"_qs, Receipts), interaction,
        {.objectName = u"TForm37"_qs,
         .caption = u"Приходные ордера"_qs,
         .columns = receiptColumns(),
         .searchField = u"jp_caption"_qs,
         .titleSorts = {{u"date_in"_qs, {u"date_in, id ASC"_qs, u"date_in DESC, id ASC"_qs}},
                        {u"id"_qs, {u"id ASC"_qs, u"id DESC"_qs}},
                        {u"id_accomp_doc"_qs,
                         {u"id_accomp_doc  ASC, date_in DESC"_qs, u"id_accomp_doc, date_in DESC"_qs}},
                        {u"jp_caption"_qs, {u"jp_caption ASC, date_in DESC"_qs, u"jp_caption, date_in DESC"_qs}},
                        {u"dep_caption"_qs, {u"dep_caption ASC, date_in DESC"_qs, u"dep_caption, date_in DESC"_qs}}},
         .ownDelete = true},
        &header),
      m_dm(dm), m_lines(lines)
{
    searchField()->hide();
    addBarStretch();
    grid()->datasetModel()->setRowColor([](const Dataset& ds, int row) {
        // cnt_accept arrives as text: "2" gives 2 > 0 and the row is tinted, while "0" gives the
        // default colour.
        return ds.text(row, ds.columnIndex(u"cnt_accept"_qs)).toLongLong() > 0 ? NotInStock : QColor();
    });
    addRowButton(int(receiptColumns().size()) - 1, [this] { openLines(); });
    offerRowHistory(u"stk_stocks.stock_in"_qs);
    finishLayout(QSize(820, 480));
}

void RawReceiptsScreen::open(Dataset::RowFilter keep)
{
    prepareBrowse();
    dataset().open();
    // The sort is set after open, newest date first. The caller's filter is cleared before close,
    // so the next open starts unfiltered unless it passes a filter again.
    dataset().setSort(u"date_in DESC"_qs);
    dataset().setFilter(std::move(keep));
    interaction().showModal(*this);
    dataset().setFilter({});
    dataset().close();
}

void RawReceiptsScreen::activateRow()
{
    openLines();
}

void RawReceiptsScreen::openLines()
{
    if (dataset().isEmpty())
        return;
    // openReceipt reads the order's number and header texts from this dataset's current row.
    m_lines.openReceipt(dataset());
    // The order list shows whether the order still has lines not in stock.
    if (dataset().isOpen())
        keepingRow([this] { dataset().reopen(); });
}

void RawReceiptsScreen::deleteCurrent()
{
    // Deletion goes to deleteCurrentHeader with the connection, this list's dataset and
    // ReceiptOrder; the question warns that the order's lines are deleted along with it.
    deleteCurrentHeader(interaction(), this, m_dm.connection, dataset(), ReceiptOrder,
                        u"Удалить ордер (будут удалены все строки спецификации)?"_qs);
}
