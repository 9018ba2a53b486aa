/*
 * Lists every role with its system name, start and end dates and a "+" or "-" active mark, and
 * edits roles in the RoleEditor it is given. The role list is opened each time the screen is shown
 * and closed when it is done, so every showing reads it afresh. Roles are never deleted: the
 * delete button is kept visible but disabled. A bar button opens the logins screen.
 */
#include "RoleAdministrationScreen.h"

#include "DataModule.h"
#include "Dataset.h"
#include "Interaction.h"
#include "LoginsScreen.h"
#include "Lookups.h"
#include "RoleEditor.h"
#include "SearchField.h"

#include <QPushButton>

RoleAdministrationScreen::RoleAdministrationScreen(DataModule& dm, Interaction& interaction, RoleEditor& editor)
    : ListScreen(std::make_unique<Dataset>(dm.connection, u"role"_qs, lookups::rolesMarkedActive()), interaction,
                 {u"TForm35"_qs,
                  u"Роли"_qs,
                  {{u"s_caption"_qs, u"Наименование"_qs},
                   {u"s_name"_qs, u"Системное имя"_qs},
                   {u"d_begin"_qs, u"Дата начала"_qs, Qt::AlignCenter},
                   {u"d_end"_qs, u"Дата оконч."_qs, Qt::AlignCenter},
                   {u"yesno"_qs, u"Активна"_qs, Qt::AlignCenter}}},
                 &editor),
      m_dm(dm)
{
    // The logins of the program: who may log in, in which groups.
    addBarButton(u"logins"_qs, u"Входы…"_qs, [this] {
        // The logins screen lives only for this call; open shows its list.
        LoginsScreen logins(m_dm, this->interaction(), this);
        logins.open();
    });
}

void RoleAdministrationScreen::prepareBrowse()
{
    // The base setup runs first; the delete button is overridden after it.
    ListScreen::prepareBrowse();
    // Roles are not deleted: the button is there and does nothing.
    deleteButton()->setVisible(true);
    deleteButton()->setEnabled(false);
    deleteButton()->setToolTip(u"Роли не удаляются: роль, которая больше не нужна, делают неактивной"_qs);
}

void RoleAdministrationScreen::showEvent(QShowEvent* event)
{
    ListScreen::showEvent(event);
    // The list is opened only if it is closed, through interaction().perform.
    if (!dataset().isOpen())
        interaction().perform(this, [this] { dataset().open(); });
}

void RoleAdministrationScreen::done(int result)
{
    // Closing before the base done makes the next showEvent reopen the list and read it anew.
    dataset().close();
    ListScreen::done(result);
}
