// Two workstations working the books at the same moment, on the same material
// and the same order rows: taking rows into work, choosing issuing warehouses,
// taking receipt lines into stock, recording, clearing works, posting
// finished goods, moving angle between warehouses, counting a warehouse and
// deleting the newest order or receipt, every pair of them at once.  Whatever the interleaving, no
// deadlock and no lock timeout, only the refusals a person may read, and the
// books still balance: every reserve is what its issue lines still owe,
// material is neither made nor lost, no counter runs ahead of its records and
// no row is posted twice.
//
// The demo data are the fixture, with angle "Уголок 50х50х5" (item 3) in two
// raw-material warehouses and row 2 (20 frames, 4.2 of angle each) issued from
// the first, so that its first operation (8) can be recorded.

#include "DataModule.h"
#include "Errors.h"
#include "Headers.h"
#include "Orders.h"
#include "Recording.h"
#include "RowVersion.h"
#include "RowWrites.h"
#include "StockDocuments.h"
#include "TestDatabase.h"
#include "Warehouses.h"
#include "Workstations.h"

#include <QTest>

#include <atomic>
#include <functional>
#include <map>
#include <memory>
#include <thread>

namespace {

using Operation = std::function<void(DataModule&, int)>;

long long number(DataModule& ws, const QString& query)
{
    Rows q = ws.connection.read(query);
    return q.next() ? q.value(0).toLongLong() : 0;
}

// What each workstation does, again and again.
const std::map<QString, Operation>& operations()
{
    static const std::map<QString, Operation> all{
        {u"take"_qs,
         [](DataModule& ws, int) {
             // An item is once in an order: each row comes in an order of its own.
             const long long row =
                 number(ws, u"with o as (insert into mnf_app.app_doc (id_jur_person, id_person) "
                            "values (1, 10) returning id) insert into mnf_app.app_spec (id_app_doc, "
                            "id_ii, cnt, id_ral, id_gds, price, cost_price, id_proc_tech) select o.id, "
                            "9, 1, 0, 3, 1800, 1150, 3 from o returning id"_qs);
             takeIntoWork(ws, row);
         }},
        {u"choose"_qs,
         [](DataModule& ws, int i) {
             const long long line =
                 number(ws, u"select max(id) from stk_stocks.spec_out where id_gds = 3 and not accept"_qs);
             if (line != 0)
                 chooseIssuingWarehouse(ws, line, i % 2 == 0 ? 8 : 4);
         }},
        {u"accept"_qs,
         [](DataModule& ws, int i) {
             addReceiptLine(ws, {1, 3, 2, 10, 200 + i});
             acceptReceiptLine(ws, number(ws, u"select max(id) from stk_stocks.spec_in where id_stock_in = 1"_qs));
         }},
        {u"record"_qs,
         [](DataModule& ws, int) {
             recordWork(ws, {.worker = 3,
                             .item = 9,
                             .operation = 8,
                             .process = 3,
                             .order = 1,
                             .orderRow = 2,
                             .price = 14,
                             .quantity = 1,
                             .rejects = 0,
                             .hours = 1,
                             .date = QDate::currentDate(),
                             .shift = 1});
         }},
        {u"clear"_qs, [](DataModule& ws, int) { clearWorks(ws, 2); }},
        {u"post"_qs,
         [](DataModule& ws, int) {
             const long long receipt = saveRow(ws.connection, u"stk_stocks.stock_in"_qs, 0,
                                               {{u"id_jur_pers"_qs, 2}, {u"id_department"_qs, 6}});
             markAllFinishedGoods(ws, receipt);
             postFinishedGoods(ws, receipt);
         }},
        {u"move"_qs,
         [](DataModule& ws, int i) {
             // Angle back and forth between the two raw-material warehouses.
             const long long move = addTransfer(ws, QDate::currentDate(), i % 2 == 0 ? 4 : 8, i % 2 == 0 ? 8 : 4);
             addTransferLine(ws, move, 3, 5);
             postTransfer(ws, move);
         }},
        {u"count"_qs,
         [](DataModule& ws, int) {
             // The second warehouse counted: one more angle than the books held.
             const long long count = addStockCount(ws, QDate::currentDate(), 8);
             fillStockCount(ws, count);
             const long long line = number(ws, u"select id from stk_stocks.stock_count_line where id_stock_count = %1 "
                                               "and id_ii = 3"_qs.arg(count));
             ws.connection.call(u"select public.erp_save('stk_stocks.stock_count_line', id, jsonb_build_object("
                                "'counted', (book_cnt + case when id = :line then 1 else 0 end)::text)) from "
                                "stk_stocks.stock_count_line where id_stock_count = :count"_qs,
                                {{u"line"_qs, line}, {u"count"_qs, count}});
             postStockCount(ws, count);
         }},
        {u"delete order"_qs,
         [](DataModule& ws, int) { deleteOrder(ws, number(ws, u"select max(id) from mnf_app.app_doc"_qs)); }},
        {u"delete receipt"_qs,
         [](DataModule& ws, int i) {
             const long long receipt = saveRow(ws.connection, u"stk_stocks.stock_in"_qs, 0,
                                               {{u"id_jur_pers"_qs, 1}, {u"id_department"_qs, 4}});
             addReceiptLine(ws, {receipt, 3, 2, 10, 200 + i});
             deleteHeader(ws.connection, ReceiptOrder, number(ws, u"select max(id) from stk_stocks.stock_in"_qs));
         }},
    };
    return all;
}

// Refusals a person may read when the other workstation got there first.
bool expected(const QString& outcome)
{
    for (const char* refusal : {"done", NotEnoughStock, NotEnoughInWarehouse, AlreadyIssued, QuantityAboveLimit,
                                NotEnoughMaterial, AlreadyInFinishedGoods, ReceiptAlreadyFilled, OrderHasRowsInWork,
                                ReceiptHasAcceptedLines, ReceiptGone, RowGone, RowGoneElsewhere, "На складе «"})
        if (outcome.startsWith(QString::fromUtf8(refusal)))
            return true;
    return false;
}

}   // namespace

