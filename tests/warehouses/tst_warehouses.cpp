// The warehouses as the database sees them, and the whole life of an order
// row through the same operations the screens use.  The demo data are the
// fixture: raw-material warehouse 4 holds tube (stock row 2: 800 at 120), angle
// (row 3: 600, 84 reserved for row 2) and paint RAL 9005 (row 5: 28 at 510);
// row 3 is 50 posts "Стойка СТ-2000" (2.0 of tube and 0.12 of paint each, four
// operations) in RAL 9005, not yet in work.

#include "DataModule.h"
#include "Dataset.h"
#include "DemoWork.h"
#include "Errors.h"
#include "Orders.h"
#include "Recording.h"
#include "TestDatabase.h"
#include "Warehouses.h"
#include "Workstations.h"

#include <QTest>

#include <memory>

class TestWarehouses : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup();

    void lifeOfAnOrderRow();
    void receiptsAverageByQuantity_data();
    void receiptsAverageByQuantity();
    void aLineIsTakenIntoStockOnce();
    void finishedRowsArePostedOnce();
    void marksBelongToTheirReceipt();
    void clearedRowsArePostedAtTheirNewLabour();
    void materialAndPaintLeaveTheIssuingWarehouseOnly_data();
    void materialAndPaintLeaveTheIssuingWarehouseOnly();
    void takingIntoWorkReservesWhereMostIsFree();
    void rawMaterialsGoIntoRawMaterialWarehousesOnly();
    void issuingWarehouseMustHoldTheLineFree_data();
    void issuingWarehouseMustHoldTheLineFree();
    void issuingChecksWarehousesAndIssuesOnce();
    void receiptsWithLinesInStockKeepTheirWarehouse();
    void theFirstOperationIsTheLowestNumbered();
    void recordingNeverTakesStockBelowZero();

private:
    QString text(const QString& query) { return db->scalar(query).toString(); }
    long long number(const QString& query) { return db->scalar(query).toLongLong(); }
    long long issueLine(long long row, long long item)
    {
        return number(
            u"select id from stk_stocks.spec_out where id_app_spec = %1 and id_gds = %2"_qs.arg(row).arg(item));
    }
    long long finishedGoodsReceipt()
    {
        addReceipt(*dm, {0, QDate::currentDate(), u"0"_qs, 2, 6});
        return number(u"select max(id) from stk_stocks.stock_in"_qs);
    }
    void addRawWarehouse()
    {
        db->exec(u"insert into cmn_department.department (id, s_caption, type) values (8, 'Склад сырья №2', 2)"_qs);
    }

    std::unique_ptr<DataModule> dm;
    std::unique_ptr<TestDatabase> db;
};

void TestWarehouses::init()
{
    dm = std::make_unique<DataModule>();
    db = std::make_unique<TestDatabase>(*dm, TestDatabase::Content::Demo);
}

void TestWarehouses::cleanup()
{
    db.reset();
    dm.reset();
}

