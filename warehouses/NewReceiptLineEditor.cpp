/*
 * Adds one line to a raw-material receipt order. The item comes from the items screen, whose
 * chosen row fills the shown item text and the itemId and unitId members. insert then writes the
 * line with the order given by document(), those ids and the typed quantity and price.
 */
#include "NewReceiptLineEditor.h"

#include "DataModule.h"
#include "Dataset.h"
#include "ItemList.h"
#include "ItemsScreen.h"
#include "ScreenSetup.h"
#include "Warehouses.h"

#include <QLineEdit>

namespace {

// Every item that is not a product.
const QString ReceivableItems = ItemList::itemsWhere(u"ii.id_type <> 1 and ii.id > 0"_qs, ItemList::Rows::PerItem);

}   // namespace

NewReceiptLineEditor::NewReceiptLineEditor(DataModule& dm, Interaction& interaction, ItemsScreen& items)
    : NewLineEditor(interaction, u"TForm40"_qs, u"Ведение спецификации"_qs, u"Приходный ордер № "_qs), m_dm(dm),
      m_items(items)
{
    m_item = addItemField(u"ТМЦ:"_qs);
    m_quantity = addQuantityField(NumberEdit::Kind::Decimal);
    m_price = addPriceField(NumberEdit::Kind::Decimal);
    fields().setRequired({m_item, m_quantity, m_price});
    fixBorder(*this);
}

void NewReceiptLineEditor::pickItem()
{
    // insert reads itemId and unitId, so the pick sets them here together with the item text
    // shown.
    m_items.pickFrom(PickFor::ReceiptLine, ReceivableItems, {}, [this](const Dataset& row) {
        showItem(row.text(u"marka"_qs).trimmed(), row.text(u"s_identification"_qs).trimmed());
        itemId = row.integer(u"id"_qs);
        unitId = row.integer(u"id_msm"_qs);
    });
}

void NewReceiptLineEditor::insert()
{
    // document() is the order passed to prepareFor before the dialog is shown, so the line lands
    // in that order.
    addReceiptLine(m_dm, {document(), itemId, unitId, m_quantity->value(), m_price->value()});
}