class TestBooks : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup();

    void twoWorkstationsAtOnce_data();
    void twoWorkstationsAtOnce();

private:
    QString text(const QString& query) { return db->scalar(query).toString(); }
    // Per raw item: what is held, plus what live records and issued paint took
    // out, less what receipts brought in.  Constant while the books balance.
    QString materialBalance()
    {
        return text(
            u"select string_agg(id || ':' || trim_scale(held + taken + painted - received), ' ' order by id) from ("
            "select ii.id, (select coalesce(sum(count), 0) from stk_stocks.stock where id_ii = ii.id) as held, "
            "(select coalesce(sum(f_gds_qty_use), 0) from accounts_dep.smena where id_gds_use = ii.id and "
            "id_cons_use <> 0) as taken, (select coalesce(sum(l.cnt_gds), 0) from stk_stocks.spec_out l join "
            "mnf_app.app_spec a on a.id = l.id_app_spec where l.accept and l.id_gds = a.id_ral and "
            "l.id_gds = ii.id) as painted, (select coalesce(sum(cnt_gds), 0) from stk_stocks.spec_in where "
            "accept and id_app_spec is null and id_gds = ii.id) + (select coalesce(sum(l.diff), 0) from "
            "stk_stocks.stock_count_line l where l.id_ii = ii.id) as received from "
            "cmn_inventory_items.inventory_items ii where ii.id between 1 and 5) b"_qs);
    }

    std::unique_ptr<DataModule> dm;
    std::unique_ptr<TestDatabase> db;
};

