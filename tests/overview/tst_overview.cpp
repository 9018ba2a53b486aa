// The main window's overview on the demo data: each tile's figures against
// the books read directly, the tiles of each group of logins, the screens the
// tiles open, and the month's chart.

#include "DemoProgram.h"
#include "MonthChart.h"
#include "OrderRowsScreen.h"
#include "Overview.h"
#include "ProductionJournal.h"
#include "Rows.h"
#include "Widgets.h"

#include <QDateEdit>
#include <QGroupBox>
#include <QLineSeries>
#include <QProgressBar>
#include <QPushButton>
#include <QRegularExpression>
#include <QTableWidget>

#include <memory>

// Checks the main window's overview tiles against statements read straight from the database, the
// tiles each account's rules show and their order, the screen each tile row opens, and the month
// chart's sums. Every test function gets a new DemoProgram, extended in init.
class TestOverview : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup();

    void tilesShowTheBooks_data();
    void tilesShowTheBooks();
    void eachGroupSeesItsTiles_data();
    void eachGroupSeesItsTiles();
    void aTileOpensItsScreenOnWhatItShows_data();
    void aTileOpensItsScreenOnWhatItShows();
    void theChartHoldsTheMonthsSums();

private:
    Overview& overview() { return program->main.overview(); }
    void showRead();
    QStringList sql(const QString& statement);
    QStringList shown(const QString& tile);

    std::unique_ptr<DemoProgram> program;
};

void TestOverview::init()
{
    program = std::make_unique<DemoProgram>();
    // Something late, short, finished, received and issued, beside the demo's
    // work of today and the two days before: order 2 late, its row 3 (tube)
    // taken into work; row 4 ten pieces through its last operation; a record
    // of the second shift a week ago; the raw receipt 1 dated today, ten
    // brackets posted into finished goods today and tube issued today.
    program->db.exec(
        u"update mnf_app.app_doc set d_out = current_date - 3 where id = 2; "
        "update mnf_app.app_spec set state = 1 where id = 3; "
        "update mnf_proc_tech.tp_operation set done = 10 where app_spec_id = 4 and orderby = 3; "
        "insert into accounts_dep.smena (w_id, i_id, o_id, cena, kol_vo, brak, data, smena, time) "
        "values (6, 7, 1, 12.5, 8, 1, current_date - 7, 2, 2); "
        "update stk_stocks.stock set count = 10 where id_ii = 2; "
        "update stk_stocks.stock_in set date_in = current_date where id = 1; "
        "insert into stk_stocks.spec_in (id_stock_in, id_gds, id_msm, cnt_gds, price, accept, id_app_spec) "
        "values (3, 7, 4, 10, 1234.5, true, 4); "
        "insert into stk_stocks.spec_out (id_gds, id_stock_out, cnt_gds, price, d_datetime, accept, "
        "id_app_doc, id_app_spec) values (2, 4, 3, 120, now(), true, 2, 3)"_qs);
}

void TestOverview::cleanup()
{
    program.reset();
}

// Reading is asynchronous: QTRY_VERIFY polls the event loop until the read has finished. Any
// comparison made before that would see tiles that are not yet filled.
void TestOverview::showRead()
{
    program->main.show();
    overview().read();
    QTRY_VERIFY(!overview().isReading());
}

// A statement's rows, each as its cells joined by " | ", a number's decimal
// point a comma.
QStringList TestOverview::sql(const QString& statement)
{
    // Matches only plain decimals such as "12.50" or "-3.0". Integers and text are left as they
    // are, so only values shaped like the tiles' comma decimals are rewritten.
    static const QRegularExpression number(u"^-?\\d+\\.\\d+$"_qs);
    QStringList lines;
    // Walks the result with next() until it returns false; an empty result gives an empty list.
    for (Rows rows = program->dm.connection.read(statement); rows.next();) {
        QStringList cells;
        for (int column = 0; column < rows.columnCount(); ++column) {
            QString text = rows.value(column).toString();
            // "87.50" becomes "87,50". replace() changes the copy in place and returns it.
            cells << (number.match(text).hasMatch() ? text.replace(u'.', u',') : text);
        }
        lines << cells.join(u" | "_qs);
    }
    return lines;
}