void TestWarehouses::lifeOfAnOrderRow()
{
    const QDate today = QDate::currentDate();
    // 200 more tube into a second raw-material warehouse at 150: (800 × 120 + 200 × 150) / 1000.
    addRawWarehouse();
    addReceipt(*dm, {0, today, u"17"_qs, 3, 8});
    const long long receipt = number(u"select max(id) from stk_stocks.stock_in"_qs);
    addReceiptLine(*dm, {receipt, 2, 2, 200, 150});
    QVERIFY(acceptReceiptLine(*dm, number(u"select max(id) from stk_stocks.spec_in"_qs)));
    QCOMPARE(text(u"select string_agg(id_stock || ':' || count || '@' || price, ' ' order by id_stock) from "
                  "stk_stocks.stock where id_ii = 2"_qs),
             u"4:800@126 8:200@126"_qs);
    QCOMPARE(text(u"select cost_price from cmn_inventory_items.inventory_items where id = 2"_qs), u"126"_qs);

    // Into work, issued from the second warehouse (material) and the first (paint).
    takeIntoWork(*dm, 3);
    chooseIssuingWarehouse(*dm, issueLine(3, 2), 8);
    chooseIssuingWarehouse(*dm, issueLine(3, 5), 4);
    QVERIFY(!issueRow(*dm, issueLine(3, 5)));   // the paint line issues nothing by itself
    QVERIFY(issueRow(*dm, issueLine(3, 2)));
    QCOMPARE(text(u"select state || ' ' || gds_price from mnf_app.app_spec where id = 3"_qs), u"2 15660.0000"_qs);
    QCOMPARE(number(u"select count(*) from mnf_proc_tech.tp_operation where app_spec_id = 3"_qs), 4);

    // Every operation recorded; the first one by a brigade of two.
    NewWorkRecord r = demo_work::cutRow3(50, {.hours = 8});
    const long long first = recordWork(*dm, r);
    db->exec(u"insert into accounts_dep.person_temp (id_smena, id_person) values (%1, 4); "
             "select accounts_dep.divide_between_person(%1)"_qs.arg(first));
    r.worker = 5;
    for (auto [operation, price] : {std::pair{5, u"6.4"_qs}, std::pair{6, u"22.3"_qs}, std::pair{7, u"18"_qs}}) {
        r.operation = operation;
        r.price = *Decimal::parse(price);
        recordWork(*dm, r);
    }
    QCOMPARE(text(u"select state from mnf_app.app_spec where id = 3"_qs), u"3"_qs);

    // Into the finished-goods warehouse.
    addReceipt(*dm, {0, today, u"0"_qs, 2, 6});
    const long long goods = number(u"select max(id) from stk_stocks.stock_in"_qs);
    setFinishedGoodsMark(*dm, goods, 3, true);
    QCOMPARE(postFinishedGoods(*dm, goods), 1);

    // Tube: received 1000, 2.0 × 50 cut; nothing reserved any more.  Paint taken once.
    QCOMPARE(text(u"select sum(count) || ' / ' || sum(reserve) from stk_stocks.stock where id_ii = 2"_qs),
             u"900 / 0"_qs);
    QCOMPARE(text(u"select count || ' / ' || reserve from stk_stocks.stock where id = 5"_qs), u"22 / 0"_qs);
    // 50 posts at (labour 2835 + material 15660) / 50.
    QCOMPARE(text(u"select count || ' ' || price || ' ' || job_price || ' ' || gds_price from stk_stocks.stock "
                  "where id_stock = 6 and id_ii = 8"_qs),
             u"50 369.9 56.7000 313.2000"_qs);
    QCOMPARE(text(u"select cost_price from cmn_inventory_items.inventory_items where id = 8"_qs), u"369.9"_qs);
    QCOMPARE(text(u"select accept_stock || ' ' || id_stock_in from mnf_app.app_spec where id = 3"_qs),
             u"2 %1"_qs.arg(goods));
    QCOMPARE(
        text(
            u"select string_agg(distinct ok, ',') || ' ' || count(*) from accounts_dep.smena where id_doc_item = 3"_qs),
        u"ok 5"_qs);
    QVERIFY(!clearWorks(*dm, 3));
    QCOMPARE(number(u"select count(*) from accounts_dep.smena where id_doc_item = 3"_qs), 5);
}

void TestWarehouses::receiptsAverageByQuantity_data()
{
    QTest::addColumn<QString>("stock");
    QTest::addColumn<QString>("line");     // quantity and price of angle into warehouse 4
    QTest::addColumn<QString>("priced");   // every warehouse's row of angle afterwards
    QTest::newRow("held 10 at 100, 10 more at 200")
        << "update stk_stocks.stock set count = 10, price = 100 where id = 3"
        << "10 200"
        << "4:20@150";
    QTest::newRow("two warehouses at 100 each") << "update stk_stocks.stock set count = 10, price = 100 where id = 3; "
                                                   "insert into stk_stocks.stock (id_stock, id_ii, count, price) "
                                                   "values (8, 3, 10, 100)"
                                                << "10 100"
                                                << "4:20@100 8:10@100";
    QTest::newRow("nothing held anywhere") << "delete from stk_stocks.stock where id = 3"
                                           << "7 33.3333"
                                           << "4:7@33.3333";
    QTest::newRow("a third, to four places") << "update stk_stocks.stock set count = 2, price = 0 where id = 3"
                                             << "1 1"
                                             << "4:3@0.3333";
}

