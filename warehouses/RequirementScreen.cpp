#include "RequirementScreen.h"

#include "DataModule.h"
#include "Dataset.h"
#include "Interaction.h"
#include "IssuingWarehouseDialog.h"
#include "Warehouses.h"

#include <QPushButton>

namespace {

std::vector<GridColumn> lineColumns()
{
    const auto right = Qt::AlignRight | Qt::AlignVCenter;
    const auto center = Qt::Alignment(Qt::AlignCenter);
    return {{u"marka"_qs, u"Марка"_qs},
            {u"s_caption"_qs, u"Склад отгрузки"_qs},
            {u"cnt_gds"_qs, u"Количество"_qs, right},
            {u"msm_caption"_qs, u"Ед. изм."_qs, center},
            {u"d_datetime"_qs, u"Дата"_qs, center},
            {u"id_app_doc"_qs, u"Заявка"_qs, center},
            {u"id_app_spec"_qs, u"Стр. спец."_qs, center},
            {u"yesno"_qs, u"Отпущено"_qs, center}};
}

}   // namespace

namespace {

// The storekeeper's issue lines: every line not yet issued, whatever its age,
// and the lines written in the last 30 days (issued or not), so that the list
// does not grow with the years (indexes spec_out_to_issue, spec_out_d_datetime).
// Each line's order row is read by its key (kept apart by "offset 0"): a join
// would read every order row ever entered once the list is a few hundred lines.
const QString IssueLines = uR"(
    select ii.marka, ii.id as ii_id, ii.id_nom, d.s_caption, id_stock_out, cnt_gds, d_datetime, so.accept, so.id,
           so.id_app_doc, m.s_identification as msm_caption, as2.id_ral,
           case when so.accept then 'Да' else 'Нет' end as yesno, id_app_spec, ii.ral_cons, so.price,
           so.price * so.cnt_gds::t_money as all_price_gds
    from stk_stocks.spec_out so, cmn_inventory_items.inventory_items ii, cmn_msm.msm m,
         cmn_department.department d,
         lateral (select as2.id_ral from mnf_app.app_spec as2 where as2.id = so.id_app_spec offset 0) as2
    where ii.id = so.id_gds and ii.id_msm = m.id and d.id = so.id_stock_out
          and (not so.accept or so.d_datetime >= current_date - 30)
    order by id_app_doc desc, so.id_app_spec asc, ii.marka asc)"_qs;

}   // namespace

RequirementScreen::RequirementScreen(DataModule& dm, Interaction& interaction, IssuingWarehouseDialog& warehouses)
    : GridScreen(std::make_unique<Dataset>(dm.connection, u"spec_out"_qs, IssueLines), interaction, u"TForm47"_qs,
                 u"Потребность ТМЦ"_qs, lineColumns()),
      m_dm(dm), m_warehouses(warehouses)
{
    QPushButton* issue = addBarButton(u"issue"_qs, u"Отгрузить"_qs, [this] { activateRow(); });
    issue->setDefault(true);
    addBarStretch();
    addRowButton(1, [this] { chooseWarehouse(); });
    offerRowHistory(u"stk_stocks.spec_out"_qs);
    finishLayout(QSize(1000, 520));
}

void RequirementScreen::open()
{
    showList();
}

void RequirementScreen::chooseWarehouse()
{
    if (dataset().isEmpty() || dataset().boolean(u"accept"_qs))
        return;
    m_warehouses.prepareFor(dataset().integer(u"id"_qs), dataset().integer(u"ii_id"_qs));
    const int chosen = interaction().showModal(m_warehouses);
    m_warehouses.closeList();
    if (chosen == QDialog::Accepted)
        keepingRow([this] { dataset().reopen(); });
}

void RequirementScreen::activateRow()
{
    if (dataset().isEmpty() || dataset().boolean(u"accept"_qs))
        return;
    bool issued = false;
    const QString line = quantityOf(dataset());
    const QString warehouse = dataset().text(u"s_caption"_qs).trimmed();
    keepingRow([&] {
        issued = issueRow(m_dm, dataset().integer(u"id"_qs));
        if (issued)
            dataset().reopen();
    });
    // The paint goes out with its row's material line.
    if (!issued)
        interaction().warning(this, QString::fromUtf8(PaintIssuedWithMaterial), u"Внимание"_qs);
    else
        interaction().inform(this, u"Выдано со склада «%1»: %2."_qs.arg(warehouse, line), u"Выдача"_qs);
}