// A tile's rows as the person reads them, a progress bar by its words.
QStringList TestOverview::shown(const QString& tile)
{
    // Reads the tile's QTableWidget by object name. For a cell that holds a QProgressBar, the
    // bar's text is used instead of the cell's item.
    const auto& table = child<QTableWidget>(overview(), tile);
    QStringList lines;
    for (int row = 0; row < table.rowCount(); ++row) {
        QStringList cells;
        for (int column = 0; column < table.columnCount(); ++column)
            if (auto* bar = qobject_cast<QProgressBar*>(table.cellWidget(row, column)))
                cells << bar->text();
            else
                cells << table.item(row, column)->text();
        lines << cells.join(u" | "_qs);
    }
    return lines;
}

void TestOverview::tilesShowTheBooks_data()
{
    QTest::addColumn<QString>("tile");
    QTest::addColumn<QString>("statement");
    // One row for each shift 1 to 4, even when a shift has no records, because generate_series
    // drives the left join; then a totals row. The week column holds the record inserted in init,
    // so shift 2 gets (8 − 1) × 12.5 = 87.50 from it, written with a comma.
    QTest::newRow("the day's shifts, against a week before") << u"shifts"_qs << uR"(
        with s as (select * from accounts_dep.smena where data in (current_date, current_date - 7)),
        shifts as (
            select n, case n when 4 then 'Переработка' else n || ' смена' end as name,
                   count(s.id) filter (where data = current_date) as records,
                   coalesce(sum(kol_vo) filter (where data = current_date), 0) as pieces,
                   coalesce(sum(brak) filter (where data = current_date), 0) as rejects,
                   coalesce(sum(time) filter (where data = current_date), 0) as hours,
                   coalesce(sum(round((kol_vo - brak) * cena, 2)) filter (where data = current_date), 0) as earned,
                   coalesce(sum(kol_vo) filter (where data = current_date - 7), 0) as week_pieces,
                   coalesce(sum(round((kol_vo - brak) * cena, 2)) filter (where data = current_date - 7), 0) as week
              from generate_series(1, 4) n left join s on s.smena = n group by n)
        select name, records, pieces, rejects, hours, to_char(earned, 'FM999990.00'),
               format('%s шт., %s', week_pieces, replace(to_char(week, 'FM999990.00'), '.', ',')) from shifts
        union all
        select 'Итого', sum(records), sum(pieces), sum(rejects), sum(hours), to_char(sum(earned), 'FM999990.00'),
               format('%s шт., %s', sum(week_pieces), replace(to_char(sum(week), 'FM999990.00'), '.', ','))
          from shifts)"_qs;
    // Only orders with at least one row in state 1 or 2 are listed. A row in state 3 counts its
    // whole quantity as made; any other row counts the "done" of its operation with the highest
    // orderby. Sorting by d_out < current_date descending puts late orders first, so order 2, due
    // three days ago, leads.
    QTest::newRow("orders in work, late first") << u"orders"_qs << uR"(
        select d.id, coalesce(j.s_full_caption, j.s_caption),
               to_char(d.d_out, 'DD.MM.YYYY') || case when d.d_out < current_date then ', просрочена' else '' end,
               format('%s из %s шт.',
                      sum(case when a.state = 3 then a.cnt
                               else coalesce((select t.done from mnf_proc_tech.tp_operation t
                                               where t.app_spec_id = a.id
                                                 and t.orderby = (select max(orderby) from mnf_proc_tech.tp_operation
                                                                   where app_spec_id = a.id)), 0) end),
                      sum(a.cnt))
          from mnf_app.app_doc d join mnf_app.app_spec a on a.id_app_doc = d.id
          left join cmn_contractor.jur_person j on j.id = d.id_jur_person
         where exists (select 1 from mnf_app.app_spec w where w.id_app_doc = d.id and w.state in (1, 2))
         group by d.id, j.s_full_caption, j.s_caption
         order by d.d_out < current_date desc, d.d_out, d.id)"_qs;
    // Need per material is quantity × massa minus what the shift records already used, for rows
    // below state 3. It is grouped by the process's material, or by the item itself when the row
    // has no process. Only materials short by at least one unit are listed, ordered by marka.
    QTest::newRow("the requirement's rows to buy") << u"shortages"_qs << uR"(
        select ii.marka, trim_scale(n.need), trim_scale(coalesce(h.held, 0)), trim_scale(n.need - coalesce(h.held, 0)),
               m.s_identification
          from (select coalesce(p.id_gds, a.id_gds) as gds,
                       sum(a.cnt * i.massa - coalesce((select sum(f_gds_qty_use) from accounts_dep.smena s
                                                        where s.id_doc_item = a.id), 0)) as need
                  from mnf_app.app_spec a join cmn_inventory_items.inventory_items i on i.id = a.id_ii
                  left join mnf_proc_tech.proc_tech p on p.id = a.id_proc_tech
                 where a.state < 3 group by 1) n
          join cmn_inventory_items.inventory_items ii on ii.id = n.gds
          join cmn_msm.msm m on m.id = ii.id_msm
          left join (select id_ii, sum(count) as held from stk_stocks.stock group by id_ii) h on h.id_ii = n.gds
         where n.need - coalesce(h.held, 0) >= 1
         order by ii.marka)"_qs;
    // The month's accepted receipts are split into finished goods, which have an order row, and
    // raw materials, which have none. The finished goods' sum is of price alone, while raw
    // receipts and issues sum quantity × price.
    QTest::newRow("the warehouses' month") << u"warehouses"_qs << uR"(
        with l as (select l.* from stk_stocks.spec_in l join stk_stocks.stock_in h on h.id = l.id_stock_in
                    where l.accept and date_trunc('month', h.date_in) = date_trunc('month', current_date)),
        o as (select * from stk_stocks.spec_out
               where accept and date_trunc('month', d_datetime) = date_trunc('month', current_date))
        select 'Принято готовой продукции', count(*), trim_scale(coalesce(sum(cnt_gds), 0))::text,
               to_char(coalesce(sum(price), 0), 'FM999990.00') from l where id_app_spec is not null
        union all
        select 'Принято сырья и материалов', count(*), '', to_char(coalesce(sum(cnt_gds * price), 0), 'FM999990.00')
          from l where id_app_spec is null
        union all
        select 'Отпущено по требованиям', count(*), '', to_char(coalesce(sum(cnt_gds * price), 0), 'FM999990.00')
          from o)"_qs;
}