void TestBooks::init()
{
    dm = std::make_unique<DataModule>();
    db = std::make_unique<TestDatabase>(*dm, TestDatabase::Content::Demo);
    db->exec(u"insert into cmn_department.department (id, s_caption, type) values (8, 'Склад сырья №2', 2); "
             "insert into stk_stocks.stock (id_stock, id_ii, count, price) values (8, 3, 500, 210); "
             "update mnf_app.app_spec set state = 3, done = 40 where id = 4"_qs);
    chooseIssuingWarehouse(*dm, db->scalar(u"select id from stk_stocks.spec_out where id_app_spec = 2"_qs).toLongLong(),
                           4);
    QVERIFY(issueRow(*dm, db->scalar(u"select id from stk_stocks.spec_out where id_app_spec = 2"_qs).toLongLong()));
}

void TestBooks::cleanup()
{
    db.reset();
    dm.reset();
}

void TestBooks::twoWorkstationsAtOnce_data()
{
    QTest::addColumn<QString>("first");
    QTest::addColumn<QString>("second");
    std::vector<QString> names;
    for (const auto& [name, operation] : operations())
        names.push_back(name);
    for (size_t a = 0; a < names.size(); ++a)
        for (size_t b = a; b < names.size(); ++b)
            QTest::newRow(qPrintable(names[a] + u" × "_qs + names[b])) << names[a] << names[b];
}

void TestBooks::twoWorkstationsAtOnce()
{
    QFETCH(QString, first);
    QFETCH(QString, second);
    const QString balance = materialBalance();
    constexpr int rounds = 12;
    std::atomic<int> ready = 0;
    QStringList outcomes[2];
    const auto work = [&](int side, const Operation& operation) {
        DataModule workstation;
        workstation.connection.open(db->connectionString());
        ++ready;
        while (ready < 2)
            std::this_thread::yield();
        for (int i = 0; i < rounds; ++i)
            outcomes[side] << outcome([&] { operation(workstation, i); });
    };
    std::thread a(work, 0, operations().at(first));
    std::thread b(work, 1, operations().at(second));
    a.join();
    b.join();

    for (const QStringList& side : outcomes)
        for (const QString& result : side)
            QVERIFY2(expected(result), qPrintable(result));
    QCOMPARE(materialBalance(), balance);
    // Every reserve is what the issue lines reserved on it still owe: the
    // unissued lines whole, the issued material less what records took.
    QCOMPARE(text(u"select count(*) from stk_stocks.stock s where s.reserve <> (select coalesce(sum(case when l.accept "
                  "and l.id_gds = a.id_ral then 0 else l.cnt_gds - (select coalesce(sum(m.f_gds_qty_use), 0) from "
                  "accounts_dep.smena m where m.id_doc_item = l.id_app_spec and m.id_cons_use = s.id) end), 0) from "
                  "stk_stocks.spec_out l join mnf_app.app_spec a on a.id = l.id_app_spec where l.id_reserve = s.id "
                  "and a.state <> 3) "
                  "or s.reserve > s.count"_qs),
             u"0"_qs);
    // Each counter holds exactly the pieces recorded against it.
    QCOMPARE(text(u"select count(*) from mnf_proc_tech.tp_operation t where t.done <> (select coalesce(sum(kol_vo), 0) "
                  "from accounts_dep.smena s where s.id_doc_item = t.app_spec_id and s.o_id = t.operation_id)"_qs),
             u"0"_qs);
    // A row in the warehouse has exactly one receipt line, and only such a row.
    QCOMPARE(text(u"select count(*) from mnf_app.app_spec a where (a.accept_stock = 2) <> ((select count(*) from "
                  "stk_stocks.spec_in l where l.id_app_spec = a.id) = 1) or (select count(*) from stk_stocks.spec_in l "
                  "where l.id_app_spec = a.id) > 1"_qs),
             u"0"_qs);
    // No row is marked for a receipt that is gone, and no order row is left
    // without its order.
    QCOMPARE(text(u"select count(*) from mnf_app.app_spec a where a.accept_stock > 0 and not exists (select 1 from "
                  "stk_stocks.stock_in r where r.id = a.id_stock_in)"_qs),
             u"0"_qs);
}

QTEST_GUILESS_MAIN(TestBooks)
#include "tst_books.moc"