void TestWarehouses::receiptsAverageByQuantity()
{
    QFETCH(QString, stock);
    QFETCH(QString, line);
    QFETCH(QString, priced);
    addRawWarehouse();
    db->exec(u"update stk_stocks.spec_out set id_reserve = null; update stk_stocks.stock set reserve = 0; "_qs + stock);
    const QStringList parts = line.split(u' ');
    addReceiptLine(*dm, {1, 3, 2, *Decimal::parse(parts[0]), *Decimal::parse(parts[1])});
    QVERIFY(acceptReceiptLine(*dm, number(u"select max(id) from stk_stocks.spec_in"_qs)));
    QCOMPARE(text(u"select string_agg(id_stock || ':' || count || '@' || price, ' ' order by id_stock) from "
                  "stk_stocks.stock where id_ii = 3"_qs),
             priced);
    QCOMPARE(text(u"select cost_price from cmn_inventory_items.inventory_items where id = 3"_qs),
             priced.section(u'@', 1).section(u' ', 0, 0));
}

void TestWarehouses::aLineIsTakenIntoStockOnce()
{
    // The bolts of receipt 2 (5000 at 6.2), taken in from two workstations at once.
    const QString other = whileHeld(
        *dm, *db, [&] { QVERIFY(acceptReceiptLine(*dm, 6)); },
        [](DataModule& second) {
            if (acceptReceiptLine(second, 6))
                throw InputError(u"taken in twice"_qs);
        });
    QCOMPARE(other, u"done"_qs);
    QCOMPARE(text(u"select count || '@' || price from stk_stocks.stock where id_ii = 10"_qs), u"5000@6.2"_qs);
    // Nor can it be deleted now.
    QCOMPARE(outcome([&] { deleteReceiptLine(*dm, 6); }), QString::fromUtf8(AcceptedLineCannotBeDeleted));
}

void TestWarehouses::finishedRowsArePostedOnce()
{
    // Row 4 (40 brackets) finished and marked for a receipt that two
    // workstations post at once.
    db->exec(u"update mnf_app.app_spec set state = 3, done = 40 where id = 4"_qs);
    const long long receipt = finishedGoodsReceipt();
    setFinishedGoodsMark(*dm, receipt, 4, true);
    const QString other = whileHeld(
        *dm, *db, [&] { QCOMPARE(postFinishedGoods(*dm, receipt), 1); },
        [&](DataModule& workstation) { postFinishedGoods(workstation, receipt); });
    QCOMPARE(other, QString::fromUtf8(ReceiptAlreadyFilled));
    QCOMPARE(text(u"select count from stk_stocks.stock where id_stock = 6 and id_ii = 7"_qs), u"40"_qs);
    // Labour is what the records pay when posted: 40 cut at 12.5, and (10 − 0) +
    // (5 − 1) bent at 8.75; with the material, the line's cost.
    QCOMPARE(text(u"select cnt_gds || ' ' || price from stk_stocks.spec_in where id_app_spec = 4"_qs),
             u"40 6802.5000"_qs);
    QCOMPARE(
        text(u"select accept_stock || ' ' || job_price || ' ' || id_stock_in from mnf_app.app_spec where id = 4"_qs),
        u"2 622.5000 %1"_qs.arg(receipt));
    QCOMPARE(outcome([&] { setFinishedGoodsMark(*dm, finishedGoodsReceipt(), 4, false); }),
             QString::fromUtf8(AlreadyInFinishedGoods));
}

void TestWarehouses::marksBelongToTheirReceipt()
{
    // Two storekeepers fill two receipts: brackets (row 4) into one, frames
    // (row 2) into the other.
    db->exec(u"update mnf_app.app_spec set state = 3, done = cnt where id in (2, 4)"_qs);
    const long long mine = finishedGoodsReceipt(), theirs = finishedGoodsReceipt();
    setFinishedGoodsMark(*dm, theirs, 2, true);
    QCOMPARE(markAllFinishedGoods(*dm, mine), 1);   // the frames are marked already
    QCOMPARE(outcome([&] { setFinishedGoodsMark(*dm, mine, 2, false); }),
             u"Позиция отмечена для прихода № %1!"_qs.arg(theirs));
    QCOMPARE(postFinishedGoods(*dm, mine), 1);
    QCOMPARE(text(u"select string_agg(id || ':' || accept_stock || ':' || id_stock_in, ' ' order by id) from "
                  "mnf_app.app_spec where id in (2, 4)"_qs),
             u"2:1:%1 4:2:%2"_qs.arg(theirs).arg(mine));
    QCOMPARE(number(u"select count(*) from stk_stocks.spec_in where id_stock_in = %1"_qs.arg(mine)), 1);
}

