/*
 * Edits a role: a required caption, a required system name and an active flag. The role's dates
 * are not in the form. clear starts a new role as active, fill reads the stored flag, and row
 * writes all three columns. Saves are versioned against adm_role.roles.
 */
#include "RoleEditor.h"

#include "DataModule.h"
#include "Dataset.h"
#include "ScreenSetup.h"
#include "SqlText.h"

#include <QCheckBox>
#include <QLineEdit>
#include <QPushButton>

RoleEditor::RoleEditor(DataModule& dm, Interaction& interaction, QWidget* parent)
    : EditorScreen(interaction, u"TForm58"_qs, u"Ведение ролей"_qs, u"Данные о роли"_qs, parent)
{
    m_caption = fields().addText(u"Наименование"_qs, u"caption"_qs);
    m_name = fields().addText(u"Системное имя"_qs, u"name"_qs, 30);
    m_active = new QCheckBox(u"Активна"_qs, this);
    m_active->setObjectName(u"active"_qs);
    fields().addRow(m_active);
    // This editor's cancel button is labelled "Выход".
    cancelButton()->setText(u"Выход"_qs);
    fields().setRequired({m_name, m_caption});
    setVersioned(dm.connection, u"adm_role.roles"_qs);
    fixBorder(*this);
}

void RoleEditor::clear()
{
    m_caption->clear();
    m_name->clear();
    // A new role starts active.
    m_active->setChecked(true);
}

void RoleEditor::fill(const Dataset& row)
{
    m_caption->setText(row.text(u"s_caption"_qs).trimmed());
    m_name->setText(row.text(u"s_name"_qs).trimmed());
    m_active->setChecked(row.boolean(u"b_active"_qs));
}

sql::Row RoleEditor::row() const
{
    // Both texts are trimmed before they are written, as fill trims them when reading.
    return {{u"s_name"_qs, m_name->text().trimmed()},
            {u"s_caption"_qs, m_caption->text().trimmed()},
            {u"b_active"_qs, m_active->isChecked()}};
}
