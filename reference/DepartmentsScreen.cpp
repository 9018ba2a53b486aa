#include "DepartmentsScreen.h"

#include "DataModule.h"
#include "DepartmentEditor.h"

DepartmentsScreen::DepartmentsScreen(DataModule& dm, Interaction& interaction, DepartmentEditor& editor)
    : ListScreen(dm.department, dm.command, interaction,
                 {u"TForm30"_qs,
                  u"Подразделения"_qs,
                  {{u"s_caption"_qs, u"Наименование"_qs},
                   {u"s_description"_qs, u"Примечание"_qs},
                   {u"s_parent"_qs, u"Род.  подразделение"_qs},
                   {u"s_type"_qs, u"Тип склада"_qs}},
                  u"s_caption"_qs,
                  u"cmn_department.department"_qs},
                 &editor)
{
}
