/*
 * Dialog for a new line of a move. The item is picked through ItemsScreen, and the callback shows
 * its marka and identification and keeps its id. The quantity is a decimal field. Both are
 * required, and insert writes one line into the move given by document().
 */
#include "TransferLineEditor.h"

#include "DataModule.h"
#include "Dataset.h"
#include "ItemList.h"
#include "ItemsScreen.h"
#include "ScreenSetup.h"
#include "StockDocuments.h"

#include <QLineEdit>

namespace {

// Every item.
const QString MovableItems = ItemList::itemsWhere(u"ii.id > 0"_qs, ItemList::Rows::PerItem);

}   // namespace

TransferLineEditor::TransferLineEditor(DataModule& dm, Interaction& interaction, ItemsScreen& items)
    : NewLineEditor(interaction, u"TransferLine"_qs, u"Строка перемещения"_qs, u"Перемещение № "_qs), m_dm(dm),
      m_items(items)
{
    QLineEdit* item = addItemField(u"ТМЦ:"_qs);
    m_quantity = addQuantityField(NumberEdit::Kind::Decimal);
    fields().setRequired({item, m_quantity});
    fixBorder(*this);
}

void TransferLineEditor::pickItem()
{
    // m_itemId is set only by this callback; until an item is picked it stays 0.
    m_items.pickFrom(PickFor::TransferLine, MovableItems, {}, [this](const Dataset& row) {
        showItem(row.text(u"marka"_qs).trimmed(), row.text(u"s_identification"_qs).trimmed());
        m_itemId = row.integer(u"id"_qs);
    });
}

void TransferLineEditor::insert()
{
    // The line goes to the move the lines screen passed in through prepareFor, at the quantity
    // typed.
    addTransferLine(m_dm, document(), m_itemId, m_quantity->value());
}
