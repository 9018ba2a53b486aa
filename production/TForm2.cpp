/*
 * Edits one row of cmn_contractor.person: three name fields and three lookups (department,
 * position, role), each lookup filled from its own table ordered by caption. `fill` loads the
 * fields from a dataset row. `insert` and `update` then build the whole SQL text into `cmd_person`
 * and run it. The stored caption is always the three trimmed name parts joined by spaces, so it
 * follows whatever the name fields hold at the moment of writing.
 */
#include "TForm2.h"

#include "DataModule6.h"
#include "LookupCombo.h"
#include "ScreenSetup.h"
#include "SqlText.h"

#include <QLineEdit>

// All four datasets run on the data module's `ADO_DB` connection, so the lookups and the write see
// the same database.
TForm2::TForm2(TDataModule6& dm, Interaction& interaction, QWidget* parent)
    : EditorScreen(nullptr, interaction, u"TForm2"_qs, u"Заведение данных нового работника"_qs, u"Данные о работнике"_qs,
                   parent),
      cmd_person(dm.ADO_DB, u"cmd_person"_qs),
      m_positions(dm.ADO_DB, u"staffpos"_qs, u"select * from hrms_staffpos.staffpos order by s_caption"_qs),
      m_departments(dm.ADO_DB, u"department"_qs, u"select * from cmn_department.department order by s_caption"_qs),
      m_roles(dm.ADO_DB, u"roles"_qs, u"select * from adm_role.roles order by s_caption"_qs)
{
    m_surname = addText(u"Фамилия"_qs, u"surname"_qs);
    m_firstName = addText(u"Имя"_qs, u"firstName"_qs);
    m_patronymic = addText(u"Отчество"_qs, u"patronymic"_qs);
    m_department = addLookup(u"Подразделение"_qs, u"department"_qs, m_departments);
    m_position = addLookup(u"Должность"_qs, u"position"_qs, m_positions);
    m_role = addLookup(u"Роль"_qs, u"role"_qs, m_roles);
    // The role, department and position count as required alongside the three names, so a person
    // cannot be written with any lookup left unchosen.
    setRequired({m_surname, m_firstName, m_patronymic, m_role, m_department, m_position});
    setVersioned(dm.ADO_DB, u"cmn_contractor.person"_qs);
    fixBorder(*this);
}

// Only the name fields are emptied; the three lookups keep whatever key they last held.
void TForm2::clear()
{
    m_surname->clear();
    m_firstName->clear();
    m_patronymic->clear();
}

// The lookup keys are read from `role_id`, `dep_id` and `staff_id`, while `insert` and `update`
// write the columns `id_role`, `id_department` and `id_staffpos`.
void TForm2::fill(const Dataset& row)
{
    m_surname->setText(row.text(u"s_second_name"_qs).trimmed());
    m_firstName->setText(row.text(u"s_first_name"_qs).trimmed());
    m_patronymic->setText(row.text(u"s_third_name"_qs).trimmed());
    m_role->setKey(row.integer(u"role_id"_qs));
    m_department->setKey(row.integer(u"dep_id"_qs));
    m_position->setKey(row.integer(u"staff_id"_qs));
}

// Each part is trimmed but empty parts are not skipped: surname " A ", first name "B" and an empty
// patronymic give "A B " with a trailing space.
QString TForm2::fullName() const
{
    return m_surname->text().trimmed() + u' ' + m_firstName->text().trimmed() + u' ' + m_patronymic->text().trimmed();
}

// The text values go through `sql::quote`; the three keys go in as `keyText()` unquoted, in the
// column order position, department, role.
void TForm2::insert()
{
    cmd_person.setText(u"INSERT INTO cmn_contractor.person (s_caption, s_second_name, s_first_name, s_third_name, "
                       "id_staffpos, id_department, id_role)VALUES("_qs
                       + sql::quote(fullName()) + u", "_qs + sql::quote(m_surname->text().trimmed()) + u", "_qs
                       + sql::quote(m_firstName->text().trimmed()) + u", "_qs + sql::quote(m_patronymic->text().trimmed())
                       + u", "_qs + m_position->keyText() + u", "_qs + m_department->keyText() + u", "_qs
                       + m_role->keyText() + u")"_qs);
    cmd_person.execute();
}

// The row changed is the one whose id `EditorScreen::id()` returns; every column that `insert`
// writes is rewritten.
void TForm2::update()
{
    cmd_person.setText(u"UPDATE cmn_contractor.person SET s_caption="_qs + sql::quote(fullName())
                       + u", s_second_name="_qs + sql::quote(m_surname->text().trimmed())
                       + u", s_first_name="_qs + sql::quote(m_firstName->text().trimmed())
                       + u", s_third_name="_qs + sql::quote(m_patronymic->text().trimmed())
                       + u", id_staffpos="_qs + m_position->keyText() + u", id_department="_qs
                       + m_department->keyText() + u", id_role="_qs + m_role->keyText()
                       + u" where cmn_contractor.person.id="_qs + QString::number(id()));
    cmd_person.execute();
}
