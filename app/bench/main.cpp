// The benchmark behind scripts/bench.  On databases made by db/bench/generate.sql
// (five years at 20,000 items, one year at 20,000 items, five years at 200,000
// items) it prints:
//   - each main screen's list read through the program's data layer (values
//     kept in a Dataset, sorted as the screen sorts them) and through the
//     libpq reader (FairReader.h), which reads it exactly as the program does
//     with nothing of the program's code; the two in turn inside every
//     comparison: rows, medians, their ratio, and whether the plan went parallel;
//   - the pages each statement reads at one year of history and at five;
//   - each main screen opened from its menu: the click to its first rows
//     painted by the event loop (offscreen, and on an X server when the script
//     started one), to every row, and the longest the screen could not answer;
//   - the production orders screen against the statement it was first written as;
//   - the journal at one year of history against five, and against the reader;
//   - "Запись": its time and its round trips to the server;
//   - what the change history costs "Запись" and a receipt line, with its
//     triggers and without them in turn;
//   - the peak and resident memory of a process holding the 200,000-item list
//     open, against the reader's process holding it (separate processes);
//   - start-up to the login window against a bare Qt program that connects once
//     and shows a dialog, 15 runs each in turn, on the X server when there is one;
//   - a load run of 30 workstations.
// "Запись" and the load run write into DB_WRITES, a copy of DB_5Y made afresh
// for each run, so that every run reads the same data.
// Usage: vizodi_erp_bench DB_5Y DB_1Y DB_200K DB_WRITES, with the server in PGHOST,
// PGPORT, PGUSER and PGPASSWORD, the start-up data source in ODBCINI, and the
// X server, if any, in VZ_BENCH_DISPLAY.
// vizodi_erp_bench --bare-startup is the bare program; vizodi_erp_bench --lists DB
// measures only the lists against the reader.

#include "ClickToRows.h"
#include "ConnectionStrings.h"
#include "CurrentProductionScreen.h"
#include "CustomerOrdersScreen.h"
#include "DataModule.h"
#include "Dataset.h"
#include "DatasetModel.h"
#include "DbGrid.h"
#include "Errors.h"
#include "FairReader.h"
#include "FinishedGoodsStockScreen.h"
#include "GridScreen.h"
#include "ImportDialog.h"
#include "Interaction.h"
#include "ItemList.h"
#include "ItemsScreen.h"
#include "LoadRun.h"
#include "MainWindow.h"
#include "Overview.h"
#include "ProcessCard.h"
#include "ProcessesScreen.h"
#include "ProductReserveScreen.h"
#include "ProductionJournal.h"
#include "ProductionOrdersScreen.h"
#include "PurchaseRequirementScreen.h"
#include "RawStockScreen.h"
#include "Recorder.h"
#include "Recording.h"
#include "Reports.h"
#include "RequirementScreen.h"
#include "RoundTripCounter.h"
#include "Screens.h"
#include "ShiftRecords.h"
#include "Warehouses.h"
#include "WorkersScreen.h"
#include <QPushButton>
#include <QTemporaryDir>

#include "Rows.h"
#include <QApplication>
#include <QComboBox>
#include <QCoreApplication>
#include <QDate>
#include <QDateEdit>
#include <QDialog>
#include <QElapsedTimer>
#include <QFile>
#include <QHash>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QTextStream>
#include <QThread>
#include <QTimer>

#include <libpq-fe.h>

#include <algorithm>
#include <array>
#include <cstdlib>
#include <functional>
#include <limits>
#include <map>
#include <memory>
#include <numeric>
#include <optional>
#include <vector>

