#include "NomenclatureKindEditor.h"

#include "DataModule.h"
#include "Lookups.h"
#include "LookupCombo.h"
#include "ScreenSetup.h"
#include "SqlText.h"

#include <QLineEdit>

NomenclatureKindEditor::NomenclatureKindEditor(DataModule& dm, Interaction& interaction, QWidget* parent)
    : EditorScreen(&dm.nomenclature, interaction, u"TForm29"_qs, u"Номенклатура"_qs, u"Данные о позиции"_qs, parent),
      m_dm(dm), cb_department(dm.connection, u"cb_department"_qs, lookups::departments())
{
    m_name = addText(u"Наименование"_qs, u"name"_qs);
    m_department = addLookup(u"Склад"_qs, u"department"_qs, cb_department);
    setRequired({m_name});
    setVersioned(dm.connection, u"cmn_inventory_items.nomenclature"_qs);
    fixBorder(*this);
}

void NomenclatureKindEditor::clear()
{
    m_name->clear();
}

void NomenclatureKindEditor::fill(const Dataset& row)
{
    m_name->setText(row.text(u"s_caption"_qs).trimmed());
    m_department->setKey(row.integer(u"id_department"_qs));
}

sql::Row NomenclatureKindEditor::row() const
{
    return {{u"s_caption"_qs, m_name->text().trimmed()}, {u"id_department"_qs, m_department->keyOrZero()}};
}
