/*
 * Collects one new row of a customer order and writes it through addOrderRow. pickItem opens the
 * items screen on the items whose id_type is not 0, with a test that holds when a row's stored
 * tp_cnt is above 0. It keeps the chosen item's id, paint flag, material and process in the public
 * fields, then reads that item's cost price. confirm checks the quantity, the order's existing
 * rows of the item, the paint and the price, and insert builds a NewOrderRow from the same fields.
 */
#include "NewOrderRowEditor.h"

#include "DataModule.h"
#include "Dataset.h"
#include "Interaction.h"
#include "ItemList.h"
#include "ItemsScreen.h"
#include "LookupCombo.h"
#include "NumberEdit.h"
#include "Orders.h"
#include "ScreenSetup.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

namespace {

// The items an order row may be for, once per process (and so per material).
const QString PickableItems = ItemList::itemsWhere(u"ii.id_type <> 0"_qs);

}   // namespace

// All three queries use the data module's connection: ral lists the items of type 3 by code for
// the paint lookup, cost_price reads one item's cost price by :id_ii, and cnt_ii counts this
// order's rows of one item.
NewOrderRowEditor::NewOrderRowEditor(DataModule& dm, Interaction& interaction, ItemsScreen& items)
    : NewLineEditor(interaction, u"TForm44"_qs, u"Ведение данных"_qs, u"Заявка в производство № "_qs), m_dm(dm),
      m_items(items),
      ral(dm.connection, u"ral"_qs,
          u"select ii.id, ii.marka as s_code from cmn_inventory_items.inventory_items ii where ii.id_type =3 order by "
          "s_code"_qs),
      cost_price(dm.connection, u"cost_price"_qs,
                 u"select ii.cost_price from cmn_inventory_items.inventory_items ii where ii.id=:id_ii"_qs),
      cnt_ii(
          dm.connection, u"cnt_ii"_qs,
          u"SELECT count(*) as cnt FROM mnf_app.app_spec as1 where id_ii =:id_ii and as1.id_app_doc = :id_app_doc"_qs)
{
    m_item = addItemField(u"Изделие:"_qs);
    // The label has no input of its own; only pickItem fills it.
    m_costPrice = new QLabel(this);
    m_costPrice->setObjectName(u"costPrice"_qs);
    fields().addRow(u"Себестоимость:"_qs, m_costPrice);

    m_quantity = addQuantityField(NumberEdit::Kind::Comma);

    m_paint = fields().addLookup(u"RAL:"_qs, u"paint"_qs, ral, u"s_code"_qs);
    m_price = addPriceField(NumberEdit::Kind::Comma);
    // Paint is not required here, because confirm asks for it only when the picked item's paint
    // flag is set.
    fields().setRequired({m_item, m_quantity, m_price});
    fixBorder(*this);
}

void NewOrderRowEditor::clear()
{
    NewLineEditor::clear();
    m_costPrice->clear();
    // Key 0 leaves no colour chosen, which confirm treats as missing for a painted item.
    m_paint->setKey(0);
}

void NewOrderRowEditor::done(int result)
{
    // Closing the cost query on every exit makes costPrice give 0 until the next pick reads it
    // again.
    cost_price.close();
    NewLineEditor::done(result);
}

void NewOrderRowEditor::pickItem()
{
    m_items.pickFrom(
        PickFor::OrderRow, PickableItems,
        [](const Dataset& ds, int stored) {
            return ds.storedText(stored, ds.columnIndex(u"tp_cnt"_qs)).toLongLong() > 0;
        },
        [this](const Dataset& row) {
            showItem(row.text(u"marka"_qs).trimmed(), row.text(u"s_identification"_qs));
            itemId = row.integer(u"id"_qs);
            paintFlag = row.boolean(u"ral"_qs) ? 1 : 0;
            materialId = row.integer(u"id_gds"_qs);
            processId = row.integer(u"id_proc_tech"_qs);
        });

    // The cost is reread for whatever itemId holds once the pick returns.
    cost_price.close();
    cost_price.setParam(u"id_ii"_qs, itemId);
    cost_price.open();
    // An item with no row leaves the label empty; otherwise the decimal is shown with a comma, so
    // 1250.5 reads 1250,5.
    m_costPrice->setText(cost_price.isEmpty() ? QString() : cost_price.decimal(u"cost_price"_qs).toString(u','));
}

Decimal NewOrderRowEditor::costPrice() const
{
    // With the query closed or empty the cost is 0, and then any positive price passes confirm
    // without a question.
    return cost_price.isOpen() && !cost_price.isEmpty() ? cost_price.decimal(u"cost_price"_qs) : Decimal(0);
}

bool NewOrderRowEditor::confirm()
{
    const Decimal quantity = m_quantity->value();
    // 2.5 or 0 pieces is refused here, before the database is asked anything.
    if (!quantity.isWhole() || quantity <= Decimal(0)) {
        interaction().error(this, QString::fromUtf8(WholePiecesOnly));
        return false;
    }
    // Counts the rows of this item already in this order (document()); any count but 0 refuses the
    // row as a duplicate.
    cnt_ii.close();
    cnt_ii.setParam(u"id_ii"_qs, itemId);
    cnt_ii.setParam(u"id_app_doc"_qs, document());
    cnt_ii.open();
    const bool present = cnt_ii.integer(u"cnt"_qs) != 0;
    cnt_ii.close();
    if (present) {
        interaction().error(this, QString::fromUtf8(ItemAlreadyInOrder));
        return false;
    }
    // A painted item needs a colour key above 0, and an empty combo gives value_or(0), so it is
    // refused.
    if (paintFlag != 0 && m_paint->key().value_or(0) <= 0) {
        interaction().error(this, u"Необходимо указать RAL!"_qs);
        return false;
    }
    const Decimal price = m_price->value();
    if (price <= Decimal(0)) {
        interaction().error(this, u"Цена должна быть больше нуля!"_qs);
        return false;
    }
    // A price below the cost price is kept only if the person answers yes to the question.
    return price >= costPrice()
           || interaction().question(this, u"Цена ниже себестоимости! Принять цену?"_qs, u"Запрос"_qs);
}

void NewOrderRowEditor::insert()
{
    NewOrderRow row;
    row.order = document();
    row.item = itemId;
    // A colour still chosen from an earlier painted item is dropped for an unpainted one, so paint
    // is written as 0.
    row.paint = paintFlag != 0 ? m_paint->key().value_or(0) : 0;
    row.material = materialId;
    row.process = processId;
    row.quantity = m_quantity->value();
    row.price = m_price->value();
    row.costPrice = costPrice();
    addOrderRow(m_dm, row);
}
