#include "RolesScreen.h"

#include "DataModule.h"
#include "Dataset.h"
#include "Lookups.h"

#include <QPushButton>

RolesScreen::RolesScreen(DataModule& dm, Interaction& interaction)
    : ListScreen(
        std::make_unique<Dataset>(dm.connection, u"role"_qs, lookups::rolesMarkedActive()), interaction,
        {u"TForm32"_qs, u"Роли"_qs, {{u"s_caption"_qs, u"Наименование"_qs}, {u"s_name"_qs, u"Системное имя"_qs}}})
{
    addButton()->hide();
    secondButton()->hide();
    deleteButton()->hide();
}