namespace {

QTextStream out(stdout);

double median(std::vector<double> v)
{
    if (v.empty())
        return 0;
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

double percentile(std::vector<double> v, double p)
{
    if (v.empty())
        return 0;
    std::sort(v.begin(), v.end());
    return v[std::min(v.size() - 1, size_t(p * double(v.size())))];
}

double timed(const std::function<void()>& run)
{
    QElapsedTimer t;
    t.start();
    run();
    return t.nsecsElapsed() / 1e6;
}

struct Server {
    QString host = qEnvironmentVariable("PGHOST"), user = qEnvironmentVariable("PGUSER"),
            password = qEnvironmentVariable("PGPASSWORD");
    int port = qEnvironmentVariableIntValue("PGPORT");

    QString odbc(const QString& database, const QString& viaHost = {}, int viaPort = 0) const
    {
        return odbc::driverConnectionString(viaHost.isEmpty() ? host : viaHost, database, user, password,
                                            viaPort ? viaPort : port);
    }
    PGconn* libpq(const QString& database) const
    {
        PGconn* c = PQconnectdb(QStringLiteral("host=%1 port=%2 dbname=%3 user=%4 password=%5")
                                    .arg(host)
                                    .arg(port)
                                    .arg(database, user, password)
                                    .toUtf8()
                                    .constData());
        if (PQstatus(c) != CONNECTION_OK) {
            const QString why = QString::fromUtf8(PQerrorMessage(c));
            PQfinish(c);
            throw DbError(why);
        }
        // The session settings the program's connection has.
        PQclear(PQexec(c, "set datestyle = 'ISO'; set lock_timeout = 5000; set work_mem = '16MB'; "
                          "set cursor_tuple_fraction = 1; set jit = off"));
        return c;
    }
};

// A statement of the program as the libpq reference sends it: its text with
// $n, and its values as the server reads them (made before any clock runs).
struct Statement {
    std::string text;
    fair::Values values;
};

Statement statementOf(const QString& text, const sql::Params& params = {})
{
    const sql::Numbered numbered = sql::numbered(text, params);
    Statement st{numbered.text.toStdString(), {}};
    const pg::Arguments arguments(numbered.values);
    for (int i = 0; i < arguments.count(); ++i) {
        st.values.nulls.push_back(arguments.values()[i] == nullptr);
        st.values.texts.emplace_back(arguments.values()[i] ? arguments.values()[i] : "");
        st.values.types.push_back(arguments.types()[i]);
    }
    return st;
}

// Reads a statement as the program reads a list: whole when it is short,
// through the same cursor otherwise.
void fairRead(PGconn* pq, const Statement& st, fair::How how, fair::Rows* keep = nullptr)
{
    fair::Rows rows;
    try {
        fair::read(pq, st.text, st.values, how, pg::ResultReader::FirstChunk, pg::ResultReader::Chunk, rows);
    } catch (const std::runtime_error& e) {
        throw DbError(QString::fromUtf8(e.what()));
    }
    if (keep)
        *keep = std::move(rows);
}

// Whether the server would run the statement, read as the program reads it,
// with workers in parallel.
bool parallelPlan(PGconn* pq, const Statement& st, fair::How how)
{
    const std::string explained =
        "explain (format json) " + (how == fair::How::Whole ? st.text : "declare x no scroll cursor for " + st.text);
    const fair::Parameters parameters(st.values);
    PGresult* r = PQexecParams(pq, explained.c_str(), int(st.values.texts.size()), st.values.types.data(),
                               parameters.pointers.data(), nullptr, nullptr, 0);
    const bool parallel = PQresultStatus(r) == PGRES_TUPLES_OK && PQntuples(r) > 0
                          && std::string(PQgetvalue(r, 0, 0)).find("\"Gather") != std::string::npos;
    PQclear(r);
    return parallel;
}

// The pages a statement reads (shared buffers hit or read, and temporary
// ones), as EXPLAIN ANALYZE counts them, and its rows.
std::pair<long long, long long> pagesOf(PGconn* pq, const Statement& st)
{
    const std::string explained = "explain (analyze, buffers, format json) " + st.text;
    const fair::Parameters parameters(st.values);
    PGresult* r = PQexecParams(pq, explained.c_str(), int(st.values.texts.size()), st.values.types.data(),
                               parameters.pointers.data(), nullptr, nullptr, 0);
    if (PQresultStatus(r) != PGRES_TUPLES_OK) {
        const QString why = QString::fromUtf8(PQresultErrorMessage(r));
        PQclear(r);
        throw DbError(why);
    }
    const QJsonObject plan =
        QJsonDocument::fromJson(QByteArray(PQgetvalue(r, 0, 0))).array().at(0).toObject().value(u"Plan"_qs).toObject();
    PQclear(r);
    long long pages = 0;
    for (const char* key : {"Shared Hit Blocks", "Shared Read Blocks", "Temp Read Blocks", "Temp Written Blocks"})
        pages += plan.value(QLatin1String(key)).toInteger();
    return {pages, plan.value(u"Actual Rows"_qs).toInteger()};
}

// Each goal with its measured figure, printed together at the end.
struct Goal {
    QString what;
    QString measured;
    bool met;
};
std::vector<Goal> goals;

void goal(const QString& what, const QString& measured, bool met)
{
    goals.push_back({what, measured, met});
}

void printGoals()
{
    for (const Goal& g : goals)
        out << (g.met ? "  met      " : "  NOT MET  ") << g.what << ": " << g.measured << '\n';
}

// A quick mode's work: 0 when done, 1 (and the database's words) when not.
int quickly(const std::function<void()>& run)
{
    try {
        run();
        return 0;
    } catch (const DbError& e) {
        QTextStream(stderr) << e.message() << ' ' << e.details() << Qt::endl;
        return 1;
    }
}

void ratioGoal(const QString& what, double ratio, double limit, const QString& where = {})
{
    goal(what, QStringLiteral("%1×").arg(ratio, 0, 'f', 2) + (where.isEmpty() ? QString() : u" ("_qs + where + u')'),
         ratio <= limit);
}

void row(const QString& name, int rows, double layer, double plain, const QString& plan)
{
    out << QStringLiteral("%1 %2 %3 %4 %5  %6\n")
               .arg(name, -34)
               .arg(rows, 8)
               .arg(layer, 10, 'f', 1)
               .arg(plain, 10, 'f', 1)
               .arg(plain > 0 ? layer / plain : 0, 6, 'f', 2)
               .arg(plan);
    out.flush();
}

// A list's parameters, as the benchmark sets them on its dataset.
sql::Params paramsOf(const Dataset& ds)
{
    sql::Params p;
    for (const char* key : {"data", "ok", "shift", "zeros", "id_proc_tech", "ii_id", "date_from", "date_to"})
        if (ds.param(QString::fromLatin1(key)).isValid())
            p.insert(QString::fromLatin1(key), ds.param(QString::fromLatin1(key)));
    return p;
}

// Opens the dataset seven times through the data layer, ordering its rows as
// its screen does before showing them (`sort`, when the server sorts them),
// and reads its statement seven times through the libpq reference the same
// way (whole when the program reads it whole, through the same cursor
// otherwise; a prepared list as a prepared statement); in turn, after three
// openings of each that are not timed (a short list: each time the mean of as
// many openings as make 50 ms).  Prints whether the plan went parallel.
std::pair<double, double> compareOpen(Dataset& ds, PGconn* pq, const QString& name, int* rowsOut = nullptr,
                                      const QString& sort = {}, bool prepared = false)
{
    const Statement st = statementOf(ds.statement(), paramsOf(ds));
    std::vector<double> layer, plain;
    int rows = 0;
    const auto openLayer = [&] {
        ds.close();
        ds.open();
        if (!sort.isEmpty())
            ds.setArrivedSort(sort);
        rows = ds.rowCount();
    };
    fair::How how = fair::How::Cursor;
    const auto openPlain = [&] {
        if (!prepared) {
            fairRead(pq, st, how);
            return;
        }
        static int names = 0;
        static std::map<std::string, std::string> preparedAs;
        std::string& name = preparedAs[st.text];
        const bool prepare = name.empty();
        if (prepare)
            name = "fair_" + std::to_string(++names);
        std::vector<fair::Rows> held;
        fair::readPrepared(pq, name, st.text, {st.values}, prepare, held);
    };
    // Three openings of each side, not timed, as a day's work has them before
    // (the server's caches, and its plan of a statement prepared again and again).
    double once = 0;
    for (int run = 0; run < 3; ++run) {
        once = timed(openLayer);
        // A list that had a screenful of rows or fewer is read whole next time.
        how = rows < pg::ResultReader::FirstChunk ? fair::How::Whole : fair::How::Cursor;
        openPlain();
    }
    // A list of a few milliseconds is timed over enough openings in a row to
    // make 50 ms, each side the same number, in seven rounds, so that the
    // clock's and the machine's jitter do not decide its ratio.
    const int repeat = std::clamp(int(50 / std::max(once, 0.01)), 1, 250);
    for (int run = 0; run < 7; ++run) {
        const auto layerOnce = [&] {
            layer.push_back(timed([&] {
                                for (int k = 0; k < repeat; ++k)
                                    openLayer();
                            })
                            / repeat);
            ds.close();
        };
        const auto plainOnce = [&] {
            plain.push_back(timed([&] {
                                for (int k = 0; k < repeat; ++k)
                                    openPlain();
                            })
                            / repeat);
        };
        // Each round starts with the other side.
        if (run % 2 == 0) {
            layerOnce();
            plainOnce();
        } else {
            plainOnce();
            layerOnce();
        }
    }
    row(name, rows, median(layer), median(plain),
        prepared                    ? u"prepared"_qs
        : parallelPlan(pq, st, how) ? u"PARALLEL"_qs
                                    : u"serial"_qs);
    if (rowsOut)
        *rowsOut = rows;
    return {median(layer), median(plain)};
}

long long scalarOf(PGconn* pq, const char* statement)
{
    PGresult* r = PQexec(pq, statement);
    const long long v = PQntuples(r) > 0 ? QByteArray(PQgetvalue(r, 0, 0)).toLongLong() : 0;
    PQclear(r);
    return v;
}

// The lists of the main screens, with the values the benchmark gives them:
// each list's dataset, the order its screen sorts it in after reading, and
// whether the program prepares it.
struct ListCase {
    QString name;
    Dataset* ds;
    QString sort;
    bool prepared = false;
};

std::vector<ListCase> listCases(Screens& all, Dataset& byOrder, PGconn* pq)
{
    const QDate busy = QDate::currentDate().addDays(-45);
    const long long process = scalarOf(pq, "select max(id) from mnf_proc_tech.proc_tech");
    const long long product =
        scalarOf(pq, "select id_ii from mnf_app.app_spec group by id_ii order by count(*) desc limit 1");
    Dataset& operations = all.get<ProcessCard>().operations();
    Dataset& reserve = all.get<ProductReserveScreen>().dataset();
    ShiftRecords& shifts = all.get<ProductionJournal>().records();
    operations.setParam(u"id_proc_tech"_qs, process);
    reserve.setParam(u"ii_id"_qs, product);
    for (int shift = 1; shift <= 4; ++shift)
        shifts.shift(shift).setParam(u"data"_qs, busy);
    byOrder.setParam(u"date_from"_qs, QDate::currentDate().addMonths(-1));
    byOrder.setParam(u"date_to"_qs, QDate::currentDate());
    return {
        {u"ТМЦ"_qs, &all.get<ItemsScreen>().dataset(), ItemList::NameOrder},
        {u"Персонал"_qs, &all.get<WorkersScreen>().dataset()},
        {u"Техпроцессы"_qs, &all.get<ProcessesScreen>().dataset()},
        {u"Карточка техпроцесса"_qs, &operations},
        {u"Журнал, смена 1"_qs, &shifts.shift(1), {}, true},
        {u"Журнал, смена 2"_qs, &shifts.shift(2), {}, true},
        {u"Заявки (ордера)"_qs, &all.get<CustomerOrdersScreen>().dataset()},
        {u"Строки заявок изделия (резерв)"_qs, &reserve},
        {u"Заявки в производство"_qs, &all.get<ProductionOrdersScreen>().dataset()},
        {u"Текущее производство"_qs, &all.get<CurrentProductionScreen>().dataset()},
        {u"Склад сырья"_qs, &all.get<RawStockScreen>().dataset(), RawStockScreen::ItemOrder},
        {u"Требование"_qs, &all.get<RequirementScreen>().dataset()},
        {u"Склад ГП"_qs, &all.get<FinishedGoodsStockScreen>().dataset()},
        {u"Потребность"_qs, &all.get<PurchaseRequirementScreen>().dataset()},
        {u"Выполнение заявок, месяц"_qs, &byOrder},
    };
}

void screens(const Server& server, const QString& database)
{
    WidgetInteraction interaction;
    DataModule dm;
    Screens all(dm, interaction);
    dm.connection.open(server.odbc(database));
    PGconn* pq = server.libpq(database);
    Dataset byOrder(dm.connection, u"by_order"_qs, report_sql::byOrder());

    out << QStringLiteral("%1 %2 %3 %4 %5  %6\n")
               .arg(u"statement (5 years, 20,000 items)"_qs, -34)
               .arg(u"rows"_qs, 8)
               .arg(u"layer ms"_qs, 10)
               .arg(u"libpq ms"_qs, 10)
               .arg(u"ratio"_qs, 6)
               .arg(u"plan"_qs);
    double orders = 0, slowest = 0;
    QString slowestName;
    for (const ListCase& c : listCases(all, byOrder, pq)) {
        const auto [layer, plain] = compareOpen(*c.ds, pq, c.name, nullptr, c.sort, c.prepared);
        if (c.ds == &all.get<ProductionOrdersScreen>().dataset())
            orders = layer;
        if (layer / plain > slowest) {
            slowest = layer / plain;
            slowestName = c.name;
        }
    }
    ratioGoal(u"every list ≤ 1.1× the libpq reader at five years (the slowest)"_qs, slowest, 1.1, slowestName);

    // The production orders screen as first written: stock joined twice and
    // summed over distinct quantities.  Its rows grow with the square of the
    // stock rows, so it is given a minute.
    const char* literal =
        "SELECT as1.id, as1.cnt-as1.done as cnt_done, as1.cnt, as1.done, as1.id_ii, ii.marka ii_s_caption, "
        "m.s_identification as msm_s_caption, as1.id_app_doc, ii.ral_cons, as1.job_price, as1.gds_price, "
        "ii.ral_cons*cnt as ral_need, ii2.marka as ral_s_caption, ii.massa*as1.cnt as gds_need, ii1.marka as "
        "gds_s_caption, ii1.id as id_gds,ad.id_app_doc as ad_id_app_doc, (select sum(distinct s.count) as stk_gds "
        "from stk_stocks.stock s, mnf_proc_tech.proc_tech pt where s.id_ii = pt.id_gds and pt.id_inventory_items = "
        "ii.id), (select sum(distinct s.count) as stk_ral from stk_stocks.stock s, mnf_proc_tech.proc_tech pt where "
        "s.id_ii = as1.id_ral), case when as1.accept then 'Да' else 'Нет' end as yesno,as1.accept, ii.massa*as1.cnt "
        "as massa_gds, as1.id_ral, case when as1.accept_stock=2 then 'Да' else 'Нет' end as yesno_stk,"
        "as1.accept_stock FROM mnf_app.app_spec as1, cmn_inventory_items.inventory_items ii, cmn_msm.msm m, "
        "cmn_inventory_items.inventory_items ii2, cmn_inventory_items.inventory_items ii1, stk_stocks.stock s, "
        "mnf_proc_tech.proc_tech pt, stk_stocks.stock s1, mnf_app.app_doc ad  where as1.id_ii = ii.id and m.id = "
        "ii.id_msm  and ii2.id = as1.id_ral and pt.id_inventory_items = ii.id and ii1.id=pt.id_gds and ad.id = "
        "as1.id_app_doc group by ii.id, as1.id, ii.marka, m.s_identification,ii.ral_cons,ii2.marka,ii.massa, "
        "ii2.massa, ii1.marka, ii1.id, ad.id_app_doc order by as1.id_app_doc DESC, as1.id DESC";
    PQclear(PQexec(pq, "set statement_timeout = '60s'"));
    bool finished = true;
    const double literalMs = timed([&] {
        try {
            fairRead(pq, statementOf(QString::fromLatin1(literal)), fair::How::Whole);
        } catch (const DbError&) {
            finished = false;
        }
    });
    PQclear(PQexec(pq, "set statement_timeout = 0"));
    out << "\nЗаявки в производство, the first statement: "
        << (finished ? QStringLiteral("%1 ms, ").arg(literalMs, 0, 'f', 0)
                     : QStringLiteral("not finished in %1 s (cancelled), ").arg(literalMs / 1000, 0, 'f', 0))
        << QStringLiteral("the screen's statement %1 ms: %2%3×\n")
               .arg(orders, 0, 'f', 0)
               .arg(finished ? QString() : u"more than "_qs)
               .arg(literalMs / orders, 0, 'f', 0);
    PQfinish(pq);
}

// The pages each list's statement reads at one year of history and at five
// (EXPLAIN ANALYZE, the same values on both); a statement that shows about the
// same rows at both (within a tenth) should read about the same pages.
void pagesInHistory(const Server& server, const QString& oneYear, const QString& fiveYears)
{
    WidgetInteraction interaction;
    DataModule dm;
    Screens all(dm, interaction);
    PGconn* at[2] = {server.libpq(oneYear), server.libpq(fiveYears)};
    Dataset byOrder(dm.connection, u"by_order"_qs, report_sql::byOrder());
    out << QStringLiteral("\n%1 %2 %3 %4 %5 %6\n")
               .arg(u"pages read (one year, five years)"_qs, -34)
               .arg(u"rows 1y"_qs, 8)
               .arg(u"rows 5y"_qs, 8)
               .arg(u"pages 1y"_qs, 9)
               .arg(u"pages 5y"_qs, 9)
               .arg(u"ratio"_qs, 6);
    double most = 0;
    QString mostName;
    for (const ListCase& c : listCases(all, byOrder, at[1])) {
        const Statement st = statementOf(c.ds->statement(), paramsOf(*c.ds));
        std::pair<long long, long long> measured[2];
        for (int k = 0; k < 2; ++k) {
            pagesOf(at[k], st);   // the plan, and the server's catalogue, at hand
            measured[k] = pagesOf(at[k], st);
        }
        const auto [pagesOne, rowsOne] = measured[0];
        const auto [pagesFive, rowsFive] = measured[1];
        const double ratio = double(pagesFive) / double(std::max(1LL, pagesOne));
        const bool sameRows = std::abs(rowsFive - rowsOne) <= std::max(rowsOne, rowsFive) / 10;
        out << QStringLiteral("%1 %2 %3 %4 %5 %6%7\n")
                   .arg(c.name, -34)
                   .arg(rowsOne, 8)
                   .arg(rowsFive, 8)
                   .arg(pagesOne, 9)
                   .arg(pagesFive, 9)
                   .arg(ratio, 6, 'f', 2)
                   .arg(sameRows ? QString() : u"  (its rows grow with the history)"_qs);
        if (sameRows && ratio > most) {
            most = ratio;
            mostName = c.name;
        }
    }
    out.flush();
    for (PGconn* pq : at)
        PQfinish(pq);
    ratioGoal(u"each statement showing the same rows reads ≤ 1.3× the pages at five years as at one (the most)"_qs,
              most, 1.3, mostName);
}

// Each main screen opened from its menu command as a person opens it, five
// times (after one that is not counted): the medians of the click to its
// first rows painted by the event loop, to every row, and of the longest the
// event loop was kept away meanwhile.
std::vector<std::pair<QString, Painted>> clickToRows(const Server& server, const QString& database, bool large)
{
    WidgetInteraction interaction;
    DataModule dm;
    dm.connection.open(server.odbc(database));
    Screens screens(dm, interaction);
    MainWindow main(dm, interaction);
    main.setScreens(&screens);
    main.show();
    const auto menu = [&main](const QString& top, const QString& item) {
        return [&main, top, item] { main.command(top, item)->trigger(); };
    };
    struct Click {
        QString name;
        std::function<void()> click;
        std::function<void(QDialog&)> then;
    };
    std::vector<Click> clicks;
    if (large) {
        clicks = {{u"ТМЦ, 200,000 items"_qs, menu(u"Справочники"_qs, u"ТМЦ"_qs)}};
    } else {
        const QDate busy = QDate::currentDate().addDays(-45);
        clicks = {
            {u"ТМЦ"_qs, menu(u"Справочники"_qs, u"ТМЦ"_qs)},
            {u"Персонал"_qs, menu(u"Справочники"_qs, u"Персонал"_qs)},
            {u"Техпроцессы"_qs, menu(u"Справочники"_qs, u"Техпроцессы"_qs)},
            {u"Заявки (ордера)"_qs, menu(u"Маркетинг"_qs, u"Заявки"_qs)},
            {u"Заявки в производство"_qs, menu(u"Производство"_qs, u"Заявки"_qs)},
            {u"Текущее производство"_qs, menu(u"Производство"_qs, u"Номенклатура"_qs)},
            {u"Склад сырья"_qs, menu(u"Склады"_qs, u"Склад сырья и заготовок"_qs)},
            {u"Требование"_qs, [&screens] { screens.get<RequirementScreen>().open(); }},
            {u"Склад ГП"_qs, menu(u"Склады"_qs, u"Склад ГП и заготовок"_qs)},
            {u"Потребность"_qs, menu(u"Снабжение"_qs, u"Потребность"_qs)},
            {u"Журнал, a busy day chosen"_qs, menu(u"Производство"_qs, u"Табель"_qs),
             [busy](QDialog& journal) { journal.findChild<QDateEdit*>(u"date"_qs)->setDate(busy); }},
            {u"Выполнение заявок, this month"_qs, menu(u"Отчеты"_qs, u"Сводные отчеты"_qs),
             [](QDialog& reports) {
                 auto* report = reports.findChild<QComboBox*>(u"report"_qs);
                 report->setCurrentIndex(2);
                 emit report->activated(2);
             }},
        };
    }
    std::vector<std::pair<QString, Painted>> measured;
    for (const Click& c : clicks) {
        std::vector<double> first, whole, stall;
        int rows = 0;
        for (int run = 0; run < 6; ++run) {
            const Painted p = ClickToRows::measure(c.click, c.then);
            if (run == 0)
                continue;
            first.push_back(p.first);
            whole.push_back(p.whole);
            stall.push_back(p.stall);
            rows = p.rows;
        }
        measured.push_back({c.name, Painted{median(first), median(whole), median(stall), rows}});
    }
    return measured;
}

void printPainted(const std::vector<std::pair<QString, Painted>>& measured)
{
    for (const auto& [name, p] : measured)
        out << QStringLiteral("%1 %2 %3 %4 %5\n")
                   .arg(name, -34)
                   .arg(p.rows, 8)
                   .arg(p.first, 10, 'f', 1)
                   .arg(p.whole, 10, 'f', 1)
                   .arg(p.stall, 10, 'f', 1);
    out.flush();
}

const QString PaintedHeading = QStringLiteral("%1 %2 %3 %4 %5\n")
                                   .arg(u"click to rows painted"_qs, -34)
                                   .arg(u"rows"_qs, 8)
                                   .arg(u"first ms"_qs, 10)
                                   .arg(u"all ms"_qs, 10)
                                   .arg(u"stall ms"_qs, 10);

// The journal of a busy day opened (four shifts) and refreshed, at one year of
// history and at five, the two measured in turn so that both see the same machine.
// The two days show the same work: of the last months' busy days in each database,
// the pair whose shifts show the same numbers of rows.
struct JournalTimes {
    QDate day;
    int rows = 0;
    double open = 0, refresh = 0;
    double plain = 0;   // the libpq reader: the four shifts prepared, in one round trip
};

namespace {

using ShiftRows = std::array<int, 4>;

ShiftRows openShifts(ShiftRecords& records, QDate day)
{
    ShiftRows rows{};
    records.openDay(day);
    for (int shift = 1; shift <= 4; ++shift)
        rows[size_t(shift - 1)] = records.shift(shift).rowCount();
    return rows;
}

int total(const ShiftRows& rows)
{
    return std::accumulate(rows.begin(), rows.end(), 0);
}

// The busy days of the last months: at least half the work of the busiest.
std::vector<std::pair<QDate, ShiftRows>> busyDays(ShiftRecords& records)
{
    std::vector<std::pair<QDate, ShiftRows>> days;
    int busiest = 0;
    for (int back = 20; back <= 90; ++back) {
        const QDate day = QDate::currentDate().addDays(-back);
        days.emplace_back(day, openShifts(records, day));
        busiest = std::max(busiest, total(days.back().second));
    }
    std::erase_if(days, [&](const auto& d) { return 2 * total(d.second) < busiest; });
    return days;
}

int difference(const ShiftRows& a, const ShiftRows& b)
{
    // The first shift is the one refreshed: it weighs most.
    int d = 10 * std::abs(a[0] - b[0]);
    for (size_t s = 1; s < a.size(); ++s)
        d += std::abs(a[s] - b[s]);
    return d;
}

}   // namespace

std::pair<JournalTimes, JournalTimes> journal(const Server& server, const QString& oneYear, const QString& fiveYears)
{
    DataModule one, five;
    one.connection.open(server.odbc(oneYear));
    five.connection.open(server.odbc(fiveYears));
    ShiftRecords shiftsAt[2] = {ShiftRecords(one.connection), ShiftRecords(five.connection)};
    JournalTimes t[2];
    int best = std::numeric_limits<int>::max();
    const auto daysAtFive = busyDays(shiftsAt[1]);
    for (const auto& [dayAtOne, rowsAtOne] : busyDays(shiftsAt[0]))
        for (const auto& [dayAtFive, rowsAtFive] : daysAtFive)
            if (const int d = difference(rowsAtOne, rowsAtFive); d < best) {
                best = d;
                t[0].day = dayAtOne;
                t[1].day = dayAtFive;
            }
    // The libpq reader reads the busy day at five years as the program does.
    PGconn* pq = server.libpq(fiveYears);
    std::vector<fair::Values> shifts;
    std::string text;
    for (int shift = 1; shift <= 4; ++shift) {
        const Statement st = statementOf(ShiftRecords::Statement, {{u"data"_qs, t[1].day}, {u"shift"_qs, shift}});
        shifts.push_back(st.values);
        text = st.text;
    }
    bool prepare = true;
    std::vector<double> open[2], refresh[2], plain;
    for (int run = 0; run < 25; ++run) {
        for (int k = 0; k < 2; ++k) {
            ShiftRecords& records = shiftsAt[k];
            open[k].push_back(timed([&] {
                const ShiftRows rows = openShifts(records, t[k].day);
                t[k].rows = total(rows);
            }));
            refresh[k].push_back(timed([&] { records.shift(1).reopen(); }));
        }
        plain.push_back(timed([&] {
            std::vector<fair::Rows> held;
            fair::readPrepared(pq, "fair_journal", text, shifts, std::exchange(prepare, false), held);
        }));
    }
    PQfinish(pq);
    t[1].plain = median(plain);
    for (int k = 0; k < 2; ++k) {
        t[k].open = median(open[k]);
        t[k].refresh = median(refresh[k]);
    }
    return {t[0], t[1]};
}

void record(const Server& server, const QString& database)
{
    RoundTripCounter counter(server.host.toStdString(), server.port);
    DataModule dm;
    dm.connection.open(server.odbc(database, u"127.0.0.1"_qs, counter.port()));
    dm.connection.write(QString::fromLatin1(StockForTheRun));
    std::vector<double> times;
    std::vector<long> trips;
    for (int i = 0; i < 30; ++i) {
        const std::optional<NewWorkRecord> next = nextPiece(dm, 13);
        if (!next)
            break;
        const NewWorkRecord& r = *next;
        const long before = counter.roundTrips();
        try {
            times.push_back(timed([&] { recordWork(dm, r); }));
        } catch (const InputError& e) {
            out << "refused: " << e.message() << '\n';
            continue;
        }
        trips.push_back(counter.roundTrips() - before);
    }
    out << QStringLiteral("\n\"Запись\": %1 records, median %2 ms, round trips per record %3 to %4\n")
               .arg(times.size())
               .arg(median(times), 0, 'f', 2)
               .arg(trips.empty() ? 0 : *std::min_element(trips.begin(), trips.end()))
               .arg(trips.empty() ? 0 : *std::max_element(trips.begin(), trips.end()));
}

// What the change history costs the shop: "Запись" and a receipt line taken
// into stock, with the history's triggers and without them, in turn, each
// round starting with the other.
void historyCost(const Server& server, const QString& database)
{
    DataModule dm;
    dm.connection.open(server.odbc(database));
    dm.connection.write(QString::fromLatin1(StockForTheRun));
    PGconn* owner = server.libpq(database);
    const auto history = [&](bool on) {
        const QByteArray toggle = on ? "enable" : "disable";
        PGresult* tables = PQexec(owner, "select table_name from adm_history.tables");
        for (int i = 0; i < PQntuples(tables); ++i)
            PQclear(PQexec(owner,
                           "alter table " + QByteArray(PQgetvalue(tables, i, 0)) + ' ' + toggle + " trigger history"));
        PQclear(tables);
    };
    // Twenty rounds, each five records and five receipt lines with the history
    // and five without (which first, in turn): switching the triggers makes the
    // server plan its statements anew, which only the first of each five pays.
    std::vector<double> recordMs[2], receiptMs[2];   // [0] with history, [1] without
    for (int round = 0; round < 20; ++round)
        for (int turn = 0; turn < 2; ++turn) {
            const int k = (round + turn) % 2;
            history(k == 0);
            for (int op = 0; op < 5; ++op) {
                if (const std::optional<NewWorkRecord> next = nextPiece(dm, 13))
                    recordMs[k].push_back(timed([&] { recordWork(dm, *next); }));
                Rows delivery = dm.connection.read(
                    u"select h.id, s.id_ii from stk_stocks.stock_in h join cmn_department.department d on d.id = "
                    "h.id_department and d.type = 2 join stk_stocks.stock s on s.id_stock = h.id_department order by "
                    "h.id desc, s.id limit 1"_qs);
                if (delivery.next())
                    receiptMs[k].push_back(timed([&] {
                        addReceiptLine(dm,
                                       {delivery.value(0).toLongLong(), delivery.value(1).toLongLong(), 4, 100, 50});
                        acceptReceiptLine(dm, firstValue(dm.connection.read(u"select max(id) from stk_stocks.spec_in "
                                                                            "where id_stock_in = :receipt"_qs,
                                                                            {{u"receipt"_qs, delivery.value(0)}}))
                                                  .toLongLong());
                    }));
            }
        }
    history(true);
    PQfinish(owner);
    out << QStringLiteral("\nChange history: \"Запись\" %1 ms with it, %2 ms without (%3×); a receipt line added and "
                          "taken into stock %4 ms with it, %5 ms without (%6×); %7 history rows in the database\n")
               .arg(median(recordMs[0]), 0, 'f', 2)
               .arg(median(recordMs[1]), 0, 'f', 2)
               .arg(median(recordMs[0]) / median(recordMs[1]), 0, 'f', 2)
               .arg(median(receiptMs[0]), 0, 'f', 2)
               .arg(median(receiptMs[1]), 0, 'f', 2)
               .arg(median(receiptMs[0]) / median(receiptMs[1]), 0, 'f', 2)
               .arg(firstValue(dm.connection.read(u"select count(*) from adm_history.changes"_qs)).toLongLong());
    ratioGoal(u"the change history costs \"Запись\" ≤ 1.2×"_qs, median(recordMs[0]) / median(recordMs[1]), 1.2);
    ratioGoal(u"the change history costs a receipt line taken into stock ≤ 1.2×"_qs,
              median(receiptMs[0]) / median(receiptMs[1]), 1.2);
}

// A process's peak and resident size in kB (VmHWM, VmRSS).
std::pair<long, long> processMemory()
{
    QFile status(u"/proc/self/status"_qs);
    status.open(QIODevice::ReadOnly);
    long peak = 0, resident = 0;
    for (const QByteArray& line : status.readAll().split('\n')) {
        if (line.startsWith("VmHWM:"))
            peak = line.mid(6).trimmed().split(' ').first().toLong();
        else if (line.startsWith("VmRSS:"))
            resident = line.mid(6).trimmed().split(' ').first().toLong();
    }
    return {peak, resident};
}

// The child of memory(): as the program, the item list read and sorted as its
// screen shows it ("layer"), or as the libpq reader holding the same rows read
// through the same cursor ("libpq"); prints "peak resident" in kB with the
// rows held.
int memoryChild(const QString& side, const QString& database)
{
    const Server server;
    if (side == u"layer") {
        DataModule dm;
        dm.connection.open(server.odbc(database));
        Dataset items(dm.connection, u"inventory_items"_qs, ItemList::itemsWhere(u"ii.id <> 0"_qs));
        items.open();
        items.setArrivedSort(ItemList::NameOrder);
        const auto [peak, resident] = processMemory();
        out << peak << ' ' << resident << Qt::endl;
        return 0;
    }
    PGconn* pq = server.libpq(database);
    fair::Rows held;
    fairRead(pq, statementOf(ItemList::itemsWhere(u"ii.id <> 0"_qs)), fair::How::Cursor, &held);
    const auto [peak, resident] = processMemory();
    out << peak << ' ' << resident << Qt::endl;
    PQfinish(pq);
    return 0;
}

// The 200,000-item list's time, and the memory of a process holding it open
// against the libpq reader's process holding the same rows, each in a process
// of its own, three of each in turn (medians).
void memory(const Server& server, const QString& database)
{
    {
        DataModule dm;
        dm.connection.open(server.odbc(database));
        PGconn* pq = server.libpq(database);
        Dataset items(dm.connection, u"inventory_items"_qs, ItemList::itemsWhere(u"ii.id <> 0"_qs));
        const auto [layer, plain] = compareOpen(items, pq, u"ТМЦ, 200,000 items"_qs, nullptr, ItemList::NameOrder);
        PQfinish(pq);
        ratioGoal(u"the item list ≤ 1.1× the libpq reader at 200,000 items"_qs, layer / plain, 1.1);
    }
    std::vector<double> peak[2], resident[2];
    for (int run = 0; run < 3; ++run)
        for (int k = 0; k < 2; ++k) {
            QProcess child;
            child.start(QCoreApplication::applicationFilePath(),
                        {u"--memory"_qs, k == 0 ? u"layer"_qs : u"libpq"_qs, database});
            child.waitForFinished(300000);
            const QList<QByteArray> kb = child.readAllStandardOutput().trimmed().split(' ');
            if (child.exitCode() != 0 || kb.size() != 2)
                throw DbError(u"the memory child failed: "_qs + QString::fromLocal8Bit(child.readAllStandardError()));
            peak[k].push_back(kb[0].toDouble() / 1024);
            resident[k].push_back(kb[1].toDouble() / 1024);
        }
    out << QStringLiteral("Memory with the 200,000-item list open, whole processes: the program peak %1 MB, resident "
                          "%2 MB; the libpq reader holding the rows read through the same cursor peak %3 MB, resident "
                          "%4 MB; ratio peak %5, resident %6\n")
               .arg(median(peak[0]), 0, 'f', 0)
               .arg(median(resident[0]), 0, 'f', 0)
               .arg(median(peak[1]), 0, 'f', 0)
               .arg(median(resident[1]), 0, 'f', 0)
               .arg(median(peak[0]) / median(peak[1]), 0, 'f', 2)
               .arg(median(resident[0]) / median(resident[1]), 0, 'f', 2);
    ratioGoal(u"peak memory with the 200,000-item list open ≤ 1.5× the libpq reader's process"_qs,
              median(peak[0]) / median(peak[1]), 1.5);
}

// Start-up to the login window of `program` and of the bare program, 15 runs
// each, in turn, on the X display given (offscreen without one); the medians.
std::pair<double, double> startups(const QString& program, const QString& bare, const QString& display)
{
    const auto once = [&display](const QString& path, const QStringList& arguments) {
        QProcess p;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(u"VIZODI_EXIT_AT_LOGIN"_qs, u"1"_qs);
        env.insert(u"QT_QPA_PLATFORM"_qs, display.isEmpty() ? u"offscreen"_qs : u"xcb"_qs);
        if (!display.isEmpty())
            env.insert(u"DISPLAY"_qs, display);
        p.setProcessEnvironment(env);
        const double ms = timed([&] {
            p.start(path, arguments);
            p.waitForFinished(60000);
        });
        if (p.exitCode() != 0)
            throw DbError(path + u" failed: "_qs + QString::fromLocal8Bit(p.readAllStandardError()));
        return ms;
    };
    std::vector<double> full, plain;
    for (int run = 0; run < 15; ++run) {
        if (run % 2 == 0) {
            full.push_back(once(program, {}));
            plain.push_back(once(bare, {u"--bare-startup"_qs}));
        } else {
            plain.push_back(once(bare, {u"--bare-startup"_qs}));
            full.push_back(once(program, {}));
        }
    }
    return {median(full), median(plain)};
}

int bareStartup(int argc, char* argv[])
{
    QApplication app(argc, argv);
    const odbc::ServerAddress where = odbc::address(QString::fromLatin1(DataModule::StartupDataSource));
    const QByteArray host = where.server.toUtf8(), port = QByteArray::number(where.port),
                     database = where.database.toUtf8(), login = where.login.toUtf8(),
                     password = where.password.toUtf8();
    const char* keywords[] = {"host", "port", "dbname", "user", "password", nullptr};
    const char* values[] = {host.constData(),  port.constData(),     database.constData(),
                            login.constData(), password.constData(), nullptr};
    PGconn* connection = PQconnectdbParams(keywords, values, 0);
    if (PQstatus(connection) != CONNECTION_OK)
        return 1;
    QDialog dialog;
    dialog.show();
    QTimer::singleShot(0, &app, &QApplication::quit);
    const int done = app.exec();
    PQfinish(connection);
    return done;
}

}   // namespace

namespace {

// The person of a run nobody watches: every question answered no, nothing
// shown modally; what would be said is dropped.
class Unattended final : public Interaction {
public:
    void error(QWidget*, const QString& text, const QString& details) override { said = text + u' ' + details; }
    void warning(QWidget*, const QString& text, const QString&) override { said = text; }
    void inform(QWidget*, const QString& text, const QString&) override { said = text; }
    bool question(QWidget*, const QString&, const QString&, Answer) override { return false; }
    QString openFileName(QWidget*, const QString&, const QString&) override { return {}; }
    QString saveFileName(QWidget*, const QString&, const QString&, const QString&) override { return {}; }
    int showModal(QDialog&) override { return QDialog::Rejected; }
    void print(QWidget*, const QTextDocument&, const QString&, bool) override {}
    void quit(int) override {}
    QString said;
};

}   // namespace

// "Импорт из таблицы…" of 10,000 items from a CSV file, as the item list runs
// it: the file read and every row checked (the preview), then written in one
// transaction; removed afterwards, so that the database stays as it was.
void importItems(const Server& server, const QString& database)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(u"items.csv"_qs);
    {
        QFile csv(path);
        csv.open(QIODevice::WriteOnly);
        csv.write("Наименование;Ед. изм.;Тип;Масса;Расход краски\n");
        for (int n = 1; n <= 10000; ++n)
            csv.write(u"Импорт %1 %2;шт;Сырье и материалы;%3,5;%4\n"_qs.arg(QCoreApplication::applicationPid())
                          .arg(n, 5, 10, QChar(u'0'))
                          .arg(n % 50)
                          .arg(n % 3 == 0 ? u"0,1"_qs : QString())
                          .toUtf8());
    }
    DataModule dm;
    dm.connection.open(server.odbc(database));
    Unattended person;
    ImportDialog dialog(dm.connection, person, ItemsScreen::importBook());
    const double checked = timed([&] { dialog.load(path); });
    const double written = timed([&] { dialog.findChild<QPushButton*>(u"load"_qs)->click(); });
    const int rows = firstValue(dm.connection.read(
                                    u"select count(*) from cmn_inventory_items.inventory_items where marka like :m"_qs,
                                    {{u"m"_qs, u"Импорт %1 %"_qs.arg(QCoreApplication::applicationPid())}}))
                         .toInt();
    dm.connection.write(u"delete from cmn_inventory_items.inventory_items where marka like :m"_qs,
                        {{u"m"_qs, u"Импорт %1 %"_qs.arg(QCoreApplication::applicationPid())}});
    out << QStringLiteral("\nImport of 10,000 items from a CSV file: read and checked %1 s, written %2 s (%3 rows, "
                          "refused %4; %5)\n")
               .arg(checked / 1000, 0, 'f', 2)
               .arg(written / 1000, 0, 'f', 2)
               .arg(rows)
               .arg(dialog.refusedRows())
               .arg(person.said);
    goal(u"10,000 items imported (read, checked, written) within 30 s"_qs,
         QStringLiteral("%1 s").arg((checked + written) / 1000, 0, 'f', 1),
         rows == 10000 && checked + written <= 30000);
}

