/*
 * Edits a stock count header whose fields are bound straight to columns: d_date, id_department
 * chosen from the warehouses statement, and s_note. Only the warehouse is required, and the row is
 * versioned on stk_stocks.stock_count.
 */
#include "StockCountEditor.h"

#include "DataModule.h"
#include "LookupCombo.h"
#include "ScreenSetup.h"
#include "StockDocuments.h"

StockCountEditor::StockCountEditor(DataModule& dm, Interaction& interaction, QWidget* parent)
    : EditorScreen(interaction, u"StockCount"_qs, u"Инвентаризация"_qs, u"Инвентаризация склада"_qs, parent),
      m_warehouses(dm.connection, u"count_warehouses"_qs, warehousesStatement())
{
    fields().addColumnDate(u"Дата:"_qs, u"date"_qs, u"d_date"_qs);
    auto* warehouse = fields().addColumnLookup(u"Склад:"_qs, u"warehouse"_qs, u"id_department"_qs, m_warehouses);
    fields().addColumnText(u"Примечание:"_qs, u"note"_qs, u"s_note"_qs);
    fields().setRequired({warehouse});
    setVersioned(dm.connection, u"stk_stocks.stock_count"_qs);
    fixBorder(*this);
}
