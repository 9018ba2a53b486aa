#include "PositionsScreen.h"

#include "DataModule.h"
#include "Dataset.h"
#include "PositionEditor.h"

namespace {

const QString Positions = uR"(
    select s.*, d.s_caption s_dep
    from hrms_staffpos.staffpos s, cmn_department.department d
    where d.id = s.id_department
    order by s.s_caption)"_qs;

}   // namespace

PositionsScreen::PositionsScreen(DataModule& dm, Interaction& interaction, PositionEditor& editor)
    : ListScreen(std::make_unique<Dataset>(dm.connection, u"staffpos"_qs, Positions), interaction,
                 {u"TForm26"_qs,
                  u"Должности"_qs,
                  {{u"s_caption"_qs, u"Наименование"_qs},
                   {u"s_description"_qs, u"Описание"_qs},
                   {u"s_dep"_qs, u"Подразделение"_qs}},
                  u"s_caption"_qs,
                  u"hrms_staffpos.staffpos"_qs},
                 &editor)
{}
