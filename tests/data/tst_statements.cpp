// The lists' statements as they are now return exactly the rows of the
// statements they replaced, on the demo data and on a generated history; and
// no statement of the program is glued together from values.

#include "DataModule.h"
#include "ItemList.h"
#include "OutsideProgram.h"
#include "ProcessesScreen.h"
#include "ShiftRecords.h"
#include "TestDatabase.h"

#include <QDirIterator>
#include <QRegularExpression>
#include <QTest>

#include <memory>

namespace before {

// The statements as they were before they were rewritten for speed (the item
// list's with the process's id, which it lists since).
inline constexpr char inventory_items[] =
    R"(select ii.*, (CASE ii.ral WHEN true THEN '+' END) as s_ral, it.s_caption as s_type, n.s_caption as s_nom,  m.s_identification, (select count(pt.id) from  mnf_proc_tech.proc_tech pt where pt.id_inventory_items = ii.id) as tp_cnt,pt2.id as id_proc_tech, pt2.id_gds, ii2.marka as s_caption_gds from cmn_inventory_items.inventory_items ii left join cmn_inventory_items.ii_type it on ii.id_type = it.id left join cmn_inventory_items.nomenclature n on ii.id_nom = n.id left join  cmn_msm.msm m on m.id = ii.id_msm left join mnf_proc_tech.proc_tech pt2 on ii.id=pt2.id_inventory_items left join cmn_inventory_items.inventory_items ii2 on ii2.id=pt2.id_gds where ii.id <> 0 order by ii.marka)";
// Sums the prices of each process's operations, giving 0 for a process with no operations because
// of the outer join. It is compared with ProcessesScreen::Processes.
inline constexpr char proc_tech[] =
    R"(select (case when sum(o.price) is null then 0 else sum(o.price) end) as full_price, pt.id, pt.s_caption, ii.marka as s_ii, pt.id_inventory_items, pt.id_gds, ii2.marka s_gds from mnf_proc_tech.proc_tech pt left outer join mnf_operation.operation o on pt.id = o.id_proc_tech left join cmn_inventory_items.inventory_items ii on  ii.id = pt.id_inventory_items left join cmn_inventory_items.inventory_items ii2 on  ii2.id = pt.id_gds group by pt.id, ii.marka, ii2.marka order by s_ii)";
// The shift goes into this text through arg() at %1, while the day and the ok mark stay named
// parameters. They are bound from the params that compareAll passes for each day and shift.
inline constexpr char smena[] =
    R"(select smena.id, smena.data, smena.smena, smena.i_id, smena.o_id, smena.w_id, smena.cena,person.s_caption fio, ii1.marka, ot.s_caption vid_oper, (SELECT (CASE id_state WHEN 0 THEN 'Готовая продукция' ELSE 'Заготовки' END)) as nmn, o.id, smena.kol_vo, smena.brak, round((kol_vo::numeric-brak::numeric)*smena.cena::numeric, 2) as summa, smena.prize,time, smena.ok, date(vvod) as vvod, smena.id_doc, smena.id_doc_item, smena.f_gds_qty_use, smena.id_gds_use, smena.id_cons_use, ii.marka as s_caption_color from cmn_contractor.person person,cmn_inventory_items.inventory_items ii1, mnf_operation.operation o,accounts_dep.smena, mnf_operation.operation_type ot, mnf_app.app_spec as2, cmn_inventory_items.inventory_items ii where smena.i_id=ii1.id and smena.o_id=o.id and ii.id = as2.id_ral and as2.id_ii = ii1.id and as2.id=smena.id_doc_item and o.id_type=ot.id and smena.smena=%1 and smena.data=:data and ok!=:OK and smena.w_id= person.id order by  ii1.marka, fio,ot.s_caption, o.id)";

// The item pickers' own statements, each with the condition of its picker:
// a process's product or source (%1), an order row's item, a receipt's item.
inline constexpr char processItems[] =
    R"(select ii.*, (CASE ii.ral WHEN true THEN 'Да' END) as s_ral, it.s_caption as s_type, n.s_caption as s_nom, s_identification, (select count(pt.id) from  mnf_proc_tech.proc_tech pt where pt.id_inventory_items = ii.id) as tp_cnt, pt2.id_gds, ii2.marka as s_caption_gds  from cmn_inventory_items.inventory_items ii left join cmn_inventory_items.ii_type it on ii.id_type = it.id left join cmn_inventory_items.nomenclature n on ii.id_nom = n.id left join  cmn_msm.msm m on m.id = ii.id_msm left join mnf_proc_tech.proc_tech pt2 on ii.id=pt2.id_inventory_items left join cmn_inventory_items.inventory_items ii2 on ii2.id=pt2.id_gds where %1  order by ii.marka, n.s_caption nulls first)";
// Unlike processItems, this has no %1 placeholder: its condition is fixed in the text. compareAll
// matches it with itemsWhere("ii.id_type <> 0") and also compares id_proc_tech.
inline constexpr char orderRowItems[] =
    R"(select ii.*, (CASE ii.ral WHEN true THEN 'Да' END) as s_ral, it.s_caption as s_type, n.s_caption as s_nom, s_identification, (select count(pt.id) from  mnf_proc_tech.proc_tech pt where pt.id_inventory_items = ii.id) as tp_cnt,pt2.id_gds, ii2.marka as s_caption_gds, pt2.id as id_proc_tech from cmn_inventory_items.inventory_items ii left join cmn_inventory_items.ii_type it on ii.id_type = it.id left join cmn_inventory_items.nomenclature n on ii.id_nom = n.id left join  cmn_msm.msm m on m.id = ii.id_msm left join mnf_proc_tech.proc_tech pt2 on ii.id=pt2.id_inventory_items left join cmn_inventory_items.inventory_items ii2 on ii2.id=pt2.id_gds where ii.id_type <> 0  order by ii.marka, n.s_caption nulls first)";
// Has no join to processes, so it gives one row per item, with a constant empty product column and
// id_gds 0. It is the only old statement that carries cost_price.
inline constexpr char receiptItems[] =
    R"(SELECT it.s_caption as s_type, ii.marka, massa, width, ral, ral_cons, thick, ii.id, id_nom,  n.s_caption s_nom, ii.id_type, ii.id_msm, (select count(pt.id) from  mnf_proc_tech.proc_tech pt where pt.id_inventory_items = ii.id) as tp_cnt, (CASE ral WHEN true THEN '+' END) as s_ral, m.s_identification, n.s_caption, NULL as s_caption_gds, 0::t_id as id_gds, ii.cost_price FROM cmn_inventory_items.inventory_items ii left join cmn_inventory_items.nomenclature n on  ii.id_nom = n.id left join cmn_msm.msm m on ii.id_msm = m.id left join cmn_inventory_items.ii_type it on it.id = ii.id_type where ii.id_type != 1 and ii.id > 0  order by ii.marka, n.s_caption nulls first)";

}   // namespace before

