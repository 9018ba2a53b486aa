#include "OperationTypeEditor.h"

#include "DataModule.h"
#include "ScreenSetup.h"
#include "SqlText.h"

#include <QLineEdit>

OperationTypeEditor::OperationTypeEditor(DataModule& dm, Interaction& interaction, QWidget* parent)
    : EditorScreen(&dm.operation_type, interaction, u"TForm9"_qs, u"Ведение оераций"_qs, u"Данные о позиции"_qs, parent),
      m_dm(dm)
{
    m_name = addText(u"Операция"_qs, u"name"_qs);
    m_description = addText(u"Описание"_qs, u"description"_qs, 4000);
    setRequired({m_name});
    setVersioned(dm.connection, u"mnf_operation.operation_type"_qs);
    fixBorder(*this);
}

void OperationTypeEditor::showEvent(QShowEvent* event)
{
    EditorScreen::showEvent(event);
    m_name->setFocus();
}

void OperationTypeEditor::clear()
{
    m_name->clear();
    m_description->clear();
}

void OperationTypeEditor::fill(const Dataset& row)
{
    m_name->setText(row.text(u"s_caption"_qs).trimmed());
    m_description->setText(row.text(u"s_description"_qs).trimmed());
}

sql::Row OperationTypeEditor::row() const
{
    return {{u"s_caption"_qs, m_name->text().trimmed()}, {u"s_description"_qs, m_description->text().trimmed()}};
}