void TestOverview::tilesShowTheBooks()
{
    QFETCH(QString, tile);
    QFETCH(QString, statement);
    showRead();
    const QStringList expected = sql(statement);
    // Without this check, an empty statement and an empty tile would compare equal and pass.
    QVERIFY2(!expected.isEmpty(), "the demo data shows something on every tile");
    QCOMPARE(shown(tile), expected);
}

void TestOverview::eachGroupSeesItsTiles_data()
{
    QTest::addColumn<AccountRules>("rules");
    QTest::addColumn<QStringList>("tiles");
    const QStringList all{u"shifts"_qs, u"orders"_qs, u"shortages"_qs, u"warehouses"_qs, u"monthChart"_qs};
    QTest::newRow("unrestricted") << AccountRules{} << all;
    QTest::newRow("journal for viewing") << AccountRules{.journalView = true} << all;
    QTest::newRow("storekeeper: stock and shortages first")
        << AccountRules{.noReference = true}
        << QStringList{u"shortages"_qs, u"warehouses"_qs, u"shifts"_qs, u"orders"_qs, u"monthChart"_qs};
    QTest::newRow("journal locked: no journal tiles")
        << AccountRules{.journalLocked = true} << QStringList{u"orders"_qs, u"shortages"_qs, u"warehouses"_qs};
}

