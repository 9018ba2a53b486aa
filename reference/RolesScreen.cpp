#include "RolesScreen.h"

#include "DataModule.h"
#include "Dataset.h"
#include "Lookups.h"
#include "RoleAdministrationScreen.h"
#include "RoleEditor.h"

#include <QPushButton>

RolesScreen::RolesScreen(DataModule& dm, Interaction& interaction)
    : ListScreen(
        std::make_unique<Dataset>(dm.connection, u"role"_qs, lookups::rolesMarkedActive()), interaction,
        {u"TForm32"_qs, u"Роли"_qs, {{u"s_caption"_qs, u"Наименование"_qs}, {u"s_name"_qs, u"Системное имя"_qs}}})
{
    addButton()->hide();
    secondButton()->hide();
    deleteButton()->hide();
    // The roles are kept on the administration screen; whoever looks for a
    // way to add one here is taken there, and finds the list read anew after.
    QPushButton* administration = addBarButton(u"administration"_qs, u"Добавить, изменить…"_qs, [this, &dm] {
        RoleEditor editor(dm, this->interaction(), this);
        RoleAdministrationScreen roles(dm, this->interaction(), editor);
        roles.setParent(this, roles.windowFlags());
        roles.prepareBrowse();
        roles.showList();
        dataset().reopen();
    });
    administration->setToolTip(u"Роли создаются и изменяются в «Справочники → Администрирование»"_qs);
}