// Each test function, and each of its data rows, gets a fresh demo database from init. Every old
// statement is compared with its rewritten form by row counts and by set difference.
class TestStatements : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void rewrittenStatementsReturnTheSameRows_data();
    void rewrittenStatementsReturnTheSameRows();
    void noStatementIsGluedFromValues();

private:
    // Passes when both statements return the same rows with the same number of duplicates, in any
    // order. The same params are bound to every statement that is built from the pair.
    void compare(const QString& original, const QString& rewritten, const sql::Params& params = {});
    void compareAll();

    std::unique_ptr<DataModule> dm;
    // Declared after dm, so it is destroyed before dm. This matters because TestDatabase is built
    // from a reference to the DataModule.
    std::unique_ptr<TestDatabase> db;
};

void TestStatements::init()
{
    dm = std::make_unique<DataModule>();
    // Needs the DataModule that was just made, so dm must be created first.
    db = std::make_unique<TestDatabase>(*dm, TestDatabase::Content::Demo);
}

void TestStatements::cleanup()
{
    // Released before dm for the same reason the members are declared in this order: the database
    // holds on to the DataModule.
    db.reset();
    dm.reset();
}

void TestStatements::compare(const QString& original, const QString& rewritten, const sql::Params& params)
{
    // Every semicolon is removed because each statement is wrapped in parentheses as a subquery,
    // where a trailing ";" would be a syntax error.
    const QString a = QString(original).remove(u';'), b = QString(rewritten).remove(u';');
    const auto count = [&](const QString& statement) {
        // Runs the statement on the test's own connection and reads the first column of the first
        // row as an integer.
        return firstValue(dm->connection.read(statement, params)).toInt();
    };
    const int rows = count(u"select count(*) from ("_qs + a + u") x"_qs);
    QCOMPARE(count(u"select count(*) from ("_qs + b + u") x"_qs), rows);
    // "except all" keeps duplicates, so the two directions together with the equal counts prove
    // the same multiset of rows. For example, a = {x, x, y} and b = {x, y, y} both count 3, but a
    // except all b leaves {x}, so the check fails.
    QCOMPARE(count(u"select count(*) from ((%1) except all (%2)) x"_qs.arg(a, b)), 0);
    QCOMPARE(count(u"select count(*) from ((%1) except all (%2)) x"_qs.arg(b, a)), 0);
}

