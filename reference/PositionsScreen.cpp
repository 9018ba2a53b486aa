#include "PositionsScreen.h"

#include "DataModule.h"
#include "PositionEditor.h"

PositionsScreen::PositionsScreen(DataModule& dm, Interaction& interaction, PositionEditor& editor)
    : ListScreen(dm.staffpos, dm.command, interaction,
                 {u"TForm26"_qs,
                  u"Должности"_qs,
                  {{u"s_caption"_qs, u"Наименование"_qs},
                   {u"s_description"_qs, u"Описание"_qs},
                   {u"s_dep"_qs, u"Подразделение"_qs}},
                  u"s_caption"_qs,
                  u"hrms_staffpos.staffpos"_qs},
                 &editor)
{
}
