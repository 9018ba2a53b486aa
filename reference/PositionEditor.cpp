#include "PositionEditor.h"

#include "DataModule.h"
#include "Lookups.h"
#include "LookupCombo.h"
#include "ScreenSetup.h"
#include "SqlText.h"

#include <QLineEdit>

PositionEditor::PositionEditor(DataModule& dm, Interaction& interaction, QWidget* parent)
    : EditorScreen(&dm.staffpos, interaction, QStringLiteral("TForm27"), QStringLiteral("Ведение должностей"),
                   QStringLiteral("Данные о позиции"), parent),
      m_dm(dm), cb_department(dm.connection, QStringLiteral("cb_department"), lookups::departments())
{
    m_name = addText(QStringLiteral("Наименование"), QStringLiteral("name"));
    m_description = addText(QStringLiteral("Описание"), QStringLiteral("description"), 4000);
    m_department = addLookup(QStringLiteral("Подразделение"), QStringLiteral("department"), cb_department);
    setRequired({m_name});
    setVersioned(dm.connection, u"hrms_staffpos.staffpos"_qs);
    fixBorder(*this);
}

void PositionEditor::clear()
{
    m_name->clear();
    m_description->clear();
}

void PositionEditor::fill(const Dataset& row)
{
    m_name->setText(row.text(QStringLiteral("s_caption")).trimmed());
    m_description->setText(row.text(QStringLiteral("s_description")).trimmed());
    m_department->setKey(row.integer(QStringLiteral("id_department")));
}

void PositionEditor::insert()
{
    m_dm.command.setText(QStringLiteral("insert into hrms_staffpos.staffpos(s_caption, s_description, id_department)VALUES(")
                         + sql::quote(m_name->text().trimmed()) + QStringLiteral(" ,")
                         + sql::quote(m_description->text().trimmed()) + QStringLiteral(", ")
                         + m_department->keyText() + QStringLiteral(")"));
    m_dm.command.execute();
}

void PositionEditor::update()
{
    m_dm.command.setText(QStringLiteral("UPDATE hrms_staffpos.staffpos SET s_caption=") + sql::quote(m_name->text().trimmed())
                         + QStringLiteral(", s_description=") + sql::quote(m_description->text().trimmed())
                         + QStringLiteral(", id_department=") + m_department->keyText()
                         + QStringLiteral(" where id=") + QString::number(id()));
    m_dm.command.execute();
}