void TestWarehouses::clearedRowsArePostedAtTheirNewLabour()
{
    // Row 4 finished and marked; its works are cleared and done again after
    // the piece prices changed.
    db->exec(u"update mnf_app.app_spec set state = 3, done = 40 where id = 4; "
             "update mnf_proc_tech.tp_operation set done = cnt where app_spec_id = 4; "
             "update mnf_operation.operation set price = 25 - 5 * id where id in (1, 2, 3)"_qs);
    const long long receipt = finishedGoodsReceipt();
    setFinishedGoodsMark(*dm, receipt, 4, true);
    QVERIFY(clearWorks(*dm, 4));
    QCOMPARE(
        text(u"select accept_stock || ' ' || coalesce(id_stock_in::text, '-') from mnf_app.app_spec where id = 4"_qs),
        u"0 -"_qs);
    for (int operation : {1, 2, 3})
        recordWork(*dm, {.worker = 3,
                         .item = 7,
                         .operation = operation,
                         .process = 1,
                         .order = 3,
                         .orderRow = 4,
                         .price = 0,
                         .quantity = 40,
                         .rejects = 0,
                         .hours = 1,
                         .date = QDate::currentDate(),
                         .shift = 1});
    setFinishedGoodsMark(*dm, receipt, 4, true);
    QCOMPARE(postFinishedGoods(*dm, receipt), 1);
    // 40 × (20 + 15 + 10) of labour and the 6180 of material.
    QCOMPARE(text(u"select job_price from mnf_app.app_spec where id = 4"_qs), u"1800.0000"_qs);
    QCOMPARE(text(u"select price from stk_stocks.spec_in where id_app_spec = 4"_qs), u"7980.0000"_qs);
}

void TestWarehouses::issuingWarehouseMustHoldTheLineFree_data()
{
    // Row 2's 84 angle is reserved on warehouse 4; warehouse 8 is asked for it.
    QTest::addColumn<QString>("held");   // count and reserve of angle in warehouse 8
    QTest::addColumn<QString>("result");
    QTest::newRow("just enough") << "84, 0"
                                 << "done";
    QTest::newRow("one less") << "83, 0" << QString::fromUtf8(NotEnoughInWarehouse);
    QTest::newRow("enough, but reserved for others") << "100, 17" << QString::fromUtf8(NotEnoughInWarehouse);
}

void TestWarehouses::issuingWarehouseMustHoldTheLineFree()
{
    QFETCH(QString, held);
    QFETCH(QString, result);
    addRawWarehouse();
    db->exec(
        u"insert into stk_stocks.stock (id, id_stock, id_ii, count, reserve, price) values (9, 8, 3, %1, 210)"_qs.arg(
            held));
    const long long line = issueLine(2, 3);
    QCOMPARE(outcome([&] { chooseIssuingWarehouse(*dm, line, 8); }), result);
    const QString reserves = text(u"select string_agg(id || ':' || reserve, ' ' order by id) from stk_stocks.stock "
                                  "where id_ii = 3"_qs);
    if (result == u"done"_qs)
        QCOMPARE(reserves, u"3:0 9:84"_qs);   // the reserve moved with the line
    else
        QCOMPARE(reserves, u"3:84 9:%1"_qs.arg(held.section(u", "_qs, 1)));
    // The line's own warehouse always holds it.
    QCOMPARE(outcome([&] { chooseIssuingWarehouse(*dm, line, 4); }), u"done"_qs);
}

