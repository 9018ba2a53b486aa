/*
 * Lists the finished-goods receipt orders whose department is of type 0 or 1, newest id first, and
 * opens each one in the receipt screen passed in. Adding runs the new-receipt editor modally, and
 * deleting goes through deleteCurrentHeader. The list is reopened after the editor or the receipt
 * screen returns, so new or changed receipts show.
 */
#include "FinishedGoodsReceiptsScreen.h"

#include "DataModule.h"
#include "Dataset.h"
#include "FinishedGoodsReceiptScreen.h"
#include "Interaction.h"
#include "NewFinishedGoodsReceiptEditor.h"
#include "RowActions.h"
#include "Warehouses.h"

#include <QPushButton>

namespace {

std::unique_ptr<Dataset> receipts(DataModule& dm)
{
    return std::make_unique<Dataset>(
        dm.connection, u"stock_in"_qs,
        u"select si.*, d.s_caption as dep_caption, d1.s_caption as jp_caption from stk_stocks.stock_in si, "
        "cmn_department.department d, cmn_department.department d1 where si.id_department = d.id and si.id_jur_pers = "
        "d1.id and (d.\"type\" =0 or d.\"type\" =1) order by si.id DESC"_qs);
}

std::vector<GridColumn> receiptColumns()
{
    const auto center = Qt::Alignment(Qt::AlignCenter);
    return {{u"date_in"_qs, u"Дата"_qs, center},
            {u"id"_qs, u"№ ордера"_qs, center},
            {u"jp_caption"_qs, u"Подразделение"_qs},
            {u"dep_caption"_qs, u"Склад"_qs},
            {QString(), QString()}};
}

}   // namespace

FinishedGoodsReceiptsScreen::FinishedGoodsReceiptsScreen(DataModule& dm, Interaction& interaction,
                                                         NewFinishedGoodsReceiptEditor& newReceipt,
                                                         FinishedGoodsReceiptScreen& receipt)
    : GridScreen(receipts(dm), interaction, u"TForm51"_qs, u"Приход ГП"_qs, receiptColumns()), m_dm(dm),
      m_newReceipt(newReceipt), m_receipt(receipt)
{
    setCreateButton(addBarButton(u"add"_qs, u"Добавить"_qs, [this] { this->add(); }));
    addBarButton(u"delete"_qs, u"Удалить"_qs, [this] {
        deleteCurrentHeader(this->interaction(), this, m_dm.connection, dataset(), ReceiptOrder, u"Удалить заявку?"_qs);
    });
    addBarStretch();
    // The index is taken from the column list: with five columns the button sits in column 4.
    addRowButton(int(receiptColumns().size()) - 1, [this] { activateRow(); });
    offerRowHistory(u"stk_stocks.stock_in"_qs);
    finishLayout(QSize(720, 480));
}

void FinishedGoodsReceiptsScreen::open()
{
    showList();
}

void FinishedGoodsReceiptsScreen::add()
{
    m_newReceipt.prepareAdd();
    interaction().showModal(m_newReceipt);
    m_newReceipt.closeLookups();
    // Reopened whether or not a receipt was added, so even a cancelled add reloads the list.
    dataset().reopen();
}

void FinishedGoodsReceiptsScreen::activateRow()
{
    if (dataset().isEmpty())
        return;
    m_receipt.openReceipt(dataset());
    // Keeps the same receipt current while reloading, since the receipt screen may have posted
    // lines to it.
    keepingRow([this] { dataset().reopen(); });
}
