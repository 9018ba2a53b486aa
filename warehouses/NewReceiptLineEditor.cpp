#include "NewReceiptLineEditor.h"

#include "DataModule.h"
#include "ItemsScreen.h"
#include "ScreenSetup.h"
#include "SharedStatements.h"
#include "Warehouses.h"

#include <QLineEdit>

namespace {

// Every item that is not a product.
const QString ReceivableItems =
    u"SELECT it.s_caption as s_type, ii.marka, massa, width, ral, ral_cons, thick, ii.id, id_nom,  n.s_caption s_nom, "
    "ii.id_type, ii.id_msm, (select count(pt.id) from  mnf_proc_tech.proc_tech pt where pt.id_inventory_items = ii.id) "
    "as tp_cnt, (CASE ral WHEN true THEN '+' END) as s_ral, m.s_identification, n.s_caption, NULL as s_caption_gds, "
    "0::t_id as id_gds, ii.cost_price FROM cmn_inventory_items.inventory_items ii left join "
    "cmn_inventory_items.nomenclature n on  ii.id_nom = n.id left join cmn_msm.msm m on ii.id_msm = m.id left join "
    "cmn_inventory_items.ii_type it on it.id = ii.id_type where ii.id_type != 1 and ii.id > 0 %1"_qs
        .arg(QLatin1String(shared_sql::items_order_by));

} // namespace

NewReceiptLineEditor::NewReceiptLineEditor(DataModule& dm, Interaction& interaction, ItemsScreen& items)
    : NewLineEditor(interaction, u"TForm40"_qs, u"Ведение спецификации"_qs, u"Приходный ордер № "_qs), m_dm(dm),
      m_items(items)
{
    m_item = addItemField(u"ТМЦ:"_qs);
    m_quantity = addQuantityField(NumberEdit::Kind::Decimal);
    m_price = addPriceField(NumberEdit::Kind::Decimal);
    setRequired({m_item, m_quantity, m_price});
    fixBorder(*this);
}

void NewReceiptLineEditor::pickItem()
{
    m_items.pickFrom(PickFor::ReceiptLine, ReceivableItems, {}, [this](const Dataset& row) {
        showItem(row.text(u"marka"_qs).trimmed(), row.text(u"s_identification"_qs).trimmed());
        itemId = row.integer(u"id"_qs);
        unitId = row.integer(u"id_msm"_qs);
    });
}

void NewReceiptLineEditor::insert()
{
    addReceiptLine(m_dm, {document(), itemId, unitId, m_quantity->value(),
                          m_price->value()});
}
