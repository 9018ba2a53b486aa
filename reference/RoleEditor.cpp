#include "RoleEditor.h"

#include "DataModule.h"
#include "ScreenSetup.h"
#include "SqlText.h"

#include <QCheckBox>
#include <QLineEdit>
#include <QPushButton>

RoleEditor::RoleEditor(DataModule& dm, Interaction& interaction, QWidget* parent)
    : EditorScreen(nullptr, interaction, u"TForm58"_qs, u"Ведение ролей (58)"_qs, u"Данные о роли"_qs, parent), m_dm(dm)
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

QString RoleEditor::active() const
{
    return m_active->isChecked() ? u"1"_qs : u"0"_qs;
}

void RoleEditor::insert()
{
    m_dm.command.setText(u"INSERT INTO adm_role.roles(s_name, s_caption, d_begin, b_active)VALUES("_qs
                         + sql::quote(m_name->text().trimmed()) + u", "_qs + sql::quote(m_caption->text().trimmed())
                         + u", now()::t_date, "_qs + active() + u"::t_boolean)"_qs);
    m_dm.command.execute();
}

void RoleEditor::update()
{
    const QString common = u"UPDATE adm_role.roles SET s_caption="_qs + sql::quote(m_caption->text().trimmed())
                           + u", s_name= "_qs + sql::quote(m_name->text().trimmed()) + u", b_active= "_qs + active();
    m_dm.command.setText(common
                         + (m_active->isChecked() ? u"::t_boolean, d_begin=now()::t_date, d_end=NULL where id="_qs
                                                  : u"::t_boolean, d_end=now()::t_date where id="_qs)
                         + QString::number(id()));
    m_dm.command.execute();
}