// The load without a clerk's pause: what the server sustains with nobody
// following the changes (so nothing relays them), and with another
// workstation following today's journal and relaying, in rounds of 20 s taken
// in turn (without, with, with, without, and back again: with, without,
// without, with) after a round that warms up, so that a drift of the server's
// speed over the rounds falls on both sides alike.
void following(const Server& server, const QString& writes)
{
    LoadRun flat;
    flat.thinkTime = false;
    flat.seconds = 20;
    out.flush();
    QStringList rounds;
    // The first round runs faster than those after it: it warms up, and its
    // speed counts for neither side (its checks do).
    LoadRun::Outcome quiet, f;
    flat.observe = false;
    const LoadRun::Outcome warmUp = flat.run(server.odbc(writes));
    rounds << QStringLiteral("%1 warm-up").arg(warmUp.records / warmUp.seconds, 0, 'f', 0);
    quiet.deadlocks = warmUp.deadlocks;
    quiet.problems = warmUp.problems;
    const bool order[] = {false, true, true, false, true, false, false, true};
    for (const bool observe : order) {
        flat.observe = observe;
        LoadRun::Outcome round = flat.run(server.odbc(writes));
        rounds << QStringLiteral("%1 %2")
                      .arg(round.records / round.seconds, 0, 'f', 0)
                      .arg(observe ? u"following"_qs : u"not"_qs);
        LoadRun::Outcome& into = observe ? f : quiet;
        into.records += round.records;
        into.seconds += round.seconds;
        into.deadlocks += round.deadlocks;
        into.lockTimeouts += round.lockTimeouts;
        into.recordMs.insert(into.recordMs.end(), round.recordMs.begin(), round.recordMs.end());
        into.shownMs.insert(into.shownMs.end(), round.shownMs.begin(), round.shownMs.end());
        into.problems += round.problems;
    }
    out << QStringLiteral("\nWithout think time, %1 workstations, %8 rounds of %2 s following the changes: %3 "
                          "records (%4 per second the server sustains), %5 deadlocks, %6 lock timeouts; %7\n")
               .arg(flat.workstations)
               .arg(flat.seconds)
               .arg(f.records)
               .arg(double(f.records) / f.seconds, 0, 'f', 0)
               .arg(f.deadlocks)
               .arg(f.lockTimeouts)
               .arg(f.problems.isEmpty() ? u"checks pass"_qs : u"checks FAILED: "_qs + f.problems.join(u"; "_qs))
               .arg(std::count(std::begin(order), std::end(order), true));
    const double tail = percentile(f.recordMs, 0.99) / median(f.recordMs);
    out << QStringLiteral("\"Запись\" without think time: median %1 ms, 99th percentile %2 ms (%3×)\n")
               .arg(median(f.recordMs), 0, 'f', 1)
               .arg(percentile(f.recordMs, 0.99), 0, 'f', 1)
               .arg(tail, 0, 'f', 1);
    goal(u"load without think time: nothing lost or doubled, no deadlock"_qs,
         QStringLiteral("%1 deadlocks, %2")
             .arg(f.deadlocks + quiet.deadlocks)
             .arg(f.problems.isEmpty() && quiet.problems.isEmpty() ? u"checks pass"_qs : u"checks failed"_qs),
         f.deadlocks + quiet.deadlocks == 0 && f.problems.isEmpty() && quiet.problems.isEmpty());
    ratioGoal(u"load without think time: 99th percentile of \"Запись\" ≤ 10× its median"_qs, tail, 10);
    const double perSecond = double(f.records) / f.seconds, quietPerSecond = double(quiet.records) / quiet.seconds;
    out << QStringLiteral("Following the changes: %1 records shown on another workstation's list, from the "
                          "commit to the showing median %2 ms, 99th percentile %3 ms; %4 records per second "
                          "following them, %5 not (%6×); \"Запись\" median %7 ms following them, %8 ms not "
                          "(%9×); records per second by round: %10\n")
               .arg(f.shownMs.size())
               .arg(median(f.shownMs), 0, 'f', 0)
               .arg(percentile(f.shownMs, 0.99), 0, 'f', 0)
               .arg(perSecond, 0, 'f', 0)
               .arg(quietPerSecond, 0, 'f', 0)
               .arg(quietPerSecond / perSecond, 0, 'f', 2)
               .arg(median(f.recordMs), 0, 'f', 1)
               .arg(median(quiet.recordMs), 0, 'f', 1)
               .arg(median(f.recordMs) / median(quiet.recordMs), 0, 'f', 2)
               .arg(rounds.join(u", "_qs));
    goal(u"a record shown on another workstation's list within 1 s (99th percentile, without think time)"_qs,
         QStringLiteral("%1 ms").arg(percentile(f.shownMs, 0.99), 0, 'f', 0),
         !f.shownMs.empty() && percentile(f.shownMs, 0.99) <= 1000);
    ratioGoal(u"following the changes costs the records per second ≤ 1.05×"_qs, quietPerSecond / perSecond, 1.05);
    ratioGoal(u"following the changes costs \"Запись\" ≤ 1.05×"_qs, median(f.recordMs) / median(quiet.recordMs), 1.05);
}