void TestWarehouses::issuingChecksWarehousesAndIssuesOnce()
{
    const long long line = issueLine(2, 3);   // the frame: unpainted, three operations
    QCOMPARE(outcome([&] { issueRow(*dm, line); }), QString::fromUtf8(NoMaterialWarehouse));
    chooseIssuingWarehouse(*dm, line, 4);
    const QString other = whileHeld(
        *dm, *db, [&] { QVERIFY(issueRow(*dm, line)); }, [&](DataModule& second) { issueRow(second, line); });
    QCOMPARE(other, QString::fromUtf8(AlreadyIssued));
    QCOMPARE(outcome([&] { chooseIssuingWarehouse(*dm, line, 4); }), QString::fromUtf8(AlreadyIssued));
    QCOMPARE(number(u"select count(*) from mnf_proc_tech.tp_operation where app_spec_id = 2"_qs), 3);
    QCOMPARE(text(u"select state || ' ' || gds_price from mnf_app.app_spec where id = 2"_qs), u"2 17640.0000"_qs);

    // A painted row waits for its paint's warehouse.
    takeIntoWork(*dm, 3);
    chooseIssuingWarehouse(*dm, issueLine(3, 2), 4);
    QCOMPARE(outcome([&] { issueRow(*dm, issueLine(3, 2)); }), QString::fromUtf8(NoPaintWarehouse));
    QCOMPARE(text(u"select state from mnf_app.app_spec where id = 3"_qs), u"1"_qs);
}

void TestWarehouses::receiptsWithLinesInStockKeepTheirWarehouse()
{
    addRawWarehouse();
    ReceiptHeader header{1, QDate(2026, 11, 20), u"1187"_qs, 3, 8};
    QCOMPARE(outcome([&] { changeReceipt(*dm, header); }), QString::fromUtf8(WarehouseFixed));
    header.warehouse = 4;
    QCOMPARE(outcome([&] { changeReceipt(*dm, header); }), u"done"_qs);
    QCOMPARE(text(u"select id_accomp_doc || ' ' || date_in from stk_stocks.stock_in where id = 1"_qs),
             u"1187 2026-11-20"_qs);
    QCOMPARE(outcome([&] { deleteHeader(dm->connection, ReceiptOrder, 2); }),
             QString::fromUtf8(ReceiptHasAcceptedLines));
    QCOMPARE(outcome([&] { deleteReceiptLine(*dm, 6); }), u"done"_qs);   // not in stock yet
    db->exec(
        u"insert into stk_stocks.stock_in (id, id_jur_pers, date_in, id_department) values (9, 3, current_date, 4)"_qs);
    QCOMPARE(outcome([&] { deleteHeader(dm->connection, ReceiptOrder, 9); }), u"done"_qs);
}

void TestWarehouses::theFirstOperationIsTheLowestNumbered()
{
    // The bracket's operations numbered 10, 20, 30: cutting still takes the sheet.
    db->exec(u"update mnf_operation.operation set orderby = orderby * 10 where id_proc_tech = 1; "
             "update mnf_proc_tech.tp_operation set orderby = orderby * 10 where tp_id = 1"_qs);
    recordWork(*dm, demo_work::cutRow1(10));
    QCOMPARE(text(u"select count || ' / ' || reserve from stk_stocks.stock where id = 1"_qs), u"1052 / 54"_qs);
}

void TestWarehouses::recordingNeverTakesStockBelowZero()
{
    const auto cut = [&] { recordWork(*dm, demo_work::cutRow1(10)); };
    const QString rows = text(u"select count(*) from accounts_dep.smena"_qs);
    const QString sheet =
        u"select 'count = ' || count || ', reserve = ' || reserve from stk_stocks.stock where id = 1"_qs;
    // Too little held; or held, but the row has 10 of it reserved still and
    // the rest is reserved for others.
    for (const QString& stock : {u"count = 10, reserve = 10"_qs, u"count = 100, reserve = 95"_qs}) {
        db->exec(u"update stk_stocks.spec_out set cnt_gds = 118 where id = 1; "
                 "update stk_stocks.stock set %1 where id = 1"_qs.arg(stock));
        QCOMPARE(outcome(cut), QString::fromUtf8(NotEnoughMaterial));
        QCOMPARE(text(sheet), stock);
        QCOMPARE(text(u"select count(*) from accounts_dep.smena"_qs), rows);
    }
    // Held, but reserved for less than the cut takes: the rest is free, and taken.
    db->exec(u"update stk_stocks.stock set count = 1000, reserve = 10 where id = 1"_qs);
    QCOMPARE(outcome(cut), u"done"_qs);
    QCOMPARE(text(sheet), u"count = 982, reserve = 0"_qs);
}