// Applies an account's rules before showing the window, then lists the visible tiles sorted by
// position.
void TestOverview::eachGroupSeesItsTiles()
{
    QFETCH(AccountRules, rules);
    QFETCH(QStringList, tiles);
    program->main.applyAccountRules(rules);
    showRead();
    // The tiles shown, left to right and top to bottom.
    std::vector<std::pair<QPoint, QString>> placed;
    // isVisible depends on the main window being shown, which showRead does.
    for (const QGroupBox* tile : overview().findChildren<QGroupBox*>())
        if (tile->isVisible())
            placed.emplace_back(tile->pos(), tile->objectName().chopped(4));
    // Sorting by y and then x gives reading order: left to right within a row of tiles, rows top
    // to bottom.
    std::sort(placed.begin(), placed.end(), [](const auto& a, const auto& b) {
        return std::pair(a.first.y(), a.first.x()) < std::pair(b.first.y(), b.first.x());
    });
    QStringList names;
    for (const auto& tile : placed)
        names << tile.second;
    QCOMPARE(names, tiles);
}

void TestOverview::aTileOpensItsScreenOnWhatItShows_data()
{
    QTest::addColumn<QString>("tile");
    QTest::addColumn<int>("row");   // -1: the tile's title
    QTest::addColumn<QString>("screen");
    QTest::addColumn<QString>("shows");
    QTest::newRow("a shift: the journal on the day and that shift")
        << u"shifts"_qs << 1 << u"TForm45"_qs << u"the day, shift 2"_qs;
    QTest::newRow("an order: its rows") << u"orders"_qs << 0 << u"TForm42"_qs << u"order 2"_qs;
    QTest::newRow("a material: the requirement on its row") << u"shortages"_qs << 0 << u"TForm59"_qs << u"item 2"_qs;
    QTest::newRow("finished goods: the month's receipts")
        << u"warehouses"_qs << 0 << u"TForm51"_qs << u"the month's, today's among them"_qs;
    QTest::newRow("raw material: the month's receipts")
        << u"warehouses"_qs << 1 << u"TForm37"_qs << u"the month's, today's among them"_qs;
    QTest::newRow("issues: the month's issued lines")
        << u"warehouses"_qs << 2 << u"TForm47"_qs << u"the month's, today's among them"_qs;
    // Row 4 is the totals row after shifts 1 to 4, and it opens the journal on shift 1.
    QTest::newRow("the totals: the journal's first shift")
        << u"shifts"_qs << 4 << u"TForm45"_qs << u"the day, shift 1"_qs;
    QTest::newRow("the chart: the reports from the month's first day")
        << u"monthChart"_qs << -1 << u"Reports"_qs << u"from day 1"_qs;
}

