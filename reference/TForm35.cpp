/*
 * Administers roles through TForm58: the list opens its dataset when shown, closes it when the
 * dialog finishes, and re-reads it after every add or change so the edited role appears.
 */
#include "TForm35.h"

#include "DataModule6.h"
#include "Interaction.h"
#include "SearchField.h"
#include "TForm58.h"

#include <QPushButton>

TForm35::TForm35(TDataModule6& dm, Interaction& interaction, TForm58& editor)
    : ListScreen(dm.role, dm.cmd_all, interaction,
                 {u"TForm35"_qs,
                  u"Роли"_qs,
                  {{u"s_caption"_qs, u"Наименование"_qs},
                   {u"s_name"_qs, u"Системное имя"_qs},
                   {u"d_begin"_qs, u"Дата начала"_qs, Qt::AlignCenter},
                   {u"d_end"_qs, u"Дата оконч."_qs, Qt::AlignCenter},
                   {u"yesno"_qs, u"Активна"_qs, Qt::AlignCenter}}},
                 &editor)
{
    searchField()->hide();
}

void TForm35::prepareBrowse()
{
    // The base call runs first, so the settings below are the last word on the delete button.
    ListScreen::prepareBrowse();
    // Roles are not deleted: the button is there and does nothing.
    deleteButton()->setVisible(true);
    // Disabled rather than hidden, so its tooltip can say why roles stay.
    deleteButton()->setEnabled(false);
    deleteButton()->setToolTip(u"Роли не удаляются: роль, которая больше не нужна, делают неактивной"_qs);
}

void TForm35::showEvent(QShowEvent* event)
{
    ListScreen::showEvent(event);
    // Opening only when closed avoids re-reading on every show.
    if (!dataset().isOpen())
        interaction().perform(this, [this] { dataset().open(); });
}

void TForm35::done(int result)
{
    // Closing here makes the next show read the roles afresh.
    dataset().close();
    ListScreen::done(result);
}

void TForm35::add()
{
    ListScreen::add();
    // The reopen after the editor returns brings the saved role into the list.
    dataset().reopen();
}

void TForm35::change()
{
    ListScreen::change();
    dataset().reopen();
}