void TestWarehouses::materialAndPaintLeaveTheIssuingWarehouseOnly_data()
{
    QTest::addColumn<long long>("material");   // the tube's issuing warehouse
    QTest::addColumn<long long>("paint");      // the paint's
    QTest::addColumn<QString>("stock");        // tube and paint in each warehouse: count / reserve
    QTest::newRow("both from the second") << 8LL << 8LL << "4 2: 800 / 0, 8 2: 200 / 0, 4 5: 28 / 0, 8 5: 4 / 0";
    QTest::newRow("paint from the first") << 8LL << 4LL << "4 2: 800 / 0, 8 2: 200 / 0, 4 5: 22 / 0, 8 5: 10 / 0";
    QTest::newRow("tube from the first") << 4LL << 8LL << "4 2: 700 / 0, 8 2: 300 / 0, 4 5: 28 / 0, 8 5: 4 / 0";
}

// Tube and paint in both raw-material warehouses, most of each in the first;
// row 3 (50 pieces: 100 of tube, 6 of paint) is issued from the warehouses
// chosen, and nothing stays reserved anywhere once its first operation is
// recorded.
void TestWarehouses::materialAndPaintLeaveTheIssuingWarehouseOnly()
{
    QFETCH(long long, material);
    QFETCH(long long, paint);
    QFETCH(QString, stock);
    addRawWarehouse();
    db->exec(
        u"insert into stk_stocks.stock (id_stock, id_ii, count, price) values (8, 2, 300, 120), (8, 5, 10, 510)"_qs);
    takeIntoWork(*dm, 3);
    chooseIssuingWarehouse(*dm, issueLine(3, 2), material);
    chooseIssuingWarehouse(*dm, issueLine(3, 5), paint);
    QVERIFY(issueRow(*dm, issueLine(3, 2)));
    recordWork(*dm, demo_work::cutRow3(50, {.hours = 8}));
    QCOMPARE(text(u"select string_agg(id_stock || ' ' || id_ii || ': ' || count || ' / ' || reserve, ', ' order by "
                  "id_ii, id_stock) from stk_stocks.stock where id_ii in (2, 5)"_qs),
             stock);
}

// The first warehouse holds more tube, but most of it is reserved: the row's
// 100 are reserved where most is free.
void TestWarehouses::takingIntoWorkReservesWhereMostIsFree()
{
    addRawWarehouse();
    db->exec(u"update stk_stocks.stock set reserve = 750 where id_stock = 4 and id_ii = 2; "
             "insert into stk_stocks.stock (id_stock, id_ii, count, price) values (8, 2, 300, 120)"_qs);
    takeIntoWork(*dm, 3);
    QCOMPARE(text(u"select string_agg(id_stock || ': ' || count || ' / ' || reserve, ', ' order by id_stock) from "
                  "stk_stocks.stock where id_ii = 2"_qs),
             u"4: 800 / 750, 8: 300 / 100"_qs);
}

void TestWarehouses::rawMaterialsGoIntoRawMaterialWarehousesOnly()
{
    // A raw-material receipt made out to the finished-goods warehouse 6.
    db->exec(u"insert into stk_stocks.stock_in (id, id_jur_pers, id_accomp_doc, date_in, id_department) "
             "values (9, 3, '55', current_date, 6)"_qs);
    const QString refused = QString::fromUtf8(RawGoodsWarehouseOnly);
    QCOMPARE(outcome([&] { addReceiptLine(*dm, {9, 3, 2, 10, 200}); }), refused);
    QCOMPARE(outcome([&] {
                 db->exec(u"insert into stk_stocks.spec_in (id_stock_in, id_gds, id_msm, cnt_gds, price) "
                          "values (9, 3, 2, 10, 200)"_qs);
             }),
             refused);
    // Nor can a receipt with raw lines move into a production warehouse (lines
    // in stock would keep it where it is anyway).
    QCOMPARE(outcome([&] {
                 db->exec(u"update stk_stocks.spec_in set accept = false where id_stock_in = 1; "
                          "update stk_stocks.stock_in set id_department = 5 where id = 1"_qs);
             }),
             refused);
    QCOMPARE(number(u"select count(*) from stk_stocks.spec_in where id_stock_in = 9"_qs), 0);
}

QTEST_GUILESS_MAIN(TestWarehouses)
#include "tst_warehouses.moc"
