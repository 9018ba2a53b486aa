#include "PurchaseRequirementScreen.h"

#include "DataModule.h"
#include "DbGrid.h"
#include "Interaction.h"

namespace {

// A row still to be finished needs its material less what its first operation
// has taken out of stock already; a finished row needs nothing more.
std::unique_ptr<Dataset> requirement(DataModule& dm)
{
    return std::make_unique<Dataset>(
        dm.connection, u"gds_needed"_qs,
        u"select sum(need.gds) as all_gds_need, sum(need.gds) - coalesce(held.cnt, 0) as gds_need, ii2.marka, "
        "need.id_gds, coalesce(held.cnt, 0) as gds_stk from (select coalesce(sp.id_gds, as2.id_gds) as id_gds, case "
        "when as2.state < 3 then as2.cnt * ii.massa - coalesce((select sum(s.f_gds_qty_use) from accounts_dep.smena s "
        "where s.id_doc_item = as2.id), 0) else 0 end as gds from mnf_app.app_spec as2 join "
        "cmn_inventory_items.inventory_items ii on ii.id = as2.id_ii left join mnf_app.app_spec_process sp on "
        "sp.id_app_spec = as2.id) need join cmn_inventory_items.inventory_items ii2 on ii2.id = need.id_gds and "
        "ii2.id_type = 0 left join (select s.id_ii, sum(s.count) as cnt from stk_stocks.stock s group by s.id_ii) held "
        "on held.id_ii = need.id_gds group by ii2.marka, need.id_gds, held.cnt order by ii2.marka"_qs);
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

} // namespace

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
    dataset().open();
    interaction().showModal(*this);
    dataset().close();
}
