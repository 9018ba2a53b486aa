/*
 * Edits a nomenclature kind over TDataModule6: a required name and a warehouse from the department
 * lookup. insert and update each build one statement as text in dm.cmd_all and execute it. The
 * name is quoted with sql::quote and the department is written as the lookup's keyText. Saves are
 * versioned against cmn_inventory_items.nomenclature.
 */
#include "TForm29.h"

#include "DataModule6.h"
#include "Lookups.h"
#include "LookupCombo.h"
#include "ScreenSetup.h"
#include "SqlText.h"

#include <QLineEdit>

TForm29::TForm29(TDataModule6& dm, Interaction& interaction, QWidget* parent)
    : EditorScreen(&dm.nomenclature, interaction, u"TForm29"_qs, u"Номенклатура"_qs, u"Данные о позиции"_qs, parent),
      m_dm(dm), cb_department(dm.ADO_DB, u"cb_department"_qs, lookups::departments())
{
    m_name = addText(u"Наименование"_qs, u"name"_qs);
    m_department = addLookup(u"Склад"_qs, u"department"_qs, cb_department);
    setRequired({m_name});
    setVersioned(dm.ADO_DB, u"cmn_inventory_items.nomenclature"_qs);
    fixBorder(*this);
}

void TForm29::clear()
{
    // Only the name is emptied; the lookup keeps its selection.
    m_name->clear();
}

void TForm29::fill(const Dataset& row)
{
    m_name->setText(row.text(u"s_caption"_qs).trimmed());
    // The warehouse is selected by its key.
    m_department->setKey(row.integer(u"id_department"_qs));
}

void TForm29::insert()
{
    // The new row's id is not written here.
    m_dm.cmd_all.setText(u"insert into cmn_inventory_items.nomenclature(s_caption, id_department)VALUES("_qs
                         + sql::quote(m_name->text().trimmed()) + u" ,"_qs + m_department->keyText() + u")"_qs);
    m_dm.cmd_all.execute();
}

void TForm29::update()
{
    // The update targets the row named by id(), the editor's current record.
    m_dm.cmd_all.setText(u"UPDATE cmn_inventory_items.nomenclature SET s_caption="_qs + sql::quote(m_name->text().trimmed())
                         + u", id_department="_qs + m_department->keyText() + u" where id="_qs + QString::number(id()));
    m_dm.cmd_all.execute();
}