// The standby, on the two servers scripts/drill-servers made in `folder`
// with the benchmark's generated shop: what synchronous replication costs
// "Запись" (alternated rounds, the standby waited for or not) and the records
// per second without pause; then the drill: workstations naming both servers
// record, the first server is killed and the standby promoted by the
// server-protection command, and every workstation writes again.
void standbyDrill(const QString& folder, const QString& top)
{
    QHash<QString, QString> env;
    QFile file(folder + u"/env"_qs);
    if (!file.open(QIODevice::ReadOnly))
        throw DbError(u"no drill servers in "_qs + folder);
    for (const QString& line : QString::fromUtf8(file.readAll()).split(u'\n'))
        if (line.startsWith(u"export "_qs))
            env.insert(line.mid(7).section(u'=', 0, 0), line.section(u'=', 1));
    const QString password = env.value(u"PGPASSWORD"_qs);
    const Server primary{.host = u"127.0.0.1"_qs,
                         .user = u"postgres"_qs,
                         .password = password,
                         .port = env.value(u"PRIMARY_PORT"_qs).toInt()};
    Server standby = primary;
    standby.port = env.value(u"STANDBY_PORT"_qs).toInt();
    const QString onPrimary = primary.odbc(u"vizodi_drill"_qs);
    const QString onBoth =
        odbc::driverConnectionString(u"127.0.0.1:%1, 127.0.0.1:%2"_qs.arg(primary.port).arg(standby.port),
                                     u"vizodi_drill"_qs, u"postgres"_qs, password);
    PGconn* admin = primary.libpq(u"postgres"_qs);
    const auto waitedFor = [&](bool synchronous) {
        PQclear(PQexec(admin, synchronous ? "alter system set synchronous_standby_names = 'erp_standby'"
                                          : "alter system set synchronous_standby_names = ''"));
        PQclear(PQexec(admin, "select pg_reload_conf()"));
        for (int i = 0; i < 200; ++i) {
            PGresult* r = PQexec(admin, "select sync_state from pg_stat_replication");
            const bool now = PQntuples(r) == 1 && qstrcmp(PQgetvalue(r, 0, 0), "sync") == 0;
            PQclear(r);
            if (now == synchronous)
                return;
            QThread::msleep(50);
        }
    };

    std::vector<double> recordMs[2];   // [0] the standby not waited for, [1] waited for
    {
        DataModule dm;
        dm.connection.open(onPrimary);
        dm.connection.write(QString::fromLatin1(StockForTheRun));
        for (int round = 0; round < 4; ++round)
            for (int synchronous : {0, 1}) {
                waitedFor(synchronous);
                for (int i = 0; i < 15; ++i)
                    if (const std::optional<NewWorkRecord> next = nextPiece(dm, 13))
                        recordMs[synchronous].push_back(timed([&] { recordWork(dm, *next); }));
            }
    }
    LoadRun load;
    load.workstations = 30;
    load.seconds = 15;
    load.iterations = 1000000;
    load.thinkTime = false;
    waitedFor(false);
    const LoadRun::Outcome unwaited = load.run(onPrimary);
    waitedFor(true);
    const LoadRun::Outcome waited = load.run(onPrimary);
    PQfinish(admin);
    const double perSecond[2] = {unwaited.records / unwaited.seconds, waited.records / waited.seconds};
    out << QStringLiteral("\nSynchronous standby: \"Запись\" median %1 ms with it waited for, %2 ms without (%3×); "
                          "30 workstations without pause %4 records per second with it, %5 without (%6×)\n")
               .arg(median(recordMs[1]), 0, 'f', 2)
               .arg(median(recordMs[0]), 0, 'f', 2)
               .arg(median(recordMs[1]) / median(recordMs[0]), 0, 'f', 2)
               .arg(perSecond[1], 0, 'f', 0)
               .arg(perSecond[0], 0, 'f', 0)
               .arg(perSecond[0] / perSecond[1], 0, 'f', 2);

    // The drill: five workstations recording, the first server killed amid it.
    std::vector<std::unique_ptr<Recorder>> recorders;
    for (int i = 0; i < 5; ++i) {
        recorders.push_back(std::make_unique<Recorder>(onBoth));
        recorders.back()->start();
    }
    QThread::msleep(2000);
    const auto shell = [&](const QString& command) {
        QProcess p;
        QProcessEnvironment e = QProcessEnvironment::systemEnvironment();
        e.insert(u"PGHOST"_qs, u"127.0.0.1"_qs);
        e.insert(u"PGUSER"_qs, u"postgres"_qs);
        e.insert(u"PGPASSWORD"_qs, password);
        p.setProcessEnvironment(e);
        p.start(u"bash"_qs, {u"-c"_qs, command});
        p.waitForFinished(300000);
        return p.exitCode() == 0;
    };
    shell(u"pid=$(head -n 1 '%1/primary/postmaster.pid'); kill -9 \"$pid\" $(pgrep -P \"$pid\")"_qs.arg(folder));
    const auto killed = Recorder::Clock::now();
    const bool promoted =
        shell(u"'%1/db/server-protection' promote --pgdata '%2/standby' >/dev/null"_qs.arg(top, folder));
    const auto goneOn = [&] {
        return std::all_of(recorders.begin(), recorders.end(),
                           [&](const auto& r) { return r->writtenSince(killed) >= 3; });
    };
    QElapsedTimer waiting;
    waiting.start();
    while (!goneOn() && waiting.elapsed() < 120000)
        QThread::msleep(20);
    double first = 1e9, all = 0;
    for (auto& r : recorders) {
        r->stop();
        if (const auto at = r->firstSince(killed)) {
            const double s = std::chrono::duration<double>(*at - killed).count();
            first = std::min(first, s);
            all = std::max(all, s);
        } else {
            all = 1e9;
        }
    }
    // Records each workstation was told were written, missing on the new server.
    QStringList ids;
    int cutOff = 0;
    for (const auto& r : recorders) {
        for (long long id : r->written)
            ids << QString::number(id);
        cutOff += r->cutOff;
    }
    PGconn* now = standby.libpq(u"vizodi_drill"_qs);
    PGresult* present = PQexec(
        now, u"select count(*) from accounts_dep.smena where id in (%1)"_qs.arg(ids.join(u',')).toUtf8().constData());
    const long lost = long(ids.size()) - QByteArray(PQgetvalue(present, 0, 0)).toLong();
    PQclear(present);
    PQfinish(now);
    out << QStringLiteral("Failover drill: 5 workstations, %1 records written, %2 writes cut off by the kill; the "
                          "standby promoted%3; the first \"Запись\" after the kill %4 s later, every workstation "
                          "writing again after %5 s; records lost %6\n")
               .arg(ids.size())
               .arg(cutOff)
               .arg(promoted ? QString() : u" (the command failed)"_qs)
               .arg(first, 0, 'f', 2)
               .arg(all, 0, 'f', 2)
               .arg(lost);
    goal(u"failover: every workstation writing again within 30 s of the kill, promotion included"_qs,
         QStringLiteral("%1 s").arg(all, 0, 'f', 2), all <= 30);
    goal(u"failover: no record lost that \"Запись\" said was written"_qs, QString::number(lost), lost == 0);
}

