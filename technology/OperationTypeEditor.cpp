/*
 * Edits one operation type: a required name stored in s_caption and a description stored in
 * s_description, written to the operation type table given to setVersioned. The name field takes
 * focus each time the editor is shown.
 */
#include "OperationTypeEditor.h"

#include "DataModule.h"
#include "ScreenSetup.h"
#include "SqlText.h"

#include <QLineEdit>

OperationTypeEditor::OperationTypeEditor(DataModule& dm, Interaction& interaction, QWidget* parent)
    : EditorScreen(interaction, u"TForm9"_qs, u"Ведение операций"_qs, u"Данные о позиции"_qs, parent)
{
    m_name = fields().addColumnText(u"Операция"_qs, u"name"_qs, u"s_caption"_qs);
    fields().addColumnText(u"Описание"_qs, u"description"_qs, u"s_description"_qs, 4000);
    fields().setRequired({m_name});
    setVersioned(dm.connection, u"mnf_operation.operation_type"_qs);
    fixBorder(*this);
}

void OperationTypeEditor::showEvent(QShowEvent* event)
{
    EditorScreen::showEvent(event);
    m_name->setFocus();
}
