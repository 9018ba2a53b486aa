/*
 * Shows the stock rows with a positive count in departments of type 0 or 1. Each row carries its
 * balance after reserves and its cost columns: total, materials and labour. The Приход button
 * opens the receipts list and reloads the stock once open returns, keeping the current row. The
 * list is searched by item name and totals its count, reserve and balance.
 */
#include "FinishedGoodsStockScreen.h"

#include "DataModule.h"
#include "Dataset.h"
#include "FinishedGoodsReceiptsScreen.h"
#include "Interaction.h"

#include <QPushButton>

namespace {

std::unique_ptr<Dataset> stock(DataModule& dm)
{
    return std::make_unique<Dataset>(
        dm.connection, u"stock"_qs,
        u"select s.*, (s.count - s.reserve) as balance, ii.marka as ii_caption, d.s_caption d_caption from "
        "stk_stocks.stock s, cmn_inventory_items.inventory_items ii, cmn_department.department d where s.id_ii = ii.id "
        "and s.id_stock =d.id and s.count>0 and (d.\"type\" =0 or d.\"type\" =1)"_qs);
}

std::vector<GridColumn> stockColumns()
{
    const auto right = Qt::AlignRight | Qt::AlignVCenter;
    return {{u"ii_caption"_qs, u"Продукция"_qs},   {u"d_caption"_qs, u"Склад"_qs},
            {u"count"_qs, u"Кол-во"_qs, right},    {u"reserve"_qs, u"Резерв"_qs, right},
            {u"balance"_qs, u"Остаток"_qs, right}, {u"price"_qs, u"Себестоимость"_qs, right},
            {u"gds_price"_qs, u"МТР"_qs, right},   {u"job_price"_qs, u"Работа"_qs, right}};
}

}   // namespace

FinishedGoodsStockScreen::FinishedGoodsStockScreen(DataModule& dm, Interaction& interaction,
                                                   FinishedGoodsReceiptsScreen& receipts)
    : GridScreen(stock(dm), interaction, u"TForm50"_qs, u"Склад ГП"_qs, stockColumns()), m_receipts(receipts)
{
    QPushButton* in = addBarButton(u"receipts"_qs, u"Приход"_qs, [this] {
        m_receipts.open();
        keepingRow([this] { dataset().reopen(); });   // what was posted meanwhile
    });
    // Enter opens the receipts list as the default button.
    in->setDefault(true);
    addBarStretch();
    addSearch(u"ii_caption"_qs, true);
    showTotals({u"count"_qs, u"reserve"_qs, u"balance"_qs});
    offerRowHistory(u"stk_stocks.stock"_qs);
    followRowsById(u"stk_stocks.stock"_qs);
    finishLayout(QSize(900, 520));
}

void FinishedGoodsStockScreen::open()
{
    showList();
}
