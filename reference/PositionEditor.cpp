/*
 * Edits a staff position: a required name, a description and a department from the department
 * lookup. Each is bound to its column through the column helpers. Saves are versioned against
 * hrms_staffpos.staffpos.
 */
#include "PositionEditor.h"

#include "DataModule.h"
#include "Lookups.h"
#include "ScreenSetup.h"

PositionEditor::PositionEditor(DataModule& dm, Interaction& interaction, QWidget* parent)
    : EditorScreen(interaction, QStringLiteral("TForm27"), QStringLiteral("Ведение должностей"),
                   QStringLiteral("Данные о позиции"), parent),
      cb_department(dm.connection, QStringLiteral("cb_department"), lookups::departments())
{
    QLineEdit* name = fields().addColumnText(u"Наименование"_qs, u"name"_qs, u"s_caption"_qs);
    fields().addColumnText(u"Описание"_qs, u"description"_qs, u"s_description"_qs, 4000);
    // The lookup lists every department from lookups::departments, including id 0.
    fields().addColumnLookup(u"Подразделение"_qs, u"department"_qs, u"id_department"_qs, cb_department);
    fields().setRequired({name});
    setVersioned(dm.connection, u"hrms_staffpos.staffpos"_qs);
    fixBorder(*this);
}
