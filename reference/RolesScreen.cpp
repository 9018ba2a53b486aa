#include "RolesScreen.h"

#include "DataModule.h"

#include <QPushButton>

RolesScreen::RolesScreen(DataModule& dm, Interaction& interaction)
    : ListScreen(dm.role, dm.command, interaction,
                 {u"TForm32"_qs, u"Роли"_qs, {{u"s_caption"_qs, u"Наименование"_qs}, {u"s_name"_qs, u"Системное имя"_qs}}})
{
    addButton()->hide();
    secondButton()->hide();
    deleteButton()->hide();
}
