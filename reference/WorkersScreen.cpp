#include "WorkersScreen.h"

#include "DataModule.h"
#include "Dataset.h"
#include "ImportDialog.h"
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

// The one-column full name of a file, taken apart and never written.
const QString FullName = u"fio"_qs;

// The workers as a spreadsheet fills them: the names (apart, or as one "ФИО"
// taken apart), the personnel number (no two alike), and the department,
// position and role by their names (a role may be one for every row).
ImportBook workersBook()
{
    using Kind = ImportField::Kind;
    return {.name = u"Персонал"_qs,
            .table = u"cmn_contractor.person"_qs,
            .fields = {{u"Фамилия"_qs, u"s_second_name"_qs, Kind::Text},
                       {u"Имя"_qs, u"s_first_name"_qs, Kind::Text},
                       {u"Отчество"_qs, u"s_third_name"_qs, Kind::Text},
                       {u"Табельный номер"_qs, u"s_tab_number"_qs, Kind::Text},
                       {u"Подразделение"_qs, u"id_department"_qs, Kind::Lookup, true,
                        u"select id, s_caption from cmn_department.department where id <> 0"_qs},
                       {u"Должность"_qs, u"id_staffpos"_qs, Kind::Lookup, true,
                        u"select id, s_caption from hrms_staffpos.staffpos"_qs},
                       {u"Роль"_qs, u"id_role"_qs, Kind::Lookup, true, u"select id, s_caption from adm_role.roles"_qs},
                       {u"ФИО"_qs, FullName, Kind::Text}},
            .key = 3,
            .keys = u"select s_tab_number from cmn_contractor.person where s_tab_number is not null"_qs,
            .check =
                [](sql::Row& row) {
                    const QString full = sql::value(row, FullName).toString().simplified();
                    std::erase_if(row, [](const auto& field) { return field.first == FullName; });
                    QVariant* surname = sql::field(row, u"s_second_name");
                    QVariant* name = sql::field(row, u"s_first_name");
                    QVariant* patronymic = sql::field(row, u"s_third_name");
                    // "Иванов Иван Иванович" where the surname and the name are not apart.
                    if (!full.isEmpty() && surname->toString().isEmpty() && name->toString().isEmpty()) {
                        const QStringList words = full.split(u' ');
                        *surname = words.value(0);
                        *name = words.value(1);
                        if (patronymic->toString().isEmpty() && words.size() > 2)
                            *patronymic = words.mid(2).join(u' ');
                    }
                    QStringList missing;
                    if (surname->toString().isEmpty())
                        missing << u"не заполнено «Фамилия»"_qs;
                    if (name->toString().isEmpty())
                        missing << u"не заполнено «Имя»"_qs;
                    return missing.join(u"; "_qs);
                },
            .complete =
                [](sql::Row& row) {
                    // The full name as the worker editor writes it.
                    const QString caption = sql::value(row, u"s_second_name").toString() + u' '
                                            + sql::value(row, u"s_first_name").toString() + u' '
                                            + sql::value(row, u"s_third_name").toString();
                    row.emplace_back(u"s_caption"_qs, caption);
                }};
}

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
    offerImport(workersBook);
}

void WorkersScreen::pickFor(PickFor caller, const Picked& picked)
{
    pickRow(caller, picked, u"s_caption"_qs, caller == PickFor::BrigadeMember);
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
