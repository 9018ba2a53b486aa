#include "CurrentProductionScreen.h"

#include "DataModule.h"
#include "Interaction.h"
#include "ProductReserveScreen.h"

namespace {

std::unique_ptr<Dataset> products(DataModule& dm)
{
    return std::make_unique<Dataset>(
        dm.connection, u"app_spec"_qs,
        u"SELECT sum(as1.cnt-as1.done) as cnt_done, sum(as1.cnt) as sum_all, sum(as1.done) as done, as1.id_ii, ii.marka "
        "ii_s_caption, m.s_identification as msm_s_caption, ii2.marka as gds_s_caption, sum(ii.massa*as1.cnt) as "
        "gds_need, coalesce((select sum(s.count) from stk_stocks.stock s where s.id_ii = sp.id_gds), 0) as stk_gds, "
        "as1.id_ral FROM mnf_app.app_spec as1 join mnf_app.app_spec_process sp on sp.id_app_spec = as1.id join "
        "cmn_inventory_items.inventory_items ii on ii.id = as1.id_ii join cmn_msm.msm m on m.id = ii.id_msm left join "
        "cmn_inventory_items.inventory_items ii2 on ii2.id = sp.id_gds group by ii.id, as1.id_ii, ii.marka, "
        "m.s_identification, ii2.marka, sp.id_gds, as1.id_ral order by ii.marka, ii2.marka, as1.id_ral"_qs);
}

std::vector<GridColumn> productColumns()
{
    const auto right = Qt::AlignRight | Qt::AlignVCenter;
    return {{u"ii_s_caption"_qs, u"Продукция"_qs},
            {u"gds_s_caption"_qs, u"ТМЦ"_qs},
            {u"sum_all"_qs, u"Всего"_qs, right},
            {u"done"_qs, u"Готово"_qs, right},
            {u"cnt_done"_qs, u"Сделать"_qs, right},
            {u"msm_s_caption"_qs, u"Ед. изм."_qs, Qt::AlignCenter},
            {u"gds_need"_qs, u"Потребность"_qs, right},
            {u"stk_gds"_qs, u"Склад"_qs, right}};
}

} // namespace

CurrentProductionScreen::CurrentProductionScreen(DataModule& dm, Interaction& interaction, ProductReserveScreen& reserve)
    : GridScreen(products(dm), interaction, u"TForm46"_qs, u"Текущее производство"_qs, productColumns()), m_dm(dm),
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
    Dataset& rows = m_dm.app_spec;
    rows.close();
    rows.setParam(u"ii_id"_qs, dataset().integer(u"id_ii"_qs));
    rows.open();
    interaction().showModal(m_reserve);
    rows.close();
}