// Picks a day, activates one tile row or the tile's title, and records in words what the opened
// screen shows, so the result compares as text with the data row's "shows" column.
void TestOverview::aTileOpensItsScreenOnWhatItShows()
{
    QFETCH(QString, tile);
    QFETCH(int, row);
    QFETCH(QString, screen);
    QFETCH(QString, shows);
    // The day two days back, but the month of today: the warehouses' rows are of this month.
    const QDate day =
        std::max(QDate::currentDate().addDays(-2), QDate::currentDate().addDays(1 - QDate::currentDate().day()));
    showRead();
    // Changing the day starts another read, so the test waits for it again.
    overview().setDay(day);
    QTRY_VERIFY(!overview().isReading());

    QString seen;
    program->person.screens[screen] = [&](QDialog& shown) {
        if (auto* journal = qobject_cast<ProductionJournal*>(&shown))
            seen = u"%1, shift %2"_qs.arg(journal->date() == day ? u"the day"_qs : journal->date().toString())
                       .arg(journal->currentShift);
        else if (auto* rows = qobject_cast<OrderRowsScreen*>(&shown))
            seen = u"order %1"_qs.arg(rows->orderId());
        else if (screen == u"TForm59"_qs)
            seen = u"item %1"_qs.arg(child<DbGrid>(shown, u"grid"_qs).datasetModel()->dataset().integer(u"id_gds"_qs));
        else if (tile == u"warehouses"_qs) {
            // Every row of the month (and issued), and today's receipt or issue among them.
            const Dataset& list = child<DbGrid>(shown, u"grid"_qs).datasetModel()->dataset();
            const QString date = screen == u"TForm47"_qs ? u"d_datetime"_qs : u"date_in"_qs;
            // Starts true only when the list has rows, so an empty list can never count as the
            // month's.
            bool month = list.rowCount() > 0, today = false;
            for (int row = 0; row < list.rowCount(); ++row) {
                const QDate at = list.value(row, list.columnIndex(date)).toDate();
                month &= at.month() == QDate::currentDate().month() && at.year() == QDate::currentDate().year();
                if (screen == u"TForm47"_qs)
                    month &= list.text(row, list.columnIndex(u"accept"_qs)) == u"1"_qs;
                today |= at == QDate::currentDate();
            }
            seen = month && today ? u"the month's, today's among them"_qs : u"not the month's"_qs;
        } else if (screen == u"Reports"_qs)
            seen = u"from day %1"_qs.arg(shown.findChildren<QDateEdit*>().first()->date().day());
    };
    if (row < 0)
        child<QPushButton>(overview(), tile + u"Title"_qs).click();
    else {
        auto& table = child<QTableWidget>(overview(), tile);
        // Emits activated() directly, as Enter or a double-click on the row would.
        emit table.activated(table.model()->index(row, 0));
    }
    QCOMPARE(program->person.shown.back(), screen);
    QCOMPARE(seen, shows);
}

void TestOverview::theChartHoldsTheMonthsSums()
{
    showRead();
    const auto& chart = child<MonthChart>(overview(), QString());
    // Adds the y values of a named chart series and formats the total with two decimals and a dot.
    // The dot is turned into a comma after the four totals are joined.
    const auto sum = [&](const QString& name) {
        double total = 0;
        for (const QPointF& point : chart.series(name)->points())
            total += point.y();
        return QString::number(total, 'f', 2);
    };
    // Covers records from the first day of last month up to today. The first two sums are this
    // month's pieces and earnings and the last two are last month's, each earning rounded per
    // record as on the shifts tile.
    const QStringList month = sql(uR"(
        select to_char(coalesce(sum(kol_vo) filter (where data >= date_trunc('month', current_date)), 0), 'FM999990.00'),
               to_char(coalesce(sum(round((kol_vo - brak) * cena, 2))
                                filter (where data >= date_trunc('month', current_date)), 0), 'FM999990.00'),
               to_char(coalesce(sum(kol_vo) filter (where data < date_trunc('month', current_date)), 0), 'FM999990.00'),
               to_char(coalesce(sum(round((kol_vo - brak) * cena, 2))
                                filter (where data < date_trunc('month', current_date)), 0), 'FM999990.00')
          from accounts_dep.smena
         where data >= date_trunc('month', current_date) - interval '1 month' and data <= current_date)"_qs);
    QCOMPARE(QStringList({sum(u"pieces"_qs), sum(u"earnings"_qs), sum(u"lastPieces"_qs), sum(u"lastEarnings"_qs)})
                 .join(u" | "_qs)
                 .replace(u'.', u','),
             month.first());
    // Every day of the month so far has its point, none after today.
    QCOMPARE(chart.series(u"pieces"_qs)->count(), QDate::currentDate().day());

    // The queued file name is expected to be used as the answer when the chart is saved. The
    // process id in the name keeps test processes running at the same time from writing the same
    // file.
    program->person.files.push_back(
        QDir::temp().filePath(u"vz_chart_%1.png"_qs.arg(QCoreApplication::applicationPid())));
    const QString file = program->person.files.back();
    click(chart, u"saveChart"_qs);
    // A QImage loaded from a missing or unreadable file is null with width 0, so a width above 100
    // shows that a real picture was written.
    QVERIFY(QImage(file).width() > 100);
    QFile::remove(file);
}

QTEST_MAIN(TestOverview)
#include "tst_overview.moc"
