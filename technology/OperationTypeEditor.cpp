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

void OperationTypeEditor::insert()
{
    m_dm.command.setText(u"insert into mnf_operation.operation_type(s_caption, s_description)VALUES("_qs
                         + sql::quote(m_name->text().trimmed()) + u" ,"_qs + sql::quote(m_description->text().trimmed())
                         + u")"_qs);
    m_dm.command.execute();
}

void OperationTypeEditor::update()
{
    m_dm.command.setText(u"UPDATE mnf_operation.operation_type SET s_caption="_qs + sql::quote(m_name->text().trimmed())
                         + u", s_description="_qs + sql::quote(m_description->text().trimmed()) + u" where id="_qs
                         + QString::number(id()));
    m_dm.command.execute();
}
