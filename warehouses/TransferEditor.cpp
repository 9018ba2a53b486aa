/*
 * Header dialog for a move: a date, the warehouse the goods leave, the warehouse they go to, and a
 * note. Both warehouses are required. Each warehouse lookup reads warehousesStatement (departments
 * with type >= 0) through its own Dataset, and the dialog is versioned on stk_stocks.transfer.
 */
#include "TransferEditor.h"

#include "DataModule.h"
#include "LookupCombo.h"
#include "ScreenSetup.h"
#include "StockDocuments.h"

TransferEditor::TransferEditor(DataModule& dm, Interaction& interaction, QWidget* parent)
    : EditorScreen(interaction, u"Transfer"_qs, u"Перемещение"_qs, u"Перемещение между складами"_qs, parent),
      m_from(dm.connection, u"transfer_from"_qs, warehousesStatement()),
      m_to(dm.connection, u"transfer_to"_qs, warehousesStatement())
{
    fields().addColumnDate(u"Дата:"_qs, u"date"_qs, u"d_date"_qs);
    auto* from = fields().addColumnLookup(u"Со склада:"_qs, u"from"_qs, u"id_from"_qs, m_from);
    auto* to = fields().addColumnLookup(u"На склад:"_qs, u"to"_qs, u"id_to"_qs, m_to);
    fields().addColumnText(u"Примечание:"_qs, u"note"_qs, u"s_note"_qs);
    fields().setRequired({from, to});
    setVersioned(dm.connection, u"stk_stocks.transfer"_qs);
    fixBorder(*this);
}
