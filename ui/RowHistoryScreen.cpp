/*
 * Builds a grid dialog over one query into the change history, filtered by table name and row id,
 * plus a context-menu action that opens it for a grid's current row. prepare() titles the screen
 * with the table's caption from the history's table list, or with the raw table name when no
 * caption is found. It then reopens the dataset with the two parameters. open() shows the dialog
 * modally and closes the dataset afterwards. offerHistory() creates a new dialog each time the
 * action fires.
 */
#include "RowHistoryScreen.h"

#include "Connection.h"
#include "Dataset.h"
#include "DbGrid.h"
#include "Export.h"
#include "Interaction.h"

#include <QAction>

namespace history_sql {

// The lines of one row's history.  The worker is the one the login's account
// names.
QString rowChanges()
{
    // The login is matched to users case-insensitively, with trimming on the user side only. The
    // left joins keep a change whose login has no user or no person, leaving the worker empty.
    // Codes I, U and D name their actions, and any other code takes the last label. Lines are
    // ordered by highest id first, then by field caption.
    return u"select f.id, to_char(f.changed_at, 'DD.MM.YYYY HH24:MI:SS') as s_when, f.login, p.s_caption as "
           "s_person, case f.action when 'I' then 'Добавление' when 'U' then 'Изменение' when 'D' then "
           "'Удаление' else 'Очистка' end as s_action, f.caption, f.was, f.became from adm_history.changed_fields "
           "f left join adm_user.users u on lower(btrim(u.s_name)) = lower(f.login) left join "
           "cmn_contractor.person p on p.id = u.id_person where f.table_name = :table and f.row_id = :row order "
           "by f.id desc, f.caption"_qs;
}

}   // namespace history_sql

RowHistoryScreen::RowHistoryScreen(Connection& connection, Interaction& interaction, QWidget* parent)
    : GridScreen(std::make_unique<Dataset>(connection, u"row_history"_qs, history_sql::rowChanges()), interaction,
                 u"RowHistory"_qs, u"История изменений"_qs,
                 {{u"s_when"_qs, u"Когда"_qs, Qt::AlignCenter},
                  {u"login"_qs, u"Логин"_qs},
                  {u"s_person"_qs, u"Работник"_qs},
                  {u"s_action"_qs, u"Действие"_qs},
                  {u"caption"_qs, u"Поле"_qs},
                  {u"was"_qs, u"Было"_qs},
                  {u"became"_qs, u"Стало"_qs}},
                 parent)
{
    addBarStretch();
    finishLayout(QSize(900, 480));
}

void RowHistoryScreen::open(const QString& table, long long id)
{
    prepare(table, id);
    interaction().showModal(*this);
    // The rows are released once the modal dialog returns; the next prepare() reopens the dataset
    // with new parameters.
    dataset().close();
}

void RowHistoryScreen::prepare(const QString& table, long long id)
{
    const QString what =
        firstValue(dataset().connection().read(u"select caption from adm_history.tables where table_name = :table"_qs,
                                               {{u"table"_qs, table}}))
            .toString();
    // When the table has no caption, the title shows the raw table name, as in "schema.table №
    // 42".
    setWindowTitle(u"История изменений: %1 № %2"_qs.arg(what.isEmpty() ? table : what).arg(id));
    setExportTitle(*grid(), windowTitle());
    // The parameters are set on a closed dataset and then opened, so preparing twice reads the
    // second row's history.
    dataset().close();
    dataset().setParam(u"table"_qs, table);
    dataset().setParam(u"row"_qs, id);
    dataset().open();
}

void offerHistory(DbGrid& grid, Interaction& interaction, QWidget* screen, const QString& table, const QString& idField)
{
    grid.setContextMenuPolicy(Qt::ActionsContextMenu);
    auto* action = new QAction(u"История изменений"_qs, &grid);
    action->setObjectName(u"history"_qs);
    // grid and interaction are captured by reference and must outlive the action. The action is a
    // child of the grid and is destroyed with it.
    QObject::connect(action, &QAction::triggered, &grid, [&grid, &interaction, screen, table, idField] {
        interaction.perform(screen, [&] {
            const Dataset& rows = grid.datasetModel()->dataset();
            // An id of 0 counts as no row chosen, as do a closed or empty dataset.
            if (!rows.isOpen() || rows.isEmpty() || rows.integer(idField) == 0) {
                interaction.warning(screen, u"Выберите строку, историю которой нужно показать."_qs, u"Внимание"_qs);
                return;
            }
            // A new dialog is made on the stack for each request, parented to the screen, and
            // destroyed when the history closes.
            RowHistoryScreen history(rows.connection(), interaction, screen);
            history.open(table, rows.integer(idField));
        });
    });
    grid.addAction(action);
}
