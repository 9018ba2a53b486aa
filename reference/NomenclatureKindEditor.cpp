/*
 * Edits a nomenclature kind: a required name bound to s_caption and a warehouse picked from the
 * department lookup, bound to id_department. Both use the column-bound field helpers, so the
 * editor needs no clear, fill or row overrides. Saves are versioned against
 * cmn_inventory_items.nomenclature.
 */
#include "NomenclatureKindEditor.h"

#include "DataModule.h"
#include "Lookups.h"
#include "ScreenSetup.h"

NomenclatureKindEditor::NomenclatureKindEditor(DataModule& dm, Interaction& interaction, QWidget* parent)
    : EditorScreen(interaction, u"TForm29"_qs, u"Номенклатура"_qs, u"Данные о позиции"_qs, parent),
      cb_department(dm.connection, u"cb_department"_qs, lookups::departments())
{
    QLineEdit* name = fields().addColumnText(u"Наименование"_qs, u"name"_qs, u"s_caption"_qs);
    // The list is cb_department, which contains every department, warehouse or not.
    fields().addColumnLookup(u"Склад"_qs, u"department"_qs, u"id_department"_qs, cb_department);
    fields().setRequired({name});
    setVersioned(dm.connection, u"cmn_inventory_items.nomenclature"_qs);
    fixBorder(*this);
}
