/*
 * Edits a worker: three name fields, a personnel number, and three lookups over positions,
 * departments and roles read through the module's connection. fill loads a list row into the
 * widgets, trimming each text and setting the lookup keys, and row builds the record to write,
 * with a caption composed from the three names. The editor is versioned on the person table. clear
 * empties only the four text fields and leaves the lookups as they were.
 */
#include "WorkerEditor.h"

#include "DataModule.h"
#include "Dataset.h"
#include "LookupCombo.h"
#include "Lookups.h"
#include "ScreenSetup.h"
#include "SqlText.h"

#include <QLineEdit>

WorkerEditor::WorkerEditor(DataModule& dm, Interaction& interaction, QWidget* parent)
    : EditorScreen(interaction, u"TForm2"_qs, u"Заведение данных нового работника"_qs, u"Данные о работнике"_qs,
                   parent),
      m_positions(dm.connection, u"staffpos"_qs, lookups::positions()),
      m_departments(dm.connection, u"department"_qs, lookups::departments()),
      m_roles(dm.connection, u"roles"_qs, lookups::roles())
{
    m_surname = fields().addText(u"Фамилия"_qs, u"surname"_qs);
    m_firstName = fields().addText(u"Имя"_qs, u"firstName"_qs);
    m_patronymic = fields().addText(u"Отчество"_qs, u"patronymic"_qs);
    m_tabNumber = fields().addText(u"Табельный номер"_qs, u"tabNumber"_qs);
    m_tabNumber->setMaxLength(20);
    m_department = fields().addLookup(u"Подразделение"_qs, u"department"_qs, m_departments);
    m_position = fields().addLookup(u"Должность"_qs, u"position"_qs, m_positions);
    m_role = fields().addLookup(u"Роль"_qs, u"role"_qs, m_roles);
    // The personnel number is the one field left optional; row() writes it as null when it is
    // blank.
    fields().setRequired({m_surname, m_firstName, m_patronymic, m_role, m_department, m_position});
    setVersioned(dm.connection, u"cmn_contractor.person"_qs);
    fixBorder(*this);
}

void WorkerEditor::clear()
{
    m_surname->clear();
    m_firstName->clear();
    m_patronymic->clear();
    m_tabNumber->clear();
}

void WorkerEditor::fill(const Dataset& row)
{
    m_surname->setText(row.text(u"s_second_name"_qs).trimmed());
    m_firstName->setText(row.text(u"s_first_name"_qs).trimmed());
    m_patronymic->setText(row.text(u"s_third_name"_qs).trimmed());
    m_tabNumber->setText(row.text(u"s_tab_number"_qs).trimmed());
    // The keys come from the list query's role_id, dep_id and staff_id aliases, not from the id_
    // columns that row() writes.
    m_role->setKey(row.integer(u"role_id"_qs));
    m_department->setKey(row.integer(u"dep_id"_qs));
    m_position->setKey(row.integer(u"staff_id"_qs));
}

QString WorkerEditor::fullName() const
{
    // The parts are joined with single spaces even when one is empty, so a blank patronymic leaves
    // a trailing space in the caption.
    return m_surname->text().trimmed() + u' ' + m_firstName->text().trimmed() + u' ' + m_patronymic->text().trimmed();
}

sql::Row WorkerEditor::row() const
{
    // An unset lookup is written as key 0, not null; the caption and the name parts are trimmed
    // the same way fill trims them.
    return {{u"s_caption"_qs, fullName()},
            {u"s_second_name"_qs, m_surname->text().trimmed()},
            {u"s_first_name"_qs, m_firstName->text().trimmed()},
            {u"s_third_name"_qs, m_patronymic->text().trimmed()},
            // No number is no number, not an empty one: many workers may have none.
            {u"s_tab_number"_qs,
             m_tabNumber->text().trimmed().isEmpty() ? QVariant() : QVariant(m_tabNumber->text().trimmed())},
            {u"id_staffpos"_qs, m_position->keyOrZero()},
            {u"id_department"_qs, m_department->keyOrZero()},
            {u"id_role"_qs, m_role->keyOrZero()}};
}
