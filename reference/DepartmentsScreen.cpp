#include "DepartmentsScreen.h"

#include "DataModule.h"
#include "Dataset.h"
#include "DepartmentEditor.h"

namespace {

// The departments with their parent's name ("(нет)" for none); the
// placeholder department 0 is none of them.
const QString Departments = uR"(
    select d.*, d1.s_caption s_parent
    from cmn_department.department d, cmn_department.v_department d1
    where d.id_parent = d1.id and d.id <> 0
    order by s_caption)"_qs;

}   // namespace

DepartmentsScreen::DepartmentsScreen(DataModule& dm, Interaction& interaction, DepartmentEditor& editor)
    : ListScreen(std::make_unique<Dataset>(dm.connection, u"department"_qs, Departments), interaction,
                 {u"TForm30"_qs,
                  u"Подразделения"_qs,
                  {{u"s_caption"_qs, u"Наименование"_qs},
                   {u"s_description"_qs, u"Примечание"_qs},
                   {u"s_parent"_qs, u"Род.  подразделение"_qs},
                   {u"s_type"_qs, u"Тип склада"_qs}},
                  u"s_caption"_qs,
                  u"cmn_department.department"_qs},
                 &editor)
{}
