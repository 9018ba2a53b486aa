#include "CurrentProductionScreen.h"

#include "DataModule.h"
#include "Dataset.h"
#include "Interaction.h"
#include "ProductReserveScreen.h"

namespace {

// Each product with its material and paint: what all its order rows ask for,
// have made and have still to make, and what the warehouses hold of the
// material.  The rows are summed first by what decides their material (item,
// process and material chosen, paint), and the material then found once per
// sum as mnf_app.app_spec_process finds it for a row: a few thousand look-ups,
// not one per order row ever entered.
std::unique_ptr<Dataset> products(DataModule& dm)
{
    return std::make_unique<Dataset>(
        dm.connection, u"app_spec"_qs,
        u"SELECT sum(a.cnt_done) as cnt_done, sum(a.sum_all) as sum_all, sum(a.done) as done, a.id_ii, ii.marka "
        "ii_s_caption, m.s_identification as msm_s_caption, ii2.marka as gds_s_caption, sum(ii.massa*a.sum_all) "
        "as gds_need, coalesce((select sum(s.count) from stk_stocks.stock s where s.id_ii = pt.id_gds), 0) as "
        "stk_gds, a.id_ral FROM (select as1.id_ii, as1.id_proc_tech, as1.id_gds, as1.id_ral, "
        "sum(as1.cnt-as1.done) as cnt_done, sum(as1.cnt) as sum_all, sum(as1.done) as done from mnf_app.app_spec "
        "as1 group by as1.id_ii, as1.id_proc_tech, as1.id_gds, as1.id_ral) a join lateral (select p.id_gds from "
        "mnf_proc_tech.proc_tech p where p.id_inventory_items = a.id_ii order by p.id is distinct from "
        "a.id_proc_tech, p.id_gds is distinct from a.id_gds, p.id limit 1) pt on true join "
        "cmn_inventory_items.inventory_items ii on ii.id = a.id_ii join cmn_msm.msm m on m.id = ii.id_msm left "
        "join cmn_inventory_items.inventory_items ii2 on ii2.id = pt.id_gds group by ii.id, a.id_ii, ii.marka, "
        "m.s_identification, ii2.marka, pt.id_gds, a.id_ral order by ii.marka, ii2.marka, a.id_ral"_qs);
}

std::vector<GridColumn> productColumns()
{
    const auto right = Qt::AlignRight | Qt::AlignVCenter;
    return {{u"ii_s_caption"_qs, u"Продукция"_qs},      {u"gds_s_caption"_qs, u"ТМЦ"_qs},
            {u"sum_all"_qs, u"Всего"_qs, right},        {u"done"_qs, u"Готово"_qs, right},
            {u"cnt_done"_qs, u"Сделать"_qs, right},     {u"msm_s_caption"_qs, u"Ед. изм."_qs, Qt::AlignCenter},
            {u"gds_need"_qs, u"Потребность"_qs, right}, {u"stk_gds"_qs, u"Склад"_qs, right}};
}

}   // namespace

CurrentProductionScreen::CurrentProductionScreen(DataModule& dm, Interaction& interaction,
                                                 ProductReserveScreen& reserve)
    : GridScreen(products(dm), interaction, u"TForm46"_qs, u"Текущее производство"_qs, productColumns()),
      m_reserve(reserve)
{
    addBarStretch();
    finishLayout(QSize(900, 480));
}

void CurrentProductionScreen::open()
{
    showList();
}

void CurrentProductionScreen::activateRow()
{
    if (dataset().isEmpty())
        return;
    if (dataset().decimal(u"stk_gds"_qs).truncated() == 0) {
        interaction().error(this, u"Нет ТМЦ на складе!"_qs);
        return;
    }
    m_reserve.openProduct(dataset().integer(u"id_ii"_qs));
}
