#include "TransferLineEditor.h"

#include "DataModule.h"
#include "ItemsScreen.h"
#include "ScreenSetup.h"
#include "SharedStatements.h"
#include "StockDocuments.h"

#include <QLineEdit>

namespace {

// Every item that is not a product, as the receipt lines list them.
const QString MovableItems =
    u"SELECT t.s_caption as s_type, ii.marka, massa, width, ral, ral_cons, thick, ii.id, id_nom, n.s_caption s_nom, "
    "ii.id_type, ii.id_msm, (select count(pt.id) from mnf_proc_tech.proc_tech pt where pt.id_inventory_items = ii.id) "
    "as tp_cnt, (CASE ral WHEN true THEN '+' END) as s_ral, m.s_identification, n.s_caption, NULL as s_caption_gds, "
    "0::t_id as id_gds, ii.cost_price FROM cmn_inventory_items.inventory_items ii left join "
    "cmn_inventory_items.nomenclature n on ii.id_nom = n.id left join cmn_msm.msm m on ii.id_msm = m.id left join "
    "cmn_inventory_items.ii_type t on t.id = ii.id_type where ii.id > 0 %1"_qs.arg(QLatin1String(shared_sql::items_order_by));

} // namespace

TransferLineEditor::TransferLineEditor(DataModule& dm, Interaction& interaction, ItemsScreen& items)
    : NewLineEditor(interaction, u"TransferLine"_qs, u"Строка перемещения"_qs, u"Перемещение № "_qs), m_dm(dm),
      m_items(items)
{
    QLineEdit* item = addItemField(u"ТМЦ:"_qs);
    m_quantity = addQuantityField(NumberEdit::Kind::Decimal);
    setRequired({item, m_quantity});
    fixBorder(*this);
}

void TransferLineEditor::pickItem()
{
    m_items.pickFrom(PickFor::TransferLine, MovableItems, {}, [this](const Dataset& row) {
        showItem(row.text(u"marka"_qs).trimmed(), row.text(u"s_identification"_qs).trimmed());
        m_itemId = row.integer(u"id"_qs);
    });
}

void TransferLineEditor::insert()
{
    addTransferLine(m_dm, document(), m_itemId, m_quantity->value());
}