// The overview's statements as the program sends them (medians of 15 after
// one to warm), on the busiest day of the last months, and the overview
// itself from shown to every tile read.  The slowest statement, for the goal.
double overviewFigures(const Server& server, const QString& database, const QString& what)
{
    WidgetInteraction interaction;
    DataModule dm;
    dm.connection.open(server.odbc(database));
    const QDate busiest =
        firstValue(dm.connection.read(
                       u"select data from accounts_dep.smena where data between current_date - 90 and current_date "
                       "group by data order by count(*) desc, data desc limit 1"_qs))
            .toDate();
    const QDate day = busiest.isValid() ? busiest : QDate::currentDate();
    const std::pair<QString, QString> statements[] = {
        {u"Смены за день"_qs, u"select * from accounts_dep.overview_shifts(:day)"_qs},
        {u"Заявки в работе"_qs, u"select * from mnf_app.overview_orders(:day)"_qs},
        {u"Нехватка материалов"_qs, u"select * from stk_purchase.overview_shortages()"_qs},
        {u"Склады за месяц"_qs, u"select * from stk_stocks.overview_month(:day)"_qs},
        {u"Выработка за месяц"_qs, u"select * from accounts_dep.overview_days(:day)"_qs},
    };
    out << QStringLiteral("\nThe overview at %1, the day %2:\n").arg(what, day.toString(u"dd.MM.yyyy"_qs));
    double slowest = 0;
    for (const auto& [name, statement] : statements) {
        const sql::Params params = statement.contains(u":day"_qs) ? sql::Params{{u"day"_qs, day}} : sql::Params{};
        int rows = 0;
        std::vector<double> ms;
        for (int run = 0; run < 16; ++run) {
            const double t = timed([&] { rows = dm.connection.read(statement, params).size(); });
            if (run > 0)
                ms.push_back(t);
        }
        slowest = std::max(slowest, median(ms));
        out << QStringLiteral("  %1 %2 rows %3 ms\n").arg(name, -22).arg(rows, 6).arg(median(ms), 7, 'f', 1);
    }
    Overview overview(dm.connection, interaction);
    overview.resize(1000, 650);
    overview.setDay(day);
    const double all = timed([&] {
        overview.show();
        QApplication::processEvents();
        while (overview.isReading())
            QApplication::processEvents();
    });
    out << QStringLiteral("  shown and every tile read: %1 ms\n").arg(all, 0, 'f', 1);
    return slowest;
}

