#include "RoleEditor.h"

#include "DataModule.h"
#include "ScreenSetup.h"
#include "SqlText.h"

#include <QCheckBox>
#include <QLineEdit>
#include <QPushButton>

RoleEditor::RoleEditor(DataModule& dm, Interaction& interaction, QWidget* parent)
    : EditorScreen(nullptr, interaction, u"TForm58"_qs, u"Ведение ролей"_qs, u"Данные о роли"_qs, parent), m_dm(dm)
{
    m_caption = addText(u"Наименование"_qs, u"caption"_qs);
    m_name = addText(u"Ситемное имя"_qs, u"name"_qs, 30);
    m_active = new QCheckBox(u"Активна"_qs, this);
    m_active->setObjectName(u"active"_qs);
    addRow(m_active);
    cancelButton()->setText(u"Выход"_qs);
    setRequired({m_name, m_caption});
    setVersioned(dm.connection, u"adm_role.roles"_qs);
    fixBorder(*this);
}

void RoleEditor::clear()
{
    m_caption->clear();
    m_name->clear();
    m_active->setChecked(true);
}

void RoleEditor::fill(const Dataset& row)
{
    m_caption->setText(row.text(u"s_caption"_qs).trimmed());
    m_name->setText(row.text(u"s_name"_qs).trimmed());
    m_active->setChecked(row.boolean(u"b_active"_qs));
}

void RoleEditor::insert()
{
    m_dm.command.setText(u"INSERT INTO adm_role.roles(s_name, s_caption, d_begin, b_active) VALUES(:name, :caption, "
                         "now()::t_date, :active)"_qs,
                         {{u"name"_qs, m_name->text().trimmed()},
                          {u"caption"_qs, m_caption->text().trimmed()},
                          {u"active"_qs, m_active->isChecked()}});
    m_dm.command.execute();
}

void RoleEditor::update()
{
    // Made active, a role starts today and has no end; made inactive, it ends today.
    m_dm.command.setText(m_active->isChecked()
                             ? u"UPDATE adm_role.roles SET s_caption = :caption, s_name = :name, b_active = true, "
                               "d_begin = now()::t_date, d_end = NULL where id = :id"_qs
                             : u"UPDATE adm_role.roles SET s_caption = :caption, s_name = :name, b_active = false, "
                               "d_end = now()::t_date where id = :id"_qs,
                         {{u"name"_qs, m_name->text().trimmed()},
                          {u"caption"_qs, m_caption->text().trimmed()},
                          {u"id"_qs, id()}});
    m_dm.command.execute();
}
