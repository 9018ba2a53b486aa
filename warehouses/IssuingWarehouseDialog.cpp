/*
 * A dialog that picks the warehouse an issue line is shipped from. prepareFor must be called
 * before showing it: it points the stk_id query at the line and its item and reloads the combo.
 * Выбрать records the pick through chooseIssuingWarehouse and accepts, while Выход rejects with
 * nothing recorded.
 */
#include "IssuingWarehouseDialog.h"

#include "DataModule.h"
#include "Interaction.h"
#include "LookupCombo.h"
#include "ScreenSetup.h"
#include "Warehouses.h"

#include <QFormLayout>
#include <QHBoxLayout>
#include <QPushButton>
#include <QVBoxLayout>

// A stock row's free amount adds back what this line itself reserved there: 20 counted and 8
// reserved, 5 of them by this line, gives 20 − 8 + 5 = 17.
IssuingWarehouseDialog::IssuingWarehouseDialog(DataModule& dm, Interaction& interaction)
    : m_dm(dm), m_interaction(interaction),
      // Each warehouse with what it holds free of other rows' reserves: the
      // line's own reserve counts as free where it sits.
      stk_id(dm.connection, u"stk_id"_qs,
             u"SELECT d.id, d.s_caption, f.cnt, s.id_ii, ii.marka as ii_s_caption, m.s_identification as "
             "msm_s_caption, format('%s - %s - %s %s'::text,d.s_caption, ii.marka, f.cnt, m.s_identification) AS "
             "s_full_caption FROM cmn_department.department d, cmn_inventory_items.inventory_items ii, cmn_msm.msm m, "
             "stk_stocks.stock s cross join lateral (select s.count - s.reserve + coalesce((select so.cnt_gds from "
             "stk_stocks.spec_out so where so.id = :id_line and so.id_reserve = s.id), 0) as cnt) f where s.id_ii = "
             "ii.id and m.id = ii.id_msm and d.id = s.id_stock and ii.id=:id_ii"_qs)
{
    setupScreen(*this, u"TForm57"_qs, u"Выбор склада отгрузки"_qs);
    m_warehouse = new LookupCombo(stk_id, u"id"_qs, u"s_full_caption"_qs, this);
    m_warehouse->setObjectName(u"warehouse"_qs);
    m_warehouse->setMinimumWidth(420);
    auto* form = new QFormLayout;
    form->addRow(u"Склад отгрузки:"_qs, m_warehouse);
    auto* choose = namedButton(this, u"choose"_qs, u"Выбрать"_qs);
    choose->setDefault(true);
    auto* exit = namedButton(this, u"exit"_qs, u"Выход"_qs);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(choose);
    buttons->addWidget(exit);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addLayout(buttons);
    fixBorder(*this);
    connect(choose, &QPushButton::clicked, this, m_interaction.command(this, &IssuingWarehouseDialog::choose));
    connect(exit, &QPushButton::clicked, this, &QDialog::reject);
}

void IssuingWarehouseDialog::prepareFor(long long line, long long item)
{
    m_line = line;
    stk_id.close();
    stk_id.setParam(u"id_ii"_qs, item);
    stk_id.setParam(u"id_line"_qs, line);
    // Clears the previous line's choice, so no old warehouse stays preselected.
    m_warehouse->setKey(std::nullopt);
    m_warehouse->load();
    m_warehouse->setFocus();   // the choice is made with the arrows and Enter
}

void IssuingWarehouseDialog::choose()
{
    // With no warehouse holding the item, the dialog stays open and nothing is recorded.
    if (stk_id.isEmpty())
        return;
    // None chosen: the first listed.
    if (!m_warehouse->key())
        stk_id.first();
    // When nothing was picked, first() has made the first row current, so its id is used.
    const long long warehouse = m_warehouse->key().value_or(stk_id.integer(u"id"_qs));
    chooseIssuingWarehouse(m_dm, m_line, warehouse);
    accept();
}
