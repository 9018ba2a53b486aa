#include "PurchaseRequirementScreen.h"

#include "DataModule.h"
#include "Dataset.h"
#include "DbGrid.h"
#include "Interaction.h"

#include <QScopeGuard>

namespace {

// The need of the rows still to finish (state below 3), less the material
// their work records took, by material, against what the warehouses hold of
// it.  Every material an order row was ever made of is listed, with need 0
// when no unfinished row needs it; those are found through the distinct
// item, process and material of the rows (index app_spec_made_of, one step
// each), not by reading every row ever entered.
std::unique_ptr<Dataset> requirement(DataModule& dm)
{
    return std::make_unique<Dataset>(
        dm.connection, u"gds_needed"_qs,
        u"with recursive made_of as ((select a.id_ii, coalesce(a.id_proc_tech, -1) as id_proc_tech, "
        "coalesce(a.id_gds, -1) as id_gds from mnf_app.app_spec a where a.id_ii is not null order by 1, 2, 3 limit 1) "
        "union all select n.* from made_of m cross join lateral (select a.id_ii, coalesce(a.id_proc_tech, -1), "
        "coalesce(a.id_gds, -1) from mnf_app.app_spec a where (a.id_ii, coalesce(a.id_proc_tech, -1), "
        "coalesce(a.id_gds, -1)) > (m.id_ii, m.id_proc_tech, m.id_gds) order by 1, 2, 3 limit 1) n) "
        "select need.all_gds_need, need.all_gds_need - coalesce(held.cnt, 0) as gds_need, ii2.marka, need.id_gds, "
        "coalesce(held.cnt, 0) as gds_stk from (select u.id_gds, sum(u.gds) as all_gds_need from (select "
        "n.id_gds, n.gds from stk_purchase.material_need n union all select coalesce(pt.id_gds, nullif(m.id_gds, -1)), 0 "
        "from made_of m left join lateral (select p.id_gds from mnf_proc_tech.proc_tech p where p.id_inventory_items "
        "= m.id_ii order by p.id is distinct from nullif(m.id_proc_tech, -1), p.id_gds is distinct from "
        "nullif(m.id_gds, -1), p.id limit 1) pt on true) u group by u.id_gds) need join "
        "cmn_inventory_items.inventory_items ii2 on ii2.id = need.id_gds and ii2.id_type = 0 left join lateral (select "
        "sum(s.count) as cnt from stk_stocks.stock s where s.id_ii = need.id_gds) held on true order by ii2.marka, "
        "need.id_gds"_qs);
}

std::vector<GridColumn> requirementColumns()
{
    const auto right = Qt::AlignRight | Qt::AlignVCenter;
    return {{u"marka"_qs, u"ТМЦ"_qs},
            {u"all_gds_need"_qs, u"Общая потреб."_qs, right},
            {u"gds_stk"_qs, u"На складах"_qs, right},
            {u"gds_need"_qs, u"Купить"_qs, right}};
}

// -1 held beyond the need, 1 to buy, 0 neither (less than a whole unit either way).
int balance(const Dataset& ds, int row)
{
    const long long whole = ds.value(row, ds.columnIndex(u"gds_need"_qs)).value<Decimal>().truncated();
    return whole > 0 ? 1 : whole < 0 ? -1 : 0;
}

}   // namespace

PurchaseRequirementScreen::PurchaseRequirementScreen(DataModule& dm, Interaction& interaction)
    : GridScreen(requirement(dm), interaction, u"TForm59"_qs, u"Потребность ТМЦ"_qs, requirementColumns())
{
    DatasetModel* model = grid()->datasetModel();
    model->setRowColor([](const Dataset& ds, int row) {
        const int b = balance(ds, row);
        return b > 0 ? QColor(255, 238, 238) : b < 0 ? QColor(238, 255, 238) : QColor();
    });
    model->setRowTextColor([](const Dataset& ds, int row) {
        const int b = balance(ds, row);
        return b > 0 ? QColor(128, 0, 0) : b < 0 ? QColor(0, 128, 0) : QColor();
    });
    addBarStretch();
    addSearch(u"marka"_qs, true);
    finishLayout(QSize(640, 420));
}

void PurchaseRequirementScreen::open()
{
    showList();
}

void PurchaseRequirementScreen::openAt(long long material)
{
    dataset().open();
    const auto close = qScopeGuard([this] { dataset().close(); });
    dataset().locate(u"id_gds"_qs, material);
    interaction().showModal(*this);
}
