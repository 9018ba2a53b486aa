#include "NewReceiptLineEditor.h"

#include "DataModule.h"
#include "ScreenSetup.h"
#include "ItemsScreen.h"
#include "Warehouses.h"

#include <QLabel>
#include <QLineEdit>

namespace {

// Every item that is not a product.
const QString ReceivableItems =
    u"SELECT os.s_caption as s_type, ii.marka, massa, width, ral, ral_cons, thick, ii.id, id_nom,  n.s_caption s_nom, "
    "ii.id_type, ii.id_msm, (select count(pt.id) from  mnf_proc_tech.proc_tech pt where pt.id_inventory_items = ii.id) "
    "as tp_cnt, (CASE ral WHEN true THEN '+' END) as s_ral, m.s_identification, n.s_caption, NULL as s_caption_gds, "
    "0::t_id as id_gds, 0.0 as cost_price FROM cmn_inventory_items.inventory_items ii left join "
    "cmn_inventory_items.nomenclature n on  ii.id_nom = n.id left join cmn_msm.msm m on ii.id_msm = m.id left join "
    "mnf_operation.operation_state os on os.id = ii.id_type where ii.id_type != 1  order by ii.marka"_qs;

} // namespace

NewReceiptLineEditor::NewReceiptLineEditor(DataModule& dm, Interaction& interaction, ItemsScreen& items)
    : EditorScreen(nullptr, interaction, u"TForm40"_qs, u"Ведение спецификации (40)"_qs, u"Приходный ордер № "_qs),
      m_dm(dm), m_items(items)
{
    m_item = addPicker(u"ТМЦ:"_qs, u"item"_qs, [this] { pickItem(); });
    m_quantity = addQuantity(u"Количество:"_qs, u"quantity"_qs, NumberEdit::Kind::Decimal, m_unit);
    m_price = addNumber(u"Цена:"_qs, u"price"_qs);
    setRequired({m_item, m_quantity, m_price});
    fixBorder(*this);
}

void NewReceiptLineEditor::prepareFor(long long receipt)
{
    m_receipt = receipt;
    prepareAdd();
    setFrameTitle(u"Приходный ордер № "_qs + QString::number(receipt));
}

void NewReceiptLineEditor::clear()
{
    m_item->clear();
    m_quantity->clear();
    m_price->clear();
}

void NewReceiptLineEditor::done(int result)
{
    m_unit->clear();
    EditorScreen::done(result);
}

void NewReceiptLineEditor::pickItem()
{
    m_items.pickFrom(PickFor::ReceiptLine, ReceivableItems, {}, [this](const Dataset& row) {
        m_item->setText(row.text(u"marka"_qs).trimmed());
        itemId = row.integer(u"id"_qs);
        unitId = row.integer(u"id_msm"_qs);
        m_unit->setText(row.text(u"s_identification"_qs).trimmed());
    });
}

void NewReceiptLineEditor::insert()
{
    addReceiptLine(m_dm, {m_receipt, itemId, unitId, m_dm.number(m_quantity->text().trimmed()),
                          m_dm.number(m_price->text().trimmed())});
}