void TestStatements::compareAll()
{
    // The old item list's where clause is passed to the rewritten builder unchanged, so only the
    // rest of the statement differs.
    compare(QString::fromUtf8(before::inventory_items), ItemList::itemsWhere(u"ii.id <> 0"_qs));
    compare(QString::fromUtf8(before::proc_tech), ProcessesScreen::Processes);
    // The pickers list the same items, with what the picks take from them
    // (the painted mark shows as "+" in every list of items now).
    const auto picked = [](const QString& statement, const QString& columns) {
        // Limits both statements to the columns they share. The old pickers show the painted mark
        // as different text, so s_ral is left out of every column list here.
        return u"select %1 from (%2) x"_qs.arg(columns, statement);
    };
    const QString perProcess = u"id, marka, width, massa, ral, tp_cnt, id_gds, s_caption_gds, s_identification"_qs;
    // Each condition is put into the old picker text at %1 and also given to itemsWhere, so each
    // of the three pickers is compared on its own filter.
    for (const QString& condition :
         {u"ii.id_type <> 0"_qs, u"ii.id_type <> -1"_qs, u"ii.id_type <> 1 and ii.id_type <> 3"_qs})
        compare(picked(QString::fromUtf8(before::processItems).arg(condition), perProcess),
                picked(ItemList::itemsWhere(condition), perProcess));
    compare(picked(QString::fromUtf8(before::orderRowItems), perProcess + u", id_proc_tech"_qs),
            picked(ItemList::itemsWhere(u"ii.id_type <> 0"_qs), perProcess + u", id_proc_tech"_qs));
    const QString perItem = u"id, marka, id_msm, tp_cnt, s_identification, cost_price"_qs;
    // The old receipt statement has no join to processes, so equal row counts here also check that
    // Rows::PerItem gives one row per item.
    compare(picked(QString::fromUtf8(before::receiptItems), perItem),
            picked(ItemList::itemsWhere(u"ii.id_type <> 1 and ii.id > 0"_qs, ItemList::Rows::PerItem), perItem));

    // Every shift of the busiest days and of the day of the newest record.
    const QString days = u"select string_agg(data::text, ',') from ((select data from accounts_dep.smena "
                         "group by data order by count(*) desc, data limit 3) union select data from "
                         "accounts_dep.smena where id = (select max(id) from accounts_dep.smena)) d"_qs;
    // The union drops a newest-record day that is also among the three busiest days. If smena is
    // empty, string_agg gives null, toString gives an empty text, and SkipEmptyParts leaves no
    // days, so this loop does nothing.
    for (const QString& day : db->scalar(days).toString().split(u',', Qt::SkipEmptyParts))
        for (int shift = 1; shift <= 3; ++shift) {
            // Each day comes back as aggregated text and is parsed as an ISO date, so it is bound
            // as a date and not as text.
            const sql::Params params{{u"data"_qs, QDate::fromString(day, Qt::ISODate)},
                                     {u"ok"_qs, u"ta"_qs},   // what the journal always asked for
                                     {u"shift"_qs, shift}};
            // The old text receives the shift through arg(), while the rewritten statement can
            // only receive it as the "shift" parameter.
            compare(QString::fromUtf8(before::smena).arg(shift), ShiftRecords::Statement, params);
        }
}

void TestStatements::rewrittenStatementsReturnTheSameRows_data()
{
    QTest::addColumn<bool>("generated");
    QTest::newRow("demo data") << false;
    // The same test runs twice: once on the demo data as it is, and once after a year of history
    // has been generated into it.
    QTest::newRow("a generated year") << true;
}

