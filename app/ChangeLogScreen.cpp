/*
 * A grid screen over adm_history.changes. One parameterised query returns a period's changes,
 * newest first, filtered by login and book, with the changed fields folded into one text column.
 * The constructor puts the period, login and book boxes above the grid. prepare fills the boxes
 * and runs the query; showChanges reruns it with the boxes' values; open shows the screen modally
 * and closes the dataset afterwards. Activating a row opens RowHistoryScreen for the table and row
 * that change touched.
 */
#include "ChangeLogScreen.h"

#include "Connection.h"
#include "DataModule.h"
#include "Dataset.h"
#include "DbGrid.h"
#include "Export.h"
#include "Interaction.h"
#include "RowHistoryScreen.h"
#include "ScreenSetup.h"
#include "SearchField.h"

#include <QComboBox>
#include <QDateEdit>
#include <QHBoxLayout>
#include <QPushButton>

namespace {

// These texts are the first entry of each box and mean no filter; showChanges tests the box index,
// not the text.
const QString AllLogins = QStringLiteral("Все логины");
const QString AllBooks = QStringLiteral("Все книги");

// The changes of a period, each with what it changed in a line: "field: was →
// became" for an update, the values written or removed for an insert or delete.
QString changes()
{
    // The period includes both ends: from date_from's midnight to before the midnight after
    // date_to, so 01.03 to 31.03 takes changes up to 31.03 23:59:59. An empty :login or :book
    // turns that filter off. Users are matched ignoring case and spaces around the name to find
    // the worker. A table with no caption shows its raw name, and any action other than I, U or D
    // reads as a clearing.
    return u"select c.id, to_char(c.changed_at, 'DD.MM.YYYY HH24:MI:SS') as s_when, c.login, p.s_caption as s_person, "
           "t.book, coalesce(t.caption, c.table_name) as s_table, c.table_name, c.row_id, case c.action when 'I' then "
           "'Добавление' when 'U' then 'Изменение' when 'D' then 'Удаление' else 'Очистка' end as s_action, (select "
           "string_agg(case c.action when 'U' then f.caption || ': ' || f.was || ' → ' || f.became when 'I' then "
           "f.caption || ': ' || f.became else f.caption || ': ' || f.was end, '; ' order by f.caption) from "
           "adm_history.changed_fields f where f.id = c.id) as s_changes from adm_history.changes c left join "
           "adm_history.tables t on t.table_name = c.table_name left join adm_user.users u on lower(btrim(u.s_name)) "
           "= lower(c.login) left join cmn_contractor.person p on p.id = u.id_person where c.changed_at >= "
           ":date_from::date and c.changed_at < :date_to::date + 1 and (:login = '' or c.login = :login) and (:book "
           "= '' or t.book = :book) order by c.id desc"_qs;
}

}   // namespace

ChangeLogScreen::ChangeLogScreen(DataModule& dm, Interaction& interaction, QWidget* parent)
    : GridScreen(std::make_unique<Dataset>(dm.connection, u"changes"_qs, changes()), interaction, u"ChangeLog"_qs,
                 u"Журнал изменений"_qs,
                 {{u"s_when"_qs, u"Когда"_qs, Qt::AlignCenter},
                  {u"login"_qs, u"Логин"_qs},
                  {u"s_person"_qs, u"Работник"_qs},
                  {u"book"_qs, u"Книга"_qs},
                  {u"s_table"_qs, u"Что"_qs},
                  {u"row_id"_qs, u"№"_qs},
                  {u"s_action"_qs, u"Действие"_qs},
                  {u"s_changes"_qs, u"Изменения"_qs}},
                 parent)
{
    // periodLine supplies the row widget, its layout and the two date edits that the other boxes
    // join.
    const PeriodLine period = periodLine(this);
    QWidget* top = period.widget;
    QHBoxLayout* line = period.layout;
    m_from = period.from;
    m_to = period.to;
    m_login = new QComboBox(top);
    m_login->setObjectName(u"login"_qs);
    m_book = new QComboBox(top);
    m_book->setObjectName(u"book"_qs);
    auto* show = namedButton(top, u"show"_qs, u"Показать"_qs);
    show->setDefault(true);
    line->addWidget(m_login, 1);
    line->addWidget(m_book, 1);
    line->addWidget(show);
    addAbove(top);
    connect(show, &QPushButton::clicked, this,
            [this] { this->interaction().perform(this, [this] { this->showChanges(); }); });
    // The search field works on the folded changes column.
    m_search = addSearch(u"s_changes"_qs, true);
    finishLayout(QSize(1000, 560));
}

void ChangeLogScreen::open()
{
    // The rows are read before the modal window shows, and the dataset is closed once it is
    // dismissed, so no rows are held between openings.
    prepare();
    interaction().showModal(*this);
    dataset().close();
}

void ChangeLogScreen::prepare()
{
    const QDate today = QDate::currentDate();
    m_search->clear();   // each opening starts from every change of the month
    m_from->setDate(QDate(today.year(), today.month(), 1));
    m_to->setDate(today);
    // The boxes are filled over the dataset's own connection, the one the query runs on.
    Connection& connection = dataset().connection();
    m_login->clear();
    m_login->addItem(AllLogins);
    for (Rows q = connection.read(u"select s_name from adm_user.users order by 1"_qs); q.next();)
        m_login->addItem(q.value(0).toString());
    m_book->clear();
    m_book->addItem(AllBooks);
    for (Rows q = connection.read(u"select distinct book from adm_history.tables order by 1"_qs); q.next();)
        m_book->addItem(q.value(0).toString());
    showChanges();
}

void ChangeLogScreen::showChanges()
{
    // Closing first makes open read the rows again with the new parameters.
    dataset().close();
    dataset().setParam(u"date_from"_qs, m_from->date());
    dataset().setParam(u"date_to"_qs, m_to->date());
    // Index 0 is the "all" entry and becomes an empty parameter, which the query treats as no
    // filter.
    dataset().setParam(u"login"_qs, m_login->currentIndex() > 0 ? m_login->currentText() : QString());
    dataset().setParam(u"book"_qs, m_book->currentIndex() > 0 ? m_book->currentText() : QString());
    dataset().open();
    // The export title carries the period as dd.MM.yyyy, for example "с 01.03.2024 по 31.03.2024".
    setExportTitle(*grid(), u"Журнал изменений с %1 по %2"_qs.arg(m_from->date().toString(u"dd.MM.yyyy"_qs),
                                                                  m_to->date().toString(u"dd.MM.yyyy"_qs)));
}

void ChangeLogScreen::activateRow()
{
    // An empty grid, or a change without a row id, has no row history to open.
    if (dataset().isEmpty() || dataset().isNull(u"row_id"_qs))
        return;
    // The history screen lives only for this call, on the same connection as the log.
    RowHistoryScreen history(dataset().connection(), interaction(), this);
    history.open(dataset().text(u"table_name"_qs), dataset().integer(u"row_id"_qs));
}
