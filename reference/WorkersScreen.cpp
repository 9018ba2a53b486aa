#include "WorkersScreen.h"

#include "DataModule.h"
#include "Dataset.h"
#include "Interaction.h"
#include "SearchField.h"
#include "WorkerEditor.h"

namespace {

// The persons who are employees, with their position, department and role.
const QString Workers = uR"(
    select person.s_caption, s_second_name, s_first_name, s_third_name, person.s_tab_number, b_employee,
           person.id, staff.s_caption s_staffpos, staff.id staff_id, dep.s_caption s_department, dep.id dep_id,
           roles.s_caption s_role, roles.id role_id
    from hrms_staffpos.staffpos staff, cmn_contractor.person person, cmn_department.department dep,
         adm_role.roles roles
    where person.b_employee = true and staff.id = person.id_staffpos and dep.id = person.id_department
          and roles.id = person.id_role
    order by s_caption)"_qs;

}   // namespace

WorkersScreen::WorkersScreen(DataModule& dm, Interaction& interaction, WorkerEditor& editor)
    : ListScreen(std::make_unique<Dataset>(dm.connection, u"workers"_qs, Workers), interaction,
                 {u"TForm5"_qs,
                  u"Список рабочих"_qs,
                  {{u"s_caption"_qs, u"ФИО"_qs},
                   {u"s_tab_number"_qs, u"Таб. №"_qs},
                   {u"s_staffpos"_qs, u"Должность"_qs},
                   {u"s_department"_qs, u"Подразделение"_qs},
                   {u"s_role"_qs, u"Роль"_qs}},
                  u"s_caption"_qs,
                  u"cmn_contractor.person"_qs,
                  u"Удалить работника?"_qs},
                 &editor),
      m_editor(editor)
{
    offerRowHistory(u"cmn_contractor.person"_qs);
}

void WorkersScreen::pickFor(PickFor caller, const Picked& picked)
{
    preparePick(
        caller, [&](const Dataset& row) { picked(row.integer(u"id"_qs), row.text(u"s_caption"_qs).trimmed()); },
        caller == PickFor::BrigadeMember);
    dataset().open();
    interaction().showModal(*this);
    dataset().close();
    endPick();
}

void WorkersScreen::showEvent(QShowEvent* event)
{
    ListScreen::showEvent(event);
    if (searchField()->isVisible())
        searchField()->setFocus();
}

void WorkersScreen::add()
{
    m_editor.setWindowTitle(u"Заведение данных нового работника"_qs);
    ListScreen::add();   // the editor re-reads the list, on the row added
}

void WorkersScreen::change()
{
    m_editor.setWindowTitle(u"Изменение данных работника"_qs);
    ListScreen::change();   // the editor re-reads the list after a save
}
