/*
 * Lists the raw-material receipt orders from the data module's stock_in dataset. An order whose
 * cnt_accept is above 0 is tinted. The dataset is opened only while the screen is shown modally
 * and is closed afterwards. A double click or the row button sets Tag to 1 on the lines screen and
 * opens the current order's id there. Deleting goes through deleteCurrentHeader with the
 * ReceiptOrder guard, which refuses an order that has accepted lines.
 */
#include "TForm37.h"

#include "DataModule6.h"
#include "DbGrid.h"
#include "Interaction.h"
#include "RowActions.h"
#include "SearchField.h"
#include "TForm38.h"
#include "TForm39.h"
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

} // namespace

TForm37::TForm37(TDataModule6& dm, Interaction& interaction, TForm39& header, TForm38& lines)
    : ListScreen(dm.stock_in, dm.cmd_all, interaction,
                 {.objectName = u"TForm37"_qs,
                  .caption = u"Приходные ордера (37)"_qs,
                  .columns = receiptColumns(),
                  .searchField = u"jp_caption"_qs,
                  .titleSorts = {{u"date_in"_qs, {u"date_in, id ASC"_qs, u"date_in DESC, id ASC"_qs}},
                                 {u"id"_qs, {u"id ASC"_qs, u"id DESC"_qs}},
                                 {u"id_accomp_doc"_qs, {u"id_accomp_doc  ASC, date_in DESC"_qs, u"id_accomp_doc, date_in DESC"_qs}},
                                 {u"jp_caption"_qs, {u"jp_caption ASC, date_in DESC"_qs, u"jp_caption, date_in DESC"_qs}},
                                 {u"dep_caption"_qs, {u"dep_caption ASC, date_in DESC"_qs, u"dep_caption, date_in DESC"_qs}}},
                  .ownDelete = true},
                 &header),
      m_dm(dm), m_lines(lines)
{
    searchField()->hide();
    addBarStretch();
    grid()->datasetModel()->setRowColor([](const Dataset& ds, int row) {
        // An empty or non-numeric cnt_accept reads as 0, so the row is left uncoloured.
        return ds.text(row, ds.columnIndex(u"cnt_accept"_qs)).toLongLong() > 0 ? NotInStock : QColor();
    });
    // The button goes into the last, empty column.
    addRowButton(int(receiptColumns().size()) - 1, [this] { openLines(); });
    finishLayout(QSize(820, 480));
}

void TForm37::open()
{
    prepareBrowse();
    // The sort is set after the open. The dataset stays open only while the modal is up and is
    // closed once it returns.
    dataset().open();
    dataset().setSort(u"date_in DESC"_qs);
    interaction().showModal(*this);
    dataset().close();
}

void TForm37::activateRow()
{
    openLines();
}

void TForm37::openLines()
{
    // With no orders there is no id to open.
    if (dataset().isEmpty())
        return;
    m_lines.Tag = 1;
    m_lines.openReceipt(dataset().integer(u"id"_qs));
}

void TForm37::deleteCurrent()
{
    // ReceiptOrder, defined in Warehouses.cpp, counts the order's lines that have accept=true. It
    // refuses when there are any; otherwise it deletes through erp_delete.
    deleteCurrentHeader(interaction(), this, m_dm.ADO_DB, dataset(), ReceiptOrder,
                        u"Удалить ордер (будут удалены все строки спецификации)?"_qs);
}
