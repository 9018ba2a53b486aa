#include "ItemEditor.h"

#include "DataModule.h"
#include "LookupCombo.h"
#include "NumberEdit.h"
#include "ScreenSetup.h"
#include "SqlText.h"

#include <QLineEdit>

ItemEditor::ItemEditor(DataModule& dm, Interaction& interaction, QWidget* parent)
    : EditorScreen(&dm.inventory_items, interaction, u"TForm7"_qs, u"Ведение (7)"_qs, u"Данные ТМЦ"_qs, parent), m_dm(dm),
      m_kinds(dm.connection, u"nomenclature"_qs, u"select * from cmn_inventory_items.nomenclature order by s_caption"_qs),
      m_types(dm.connection, u"operation_state"_qs, u"select * from cmn_inventory_items.ii_type"_qs),
      m_units(dm.connection, u"msm"_qs, u"select * from cmn_msm.msm"_qs)
{
    m_name = addText(u"Наименование"_qs, u"name"_qs);
    m_unit = addLookup(u"Ед. изм."_qs, u"unit"_qs, m_units, u"s_identification"_qs);
    m_kind = addLookup(u"Вид номенклатуры"_qs, u"kind"_qs, m_kinds);
    m_type = addLookup(u"Тип"_qs, u"type"_qs, m_types);
    m_width = addNumber(u"Длина (мм)"_qs, u"width"_qs);
    m_thick = addNumber(u"Толщина (мм)"_qs, u"thick"_qs);
    m_massa = addNumber(u"Масса"_qs, u"massa"_qs);
    m_ralCons = addNumber(u"Расход краски"_qs, u"ralCons"_qs);
    // A new item must name an existing unit and type: they are required too.
    setRequired({m_name, m_unit, m_type});
    setVersioned(dm.connection, u"cmn_inventory_items.inventory_items"_qs);
    fixBorder(*this);
}

void ItemEditor::showEvent(QShowEvent* event)
{
    EditorScreen::showEvent(event);
    m_name->setFocus();
}

void ItemEditor::clear()
{
    for (QLineEdit* field : {m_name, static_cast<QLineEdit*>(m_width), static_cast<QLineEdit*>(m_thick),
                             static_cast<QLineEdit*>(m_massa), static_cast<QLineEdit*>(m_ralCons)})
        field->clear();
    m_kind->setKey(defaultKind);
}

void ItemEditor::fill(const Dataset& row)
{
    m_name->setText(row.text(u"marka"_qs).trimmed());
    m_massa->setText(row.decimal(u"massa"_qs).toString(u','));
    m_width->setText(row.decimal(u"width"_qs).toString(u','));
    m_thick->setText(row.decimal(u"thick"_qs).toString(u','));
    m_ralCons->setText(row.decimal(u"ral_cons"_qs).toString(u','));
    m_kind->setKey(row.integer(u"id_nom"_qs));
    m_type->setKey(row.integer(u"id_type"_qs));
    m_unit->setKey(row.integer(u"id_msm"_qs));
}

QString ItemEditor::number(NumberEdit* field) const
{
    return m_dm.number(field->text()).toString();
}

QString ItemEditor::painted() const
{
    return !m_ralCons->text().isEmpty() && m_dm.number(m_ralCons->text()) > Decimal(0) ? u"1"_qs : u"0"_qs;
}

void ItemEditor::insert()
{
    m_dm.command.setText(u"insert into cmn_inventory_items.inventory_items(marka, id_nom, massa,id_type, width, thick, ral, "
                         "id_msm, ral_cons)VALUES("_qs
                         + sql::quote(m_name->text().trimmed()) + u" , "_qs + m_kind->keyText() + u", "_qs
                         + number(m_massa) + u", "_qs + m_type->keyText() + u", "_qs + number(m_width) + u", "_qs
                         + number(m_thick) + u", "_qs + painted() + u"::t_boolean"_qs + u", "_qs + m_unit->keyText()
                         + u", "_qs + number(m_ralCons) + u")"_qs);
    m_dm.command.execute();
}

void ItemEditor::update()
{
    m_dm.command.setText(u"UPDATE cmn_inventory_items.inventory_items SET marka="_qs + sql::quote(m_name->text().trimmed())
                         + u", massa="_qs + number(m_massa) + u", id_nom="_qs + m_kind->keyText() + u", id_type="_qs
                         + m_type->keyText() + u", width="_qs + number(m_width) + u", thick="_qs + number(m_thick)
                         + u", ral="_qs + painted() + u"::t_boolean, id_msm="_qs + m_unit->keyText() + u", ral_cons="_qs
                         + number(m_ralCons) + u" where id="_qs + QString::number(id()));
    m_dm.command.execute();
}
