/*
 * The positions list over dm.staffpos. It runs deletes through dm.cmd_all with a statement that
 * ends in "where id=", and edits rows in the TForm27 it is given.
 */
#include "TForm26.h"

#include "DataModule6.h"
#include "TForm27.h"

TForm26::TForm26(TDataModule6& dm, Interaction& interaction, TForm27& editor)
    : ListScreen(dm.staffpos, dm.cmd_all, interaction,
                 {u"TForm26"_qs,
                  u"Должности"_qs,
                  {{u"s_caption"_qs, u"Наименование"_qs},
                   {u"s_description"_qs, u"Описание"_qs},
                   {u"s_dep"_qs, u"Подразделение"_qs}},
                  u"s_caption"_qs,
                  u"delete from hrms_staffpos.staffpos where id="_qs},
                 &editor)
{
}
