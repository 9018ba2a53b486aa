/*
 * Edits one inventory item: its name, unit, kind, type, length, thickness, mass and paint
 * consumption. Unit, kind and type are chosen from three lookup datasets read on the same
 * connection. fill() copies a dataset row into the fields, clear() empties them for a new item,
 * and row() turns them back into column values for the inventory items table given to
 * setVersioned. Whether the item is painted has no field of its own: row() derives it from the
 * paint consumption.
 */
#include "ItemEditor.h"

#include "DataModule.h"
#include "Dataset.h"
#include "LookupCombo.h"
#include "NumberEdit.h"
#include "ScreenSetup.h"
#include "SqlText.h"

#include <QLineEdit>

ItemEditor::ItemEditor(DataModule& dm, Interaction& interaction, QWidget* parent)
    : EditorScreen(interaction, u"TForm7"_qs, u"Ведение"_qs, u"Данные ТМЦ"_qs, parent),
      m_kinds(dm.connection, u"nomenclature"_qs,
              u"select * from cmn_inventory_items.nomenclature order by s_caption"_qs),
      m_types(dm.connection, u"operation_state"_qs, u"select * from cmn_inventory_items.ii_type"_qs),
      m_units(dm.connection, u"msm"_qs, u"select * from cmn_msm.msm"_qs)
{
    m_name = fields().addText(u"Наименование"_qs, u"name"_qs);
    m_unit = fields().addLookup(u"Ед. изм."_qs, u"unit"_qs, m_units, u"s_identification"_qs);
    m_kind = fields().addLookup(u"Вид номенклатуры"_qs, u"kind"_qs, m_kinds);
    m_type = fields().addLookup(u"Тип"_qs, u"type"_qs, m_types);
    m_width = fields().addNumber(u"Длина (мм)"_qs, u"width"_qs);
    m_thick = fields().addNumber(u"Толщина (мм)"_qs, u"thick"_qs);
    m_massa = fields().addNumber(u"Масса"_qs, u"massa"_qs);
    m_ralCons = fields().addNumber(u"Расход краски"_qs, u"ralCons"_qs);
    // A new item must name an existing unit and type: they are required too.
    fields().setRequired({m_name, m_unit, m_type});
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
    // Only the text and number fields are emptied; the unit and type lookups keep their last
    // choice. The kind is set to defaultKind, which may hold no value.
    for (QLineEdit* field : {m_name, static_cast<QLineEdit*>(m_width), static_cast<QLineEdit*>(m_thick),
                             static_cast<QLineEdit*>(m_massa), static_cast<QLineEdit*>(m_ralCons)})
        field->clear();
    m_kind->setKey(defaultKind);
}

void ItemEditor::fill(const Dataset& row)
{
    // Decimals are shown with a comma separator. The name is trimmed here and again in row(), so
    // padding stored in marka does not survive a save.
    m_name->setText(row.text(u"marka"_qs).trimmed());
    m_massa->setText(row.decimal(u"massa"_qs).toString(u','));
    m_width->setText(row.decimal(u"width"_qs).toString(u','));
    m_thick->setText(row.decimal(u"thick"_qs).toString(u','));
    m_ralCons->setText(row.decimal(u"ral_cons"_qs).toString(u','));
    m_kind->setKey(row.integer(u"id_nom"_qs));
    m_type->setKey(row.integer(u"id_type"_qs));
    m_unit->setKey(row.integer(u"id_msm"_qs));
}

QVariant ItemEditor::number(NumberEdit* field) const
{
    // Wraps the field's Decimal in a QVariant of that type, not a double, so it reaches the row
    // unchanged.
    return QVariant::fromValue(field->value());
}

bool ItemEditor::painted() const
{
    // An empty consumption field means not painted. Otherwise, for example, 0,15 gives true, while
    // 0 or a negative value gives false.
    return !m_ralCons->text().isEmpty() && m_ralCons->value() > Decimal(0);
}

sql::Row ItemEditor::row() const
{
    // A lookup left without a choice writes 0 through keyOrZero, not null. The ral column is
    // computed by painted() rather than read from a field.
    return {{u"marka"_qs, m_name->text().trimmed()},
            {u"id_nom"_qs, m_kind->keyOrZero()},
            {u"massa"_qs, number(m_massa)},
            {u"id_type"_qs, m_type->keyOrZero()},
            {u"width"_qs, number(m_width)},
            {u"thick"_qs, number(m_thick)},
            {u"ral"_qs, painted()},
            {u"id_msm"_qs, m_unit->keyOrZero()},
            {u"ral_cons"_qs, number(m_ralCons)}};
}