void TestStatements::rewrittenStatementsReturnTheSameRows()
{
    QFETCH(bool, generated);
    if (generated) {
        // -X skips the user's psql start-up file, -q and -o /dev/null silence the output, and
        // ON_ERROR_STOP=1 makes psql stop and exit with an error at the first failing statement,
        // so succeeded() reflects the script. The items and years values are psql variables read
        // by the script.
        const auto psql =
            OutsideProgram::run(u"psql"_qs,
                                {u"-X"_qs, u"-q"_qs, u"-o"_qs, u"/dev/null"_qs, u"-v"_qs, u"ON_ERROR_STOP=1"_qs,
                                 u"-v"_qs, u"items=300"_qs, u"-v"_qs, u"years=1"_qs, u"-d"_qs, db->name(), u"-f"_qs,
                                 QStringLiteral(VZ_SOURCE_DIR "/db/bench/generate.sql")},
                                {}, 300000);
        QVERIFY2(psql.succeeded(), qPrintable(psql.failure()));
        // More than 1000 records shows that the script really added history and did not just exit
        // cleanly.
        QVERIFY(db->scalar(u"select count(*) from accounts_dep.smena"_qs).toInt() > 1000);
    }
    // A record whose item is not its order row's item: both statements leave it out.
    db->exec(
        u"insert into accounts_dep.smena (w_id, i_id, o_id, cena, kol_vo, brak, data, smena, time, ok, id_doc, id_doc_item) "
        "select s.w_id, (select min(id) from cmn_inventory_items.inventory_items where id <> s.i_id and id > 0), "
        "s.o_id, s.cena, 1, 0, s.data, s.smena, 1, 'no', s.id_doc, s.id_doc_item from accounts_dep.smena s "
        "order by s.id limit 1"_qs);
    // The extra record is inserted before compareAll, so both data rows also compare how each
    // statement leaves it out. The record takes the smallest positive item id other than the first
    // record's item, so smena.i_id no longer matches the order row's item, and the old statement's
    // join through app_spec drops it.
    compareAll();
}

void TestStatements::noStatementIsGluedFromValues()
{
    // Values reach statements as parameters: no program source quotes a value
    // itself, and no text that reads as SQL is joined to anything with "+".
    const QRegularExpression quoting(uR"(sql::(quote|literal)\s*\()"_qs);
    // Matches one double-quoted literal on a single line, with escapes allowed, that contains
    // select, insert into, update, delete from, where or values as a whole word. It may be
    // preceded by u or QStringLiteral( and followed by _qs or ")". Literals split across lines are
    // matched one piece at a time.
    const QRegularExpression sqlText(
        uR"((?:u|QStringLiteral\()?"(?:[^"\\\n]|\\.)*\b(?:select|insert into|update|delete from|where|values)\b(?:[^"\\\n]|\\.)*"(?:_qs|\))?)"_qs,
        QRegularExpression::CaseInsensitiveOption);
    QStringList glued;
    for (const char* folder :
         {"app", "data", "ui", "reference", "technology", "production", "orders", "warehouses", "supply", "reports"}) {
        // Scans .cpp and .h files under each listed folder of the source tree, including
        // subfolders.
        QDirIterator files(QStringLiteral(VZ_SOURCE_DIR "/") + QLatin1String(folder), {u"*.cpp"_qs, u"*.h"_qs},
                           QDir::Files, QDirIterator::Subdirectories);
        while (files.hasNext()) {
            const QString path = files.next();
            // Files under data/SqlText are checked by neither rule below.
            if (path.contains(u"/data/SqlText."_qs))
                continue;
            QFile file(path);
            QVERIFY(file.open(QIODevice::ReadOnly));
            const QString source = QString::fromUtf8(file.readAll());
            // Adds one entry per file, however many calls the file contains.
            if (source.contains(quoting))
                glued << path + u": quotes a value itself"_qs;
            for (auto m = sqlText.globalMatch(source); m.hasNext();) {
                const auto found = m.next();
                // The text on each side is trimmed, so blanks or line breaks do not hide a joining
                // "+". For example, `u"... where id = "_qs` followed by a line starting `+ id` is
                // reported.
                const QString before = source.left(found.capturedStart()).trimmed();
                const QString after = source.mid(found.capturedEnd()).trimmed();
                if (before.endsWith(u'+') || after.startsWith(u'+'))
                    glued << path + u": "_qs + found.captured().left(60);
            }
        }
    }
    // The failure message lists every reported path together with the start of the literal that
    // was found.
    QVERIFY2(glued.isEmpty(), qPrintable(glued.join(u'\n')));
}

QTEST_GUILESS_MAIN(TestStatements)
#include "tst_statements.moc"
