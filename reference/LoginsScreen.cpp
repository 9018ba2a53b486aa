/*
 * Shows the program's logins from adm_user.users with their linked person, dates, active flag and
 * groups. The groups are read from the database's own role memberships. The bar adds a login
 * through the owned NewLoginEditor dialog and disables the selected one through a database
 * function, rereading the list after either change. Row history is offered against adm_user.users.
 */
#include "LoginsScreen.h"

#include "Connection.h"
#include "DataModule.h"
#include "Dataset.h"
#include "Interaction.h"

#include <QPushButton>

namespace {

QString logins()
{
    // The subquery maps membership in the four erp_ roles to captions and joins them with ", " in
    // rolname order. erp_journal_locked falls to the else branch, "без журнала". A login in none
    // of the four gets null, because string_agg over no rows is null.
    return u"select u.id, u.s_name, u.s_caption, p.s_caption as s_person, u.d_registered, u.d_closed, case when "
           "u.b_active then 'Да' else 'Нет' end as s_active, (select string_agg(case g.rolname when 'erp_admin' then "
           "'администратор' when 'erp_no_reference' then 'без справочников' when 'erp_journal_view' then 'журнал "
           "только для просмотра' else 'без журнала' end, ', ' order by g.rolname) from pg_catalog.pg_auth_members m "
           "join pg_catalog.pg_roles g on g.oid = m.roleid join pg_catalog.pg_roles r on r.oid = m.member where "
           "r.rolname = u.s_name and g.rolname in ('erp_admin', 'erp_no_reference', 'erp_journal_view', "
           "'erp_journal_locked')) as s_groups from adm_user.users u left join cmn_contractor.person p on p.id = "
           "u.id_person order by u.s_name"_qs;
}

}   // namespace

LoginsScreen::LoginsScreen(DataModule& dm, Interaction& interaction, QWidget* parent)
    : GridScreen(std::make_unique<Dataset>(dm.connection, u"logins"_qs, logins()), interaction, u"Logins"_qs,
                 u"Входы"_qs,
                 {{u"s_name"_qs, u"Имя входа"_qs},
                  {u"s_person"_qs, u"Работник"_qs},
                  {u"s_groups"_qs, u"Группы"_qs},
                  {u"d_registered"_qs, u"Заведен"_qs, Qt::AlignCenter},
                  {u"d_closed"_qs, u"Закрыт"_qs, Qt::AlignCenter},
                  {u"s_active"_qs, u"Активен"_qs, Qt::AlignCenter}},
                 parent),
      m_connection(dm.connection), m_editor(dm.connection, interaction, this)
{
    // The add button is also registered as the screen's create button.
    setCreateButton(addBarButton(u"add"_qs, u"Добавить"_qs, [this] { add(); }));
    addBarButton(u"disable"_qs, u"Отключить"_qs, [this] { disable(); });
    addBarStretch();
    offerRowHistory(u"adm_user.users"_qs);
    finishLayout(QSize(820, 460));
}

void LoginsScreen::open()
{
    showList();
}

void LoginsScreen::add()
{
    // The list is reread only when the dialog reports that a login was made.
    if (m_editor.add())
        dataset().reopen();
}

void LoginsScreen::disable()
{
    // With an empty list there is no selected login to disable.
    if (dataset().isEmpty())
        return;
    // The name is trimmed before it is shown in the question and passed to the function.
    const QString login = dataset().text(u"s_name"_qs).trimmed();
    if (!interaction().question(this,
                                u"Отключить вход %1? Войти под ним будет нельзя; его записи и история "
                                "останутся."_qs.arg(login),
                                u"Отключение входа"_qs))
        return;
    // The database function does the disabling. As the question tells the user, the login's
    // records and history remain.
    m_connection.call(u"select public.erp_disable_login(:login)"_qs, {{u"login"_qs, login}});
    // The reopen runs inside keepingRow so that the Активен column shows the change.
    keepingRow([this] { dataset().reopen(); });
}