int main(int argc, char* argv[])
{
    if (argc > 1 && qstrcmp(argv[1], "--bare-startup") == 0)
        return bareStartup(argc, argv);
    if (argc > 3 && qstrcmp(argv[1], "--memory") == 0) {
        qputenv("QT_QPA_PLATFORM", "offscreen");
        QApplication app(argc, argv);
        try {
            return memoryChild(QString::fromLocal8Bit(argv[2]), QString::fromLocal8Bit(argv[3]));
        } catch (const DbError& e) {
            QTextStream(stderr) << e.message() << Qt::endl;
            return 1;
        }
    }
    // As the program: local dates and times in the machine's time zone.
    if (qEnvironmentVariableIsEmpty("TZ"))
        qputenv("TZ", ":/etc/localtime");
    if (argc > 3 && qstrcmp(argv[1], "--click-to-rows") == 0) {
        // On the display the environment names (the benchmark's X server).
        QApplication app(argc, argv);
        try {
            printPainted(clickToRows(Server(), QString::fromLocal8Bit(argv[2]), false));
            printPainted(clickToRows(Server(), QString::fromLocal8Bit(argv[3]), true));
        } catch (const DbError& e) {
            QTextStream(stderr) << e.message() << Qt::endl;
            return 1;
        }
        return 0;
    }
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    // The quick looks while working on one part: its figures alone.
    const QString arg2 = argc > 2 ? QString::fromLocal8Bit(argv[2]) : QString();
    if (argc == 3 && qstrcmp(argv[1], "--import") == 0)
        return quickly([&] { importItems(Server(), arg2); });
    if (argc == 3 && qstrcmp(argv[1], "--lists") == 0)
        return quickly([&] { screens(Server(), arg2); });
    if (argc == 2 && qstrcmp(argv[1], "--startup") == 0) {
        // Only start-up against the bare program, on VZ_BENCH_DISPLAY when set.
        const auto [program, bare] =
            startups(QCoreApplication::applicationDirPath() + u"/vizodi_erp"_qs,
                     QCoreApplication::applicationFilePath(), qEnvironmentVariable("VZ_BENCH_DISPLAY"));
        out << QStringLiteral("start-up %1 ms, bare %2 ms, %3×\n")
                   .arg(program, 0, 'f', 1)
                   .arg(bare, 0, 'f', 1)
                   .arg(program / bare, 0, 'f', 2);
        return 0;
    }
    if (argc == 4 && qstrcmp(argv[1], "--standby") == 0)
        return quickly([&] {
            standbyDrill(arg2, QString::fromLocal8Bit(argv[3]));
            printGoals();
        });
    if (argc == 3 && qstrcmp(argv[1], "--following") == 0)
        return quickly([&] { following(Server(), arg2); });
    if (argc == 3 && qstrcmp(argv[1], "--overview") == 0)
        return quickly([&] { overviewFigures(Server(), arg2, arg2); });
    if (argc < 5) {
        QTextStream(stderr) << "usage: vizodi_erp_bench DB_5Y DB_1Y DB_200K DB_WRITES" << Qt::endl;
        return 2;
    }
    const QString fiveYears = QString::fromLocal8Bit(argv[1]), oneYear = QString::fromLocal8Bit(argv[2]),
                  large = QString::fromLocal8Bit(argv[3]), writes = QString::fromLocal8Bit(argv[4]);
    const Server server;
    // An X server the benchmark started (scripts/bench), when this machine can run one.
    const QString display = qEnvironmentVariable("VZ_BENCH_DISPLAY");
    try {
        screens(server, fiveYears);
        pagesInHistory(server, oneYear, fiveYears);

        out << u"\n"_qs + PaintedHeading;
        auto painted = clickToRows(server, fiveYears, false);
        const auto large200k = clickToRows(server, large, true);
        painted.insert(painted.end(), large200k.begin(), large200k.end());
        printPainted(painted);
        const auto slowestFirst = std::max_element(painted.begin(), painted.end(), [](const auto& a, const auto& b) {
            return a.second.first < b.second.first;
        });
        goal(u"every screen's first rows painted within 0.1 s of the click (offscreen; the slowest)"_qs,
             QStringLiteral("%1 s (%2)").arg(slowestFirst->second.first / 1000, 0, 'f', 3).arg(slowestFirst->first),
             slowestFirst->second.first <= 100);
        if (!display.isEmpty()) {
            QProcess child;
            QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
            env.insert(u"QT_QPA_PLATFORM"_qs, u"xcb"_qs);
            env.insert(u"DISPLAY"_qs, display);
            child.setProcessEnvironment(env);
            child.start(QCoreApplication::applicationFilePath(), {u"--click-to-rows"_qs, fiveYears, large});
            child.waitForFinished(900000);
            out << u"\nThe same on an X server (Xvfb):\n"_qs << PaintedHeading
                << QString::fromUtf8(child.readAllStandardOutput());
            if (child.exitCode() != 0)
                out << "  failed: " << QString::fromLocal8Bit(child.readAllStandardError()) << '\n';
        }

        const auto [atOne, atFive] = journal(server, oneYear, fiveYears);
        out << QStringLiteral("\nJournal, a busy day (%1 rows at one year, %2 at five): open (4 shifts) %3 ms at one "
                              "year, %4 ms at five (%5×); refresh %6 ms and %7 ms (%8×)\n")
                   .arg(atOne.rows)
                   .arg(atFive.rows)
                   .arg(atOne.open, 0, 'f', 1)
                   .arg(atFive.open, 0, 'f', 1)
                   .arg(atFive.open / atOne.open, 0, 'f', 2)
                   .arg(atOne.refresh, 0, 'f', 1)
                   .arg(atFive.refresh, 0, 'f', 1)
                   .arg(atFive.refresh / atOne.refresh, 0, 'f', 2);
        out << QStringLiteral("Journal, the busy day at five years in one round trip: %1 ms, the libpq reader %2 ms "
                              "(%3×)\n")
                   .arg(atFive.open, 0, 'f', 1)
                   .arg(atFive.plain, 0, 'f', 1)
                   .arg(atFive.open / atFive.plain, 0, 'f', 2);
        ratioGoal(u"the journal flat in history, five years against one ≤ 1.1×"_qs, atFive.open / atOne.open, 1.1);
        ratioGoal(u"the journal's day ≤ 1.1× the libpq reader"_qs, atFive.open / atFive.plain, 1.1);

        const double overviewAtFive = overviewFigures(server, fiveYears, u"five years of history"_qs);
        const double overviewLarge = overviewFigures(server, large, u"200,000 items"_qs);
        goal(u"each statement of the overview ≤ 50 ms at five years and at 200,000 items (the slowest)"_qs,
             QStringLiteral("%1 ms").arg(std::max(overviewAtFive, overviewLarge), 0, 'f', 1),
             std::max(overviewAtFive, overviewLarge) <= 50);

        record(server, writes);
        historyCost(server, writes);
        importItems(server, writes);

        out << '\n';
        memory(server, large);

        const auto [program, bare] = startups(QCoreApplication::applicationDirPath() + u"/vizodi_erp"_qs,
                                              QCoreApplication::applicationFilePath(), display);
        out << QStringLiteral("\nStart-up to the login window%4: %1 ms; a bare Qt program that connects and shows a "
                              "dialog: %2 ms; ratio %3 (medians of 15 runs each, in turn)\n")
                   .arg(program, 0, 'f', 0)
                   .arg(bare, 0, 'f', 0)
                   .arg(program / bare, 0, 'f', 2)
                   .arg(display.isEmpty() ? u" (offscreen: no X server)"_qs : u" on an X server (Xvfb)"_qs);
        ratioGoal(u"start-up ≤ 1.3× a bare Qt program (alternated)"_qs, program / bare, 1.3);

        LoadRun load;
        out << QStringLiteral("\nLoad run: %1 workstations, up to %2 s or %3 actions each, 20–80 ms apart ...\n")
                   .arg(load.workstations)
                   .arg(load.seconds)
                   .arg(load.iterations);
        out.flush();
        const LoadRun::Outcome o = load.run(server.odbc(writes));
        out << QStringLiteral("%1 s: %2 records (%3 per second), %4 rows taken into work, %5 journals opened, "
                              "%10 receipt lines taken into stock, %11 rows posted, %12 rows cleared; "
                              "%6 refusals (finished or taken meanwhile), %7 lock timeouts, %8 deadlocks, %9 other "
                              "errors\n")
                   .arg(o.seconds, 0, 'f', 0)
                   .arg(o.records)
                   .arg(double(o.records) / o.seconds, 0, 'f', 1)
                   .arg(o.taken)
                   .arg(o.journals)
                   .arg(o.refusals)
                   .arg(o.lockTimeouts)
                   .arg(o.deadlocks)
                   .arg(o.otherErrors)
                   .arg(o.received)
                   .arg(o.posted)
                   .arg(o.cleared);
        out << QStringLiteral("\"Запись\" under load: median %1 ms, 99th percentile %2 ms (%3×)\n")
                   .arg(median(o.recordMs), 0, 'f', 1)
                   .arg(percentile(o.recordMs, 0.99), 0, 'f', 1)
                   .arg(percentile(o.recordMs, 0.99) / median(o.recordMs), 0, 'f', 1);
        for (const auto& [message, count] : o.refusalsByMessage)
            out << "  " << count << " × " << QString(message).replace(u'\n', u' ') << '\n';
        for (const QString& problem : o.problems)
            out << "  " << problem << '\n';
        out << (o.problems.isEmpty() ? "Checks: nothing lost or doubled, no row above its quantity, every day cell "
                                       "equals its records' hours, no stock below zero, every reserve within its "
                                       "row, no row posted twice or into two receipts, labour posted = the records' "
                                       "labour\n"
                                     : "Checks FAILED\n");

        following(server, writes);

        // Last: the drill kills its first server.
        if (const QString drill = qEnvironmentVariable("VZ_DRILL"); !drill.isEmpty())
            standbyDrill(drill, qEnvironmentVariable("VZ_TOP"));

        out << "\nGoals:\n";
        printGoals();
    } catch (const DbError& e) {
        QTextStream(stderr) << e.message() << ' ' << e.details() << Qt::endl;
        return 1;
    }
    return 0;
}
