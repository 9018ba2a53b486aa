/*
 * Sets up the department list over the data module's department dataset and its all-rows command,
 * with four columns, the caption as search column, a delete statement ending in an id comparison,
 * and TForm31 as editor.
 */
#include "TForm30.h"

#include "DataModule6.h"
#include "TForm31.h"

TForm30::TForm30(TDataModule6& dm, Interaction& interaction, TForm31& editor)
    : ListScreen(dm.department, dm.cmd_all, interaction,
                 {u"TForm30"_qs,
                  u"Подразделения (30)"_qs,
                  {{u"s_caption"_qs, u"Наименование"_qs},
                   {u"s_description"_qs, u"Примечание"_qs},
                   {u"s_parent"_qs, u"Род.  подразделение"_qs},
                   {u"s_type"_qs, u"Тип склада"_qs}},
                  u"s_caption"_qs,
                  u"delete from cmn_department.department where id="_qs},
                 &editor)
{
}
