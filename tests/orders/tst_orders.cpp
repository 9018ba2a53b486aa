// Orders as the database sees them: taking rows into work, clearing works,
// deleting orders and rows, while other workstations do the same.  The demo
// data are the fixture: row 3 (order 2, new) is 50 posts "Стойка СТ-2000" in
// paint RAL 9005; each post takes 2.0 of "Труба профильная 40х20х2" (stock row
// 2, 800 held) and 0.12 of its paint (stock row 5, 28 held).

#include "Bounds.h"
#include "DataModule.h"
#include "Dataset.h"
#include "DemoWork.h"
#include "Errors.h"
#include "Orders.h"
#include "Recording.h"
#include "RowVersion.h"
#include "TestDatabase.h"
#include "Workstations.h"

#include <QTest>

#include <functional>
#include <memory>

class TestOrders : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup();

    void stockIsThePlainSumOfTheRowsOwnMaterial();
    void rowsAreListedWhileTheStockIsEmpty();
    void takingIntoWorkComparesTheNeedWithFreeStock_data();
    void takingIntoWorkComparesTheNeedWithFreeStock();
    void theNeedIsReservedOnceOnTheRowWithMostFreeStock();
    void twoWorkstationsTakeTheSameRow();
    void twoRowsRaceForTheLastStock();
    void deletingAnOrderWhoseRowGoesIntoWorkMeanwhile();
    void writesCarryTheirOwnChecks();
    void clearingWorksGivesBackTheirMaterialAndHours();
    void clearingWorksLeavesRowsWithoutWorks();

private:
    QString whileHeld(const std::function<void()>& first, const std::function<void(DataModule&)>& action);
    QString text(const QString& query) { return db->scalar(query).toString(); }

    std::unique_ptr<DataModule> dm;
    std::unique_ptr<TestDatabase> db;
};

void TestOrders::init()
{
    dm = std::make_unique<DataModule>();
    db = std::make_unique<TestDatabase>(*dm, TestDatabase::Content::Demo);
}

void TestOrders::cleanup()
{
    db.reset();
    dm.reset();
}

QString TestOrders::whileHeld(const std::function<void()>& first, const std::function<void(DataModule&)>& action)
{
    return ::whileHeld(*dm, *db, first, action);
}

void TestOrders::stockIsThePlainSumOfTheRowsOwnMaterial()
{
    // The same quantity of tube in a second warehouse, and a second process for
    // the post from angle: the row keeps the process it was entered with.
    db->exec(
        u"insert into stk_stocks.stock (id_stock, id_ii, count, reserve, price) values (5, 2, 800, 0, 120);"
        "insert into mnf_proc_tech.proc_tech (s_caption, id_inventory_items, id_gds) values ('Стойка из уголка', 8, 3)"_qs);
    Dataset rows(dm->connection, u"rows"_qs, orderRowsWhere(QString()));
    rows.open();
    QCOMPARE(rows.rowCount(), 4);
    QVERIFY(rows.locate(u"id"_qs, 3));
    QCOMPARE(rows.text(u"gds_s_caption"_qs), u"Труба профильная 40х20х2"_qs);
    QCOMPARE(rows.decimal(u"stk_gds"_qs), Decimal(1600));
    QCOMPARE(rows.decimal(u"stk_ral"_qs), Decimal(28));
    // What one warehouse holds free beside the sum: the row is taken from one.
    QCOMPARE(rows.decimal(u"free_gds"_qs), Decimal(800));
    QCOMPARE(rows.decimal(u"gds_need"_qs), Decimal(100));
    QVERIFY(rows.locate(u"id"_qs, 2));   // unpainted: no paint stock
    QVERIFY(rows.isNull(u"stk_ral"_qs));
}

void TestOrders::rowsAreListedWhileTheStockIsEmpty()
{
    db->exec(u"delete from stk_stocks.stock"_qs);
    Dataset rows(dm->connection, u"rows"_qs, orderRowsWhere(QString()));
    rows.open();
    QCOMPARE(rows.rowCount(), 4);
    QVERIFY(rows.isNull(u"stk_gds"_qs));
    QCOMPARE(outcome([&] { takeIntoWork(*dm, 3); }), QString::fromUtf8(NotEnoughStock));
}

void TestOrders::takingIntoWorkComparesTheNeedWithFreeStock_data()
{
    QTest::addColumn<QString>("stock");
    QTest::addColumn<QString>("result");
    const QString refused = QString::fromUtf8(NotEnoughStock);
    QTest::newRow("as much as needed") << "update stk_stocks.stock set count = 100, reserve = 0 where id = 2"
                                       << "done";
    QTest::newRow("one less") << "update stk_stocks.stock set count = 99, reserve = 0 where id = 2" << refused;
    QTest::newRow("enough held, but reserved")
        << "update stk_stocks.stock set count = 150, reserve = 51 where id = 2" << refused;
    // No single warehouse can issue the row: it is not taken, and the refusal
    // says what each holds and where to move the rest.
    QTest::newRow("only in total over two warehouses")
        << "update stk_stocks.stock set count = 60 where id = 2; insert into stk_stocks.stock (id_stock, id_ii, count, "
           "reserve, price) values (5, 2, 40, 0, 120)"
        << refused
               + u" Ни на одном складе нет свободных 100 «Труба профильная 40х20х2»: Склад сырья — 60, "
                 "Склад заготовок — 40. Переместите недостающее на склад «Склад сырья» («Склады → "
                 "Перемещения»)."_qs;
    QTest::newRow("in one of two warehouses") << "update stk_stocks.stock set count = 60 where id = 2; insert into "
                                                 "stk_stocks.stock (id_stock, id_ii, count, reserve, price) values "
                                                 "(5, 2, 100, 0, 120)"
                                              << "done";
    QTest::newRow("paint reserved by others")
        << "update stk_stocks.stock set count = 7, reserve = 2 where id = 5" << refused;
    QTest::newRow("no paint consumption")
        << "update cmn_inventory_items.inventory_items set ral_cons = 0 where id = 8" << QString::fromUtf8(NoPaintNeed);
    QTest::newRow("no material mass") << "update cmn_inventory_items.inventory_items set massa = 0 where id = 8"
                                      << QString::fromUtf8(NoMaterialNeed);
    QTest::newRow("already in work") << "update mnf_app.app_spec set accept = true, state = 1 where id = 3"
                                     << QString::fromUtf8(AlreadyInWork);
}

void TestOrders::takingIntoWorkComparesTheNeedWithFreeStock()
{
    QFETCH(QString, stock);
    QFETCH(QString, result);
    db->exec(stock);
    const QString lines = text(u"select count(*) from stk_stocks.spec_out"_qs);
    const QString reserves = text(u"select string_agg(reserve::text, ',' order by id) from stk_stocks.stock"_qs);
    QCOMPARE(outcome([&] { takeIntoWork(*dm, 3); }), result);
    if (result == u"done"_qs)
        return;
    // Refused: nothing written.
    QCOMPARE(text(u"select count(*) from stk_stocks.spec_out"_qs), lines);
    QCOMPARE(text(u"select string_agg(reserve::text, ',' order by id) from stk_stocks.stock"_qs), reserves);
}

void TestOrders::theNeedIsReservedOnceOnTheRowWithMostFreeStock()
{
    db->exec(
        u"insert into stk_stocks.stock (id, id_stock, id_ii, count, reserve, price) values (6, 5, 2, 900, 0, 130)"_qs);
    takeIntoWork(*dm, 3);
    QCOMPARE(text(u"select string_agg(id || ':' || reserve, ',' order by id) from stk_stocks.stock "
                  "where id_ii in (2, 5)"_qs),
             u"2:0,5:6,6:100"_qs);
    QCOMPARE(
        text(u"select string_agg(id_gds || ' ' || cnt_gds || ' ' || price || ' ' || id_stock_out || ' ' || accept, "
             "'; ' order by id) from stk_stocks.spec_out where id_app_spec = 3"_qs),
        u"2 100 130.0000 0 false; 5 6 510.0000 0 false"_qs);
    QCOMPARE(text(u"select accept || ' ' || state || ' ' || id_proc_tech from mnf_app.app_spec where id = 3"_qs),
             u"true 1 2"_qs);
}

void TestOrders::twoWorkstationsTakeTheSameRow()
{
    const QString other = whileHeld([&] { takeIntoWork(*dm, 3); }, [](DataModule& second) { takeIntoWork(second, 3); });
    QCOMPARE(other, QString::fromUtf8(AlreadyInWork));
    QCOMPARE(text(u"select count(*) from stk_stocks.spec_out where id_app_spec = 3"_qs), u"2"_qs);
    QCOMPARE(text(u"select reserve from stk_stocks.stock where id = 2"_qs), u"100"_qs);
}

void TestOrders::twoRowsRaceForTheLastStock()
{
    // Tube for one order of 50 posts only; a second order wants as many.
    db->exec(u"update stk_stocks.stock set count = 150 where id = 2;"
             "insert into mnf_app.app_spec (id, id_app_doc, id_ii, cnt, id_ral, id_gds, price, cost_price) "
             "values (5, 1, 8, 50, 5, 2, 690, 420)"_qs);
    const QString other = whileHeld([&] { takeIntoWork(*dm, 3); }, [](DataModule& second) { takeIntoWork(second, 5); });
    QCOMPARE(other, QString::fromUtf8(NotEnoughStock));
    QCOMPARE(
        text(u"select string_agg(id || ':' || state, ',' order by id) from mnf_app.app_spec where id in (3, 5)"_qs),
        u"3:1,5:0"_qs);
    QCOMPARE(text(u"select reserve from stk_stocks.stock where id = 2"_qs), u"100"_qs);
}

void TestOrders::deletingAnOrderWhoseRowGoesIntoWorkMeanwhile()
{
    // The order list showed order 2 with no row in work; meanwhile its row is taken.
    const QString other = whileHeld([&] { takeIntoWork(*dm, 3); }, [](DataModule& second) { deleteOrder(second, 2); });
    QCOMPARE(other, QString::fromUtf8(OrderHasRowsInWork));
    QCOMPARE(text(u"select count(*) from mnf_app.app_spec where id_app_doc = 2"_qs), u"1"_qs);

    // The other way round: the order goes first, and its row with it.
    db->exec(
        u"insert into mnf_app.app_doc (id, id_jur_person, id_person, d_mnf, d_out) values (4, 2, 2, current_date, "
        "current_date); insert into mnf_app.app_spec (id, id_app_doc, id_ii, cnt, id_ral, id_gds, price, cost_price) "
        "values (6, 4, 9, 10, 0, 3, 1800, 1150)"_qs);
    const QString late = whileHeld([&] { deleteOrder(*dm, 4); }, [](DataModule& second) { takeIntoWork(second, 6); });
    QCOMPARE(late, QString::fromUtf8(RowGone));
    QCOMPARE(text(u"select count(*) from stk_stocks.spec_out where id_app_spec = 6"_qs), u"0"_qs);
}

void TestOrders::writesCarryTheirOwnChecks()
{
    NewOrderRow row{.order = 2,
                    .item = 9,
                    .paint = 0,
                    .material = 3,
                    .process = 3,
                    .quantity = 5,
                    .price = 1800,
                    .costPrice = 1150};
    NewOrderRow twice = row;
    twice.item = 8;
    NewOrderRow fraction = row;
    fraction.quantity = *Decimal::parse(u"2.5");
    NewOrderRow gone = row;
    gone.order = 99;
    QCOMPARE(outcome([&] { addOrderRow(*dm, twice); }), QString::fromUtf8(ItemAlreadyInOrder));
    QCOMPARE(outcome([&] { addOrderRow(*dm, fraction); }), QString::fromUtf8(WholePiecesOnly));
    QCOMPARE(outcome([&] { addOrderRow(*dm, gone); }), QString::fromUtf8(OrderGone));
    NewOrderRow huge = row;
    huge.quantity = *Decimal::parse(u"99999999999999999999");
    QCOMPARE(outcome([&] { addOrderRow(*dm, huge); }), QString::fromUtf8(TooManyPieces));
    QCOMPARE(outcome([&] { addOrderRow(*dm, row); }), u"done"_qs);
    QCOMPARE(text(u"select cnt || ' ' || id_proc_tech from mnf_app.app_spec where id_app_doc = 2 and id_ii = 9"_qs),
             u"5 3"_qs);

    // A row taken into work since the list was read is not deleted.
    QCOMPARE(outcome([&] { deleteOrderRow(*dm, 2); }), QString::fromUtf8(RowInWorkCannotBeDeleted));
    QCOMPARE(outcome([&] { deleteOrderRow(*dm, 3); }), u"done"_qs);
    QCOMPARE(outcome([&] { deleteOrderRow(*dm, 3); }),
             QString::fromUtf8(RowGoneElsewhere));   // deleted elsewhere already

    // The database itself refuses fractions of a piece.
    QVERIFY_THROWS_EXCEPTION(DbError, db->exec(u"update mnf_app.app_spec set cnt = 2.5 where id = 1"_qs));
}

void TestOrders::clearingWorksGivesBackTheirMaterialAndHours()
{
    // Row 1 (100 brackets) has 60 done at its first operation, taken from stock
    // row 1 by two records of yesterday.  Today worker 3 cuts 10 more, and on the
    // same day and shift also bends 5 for row 4, which stays.
    const QDate today = QDate::currentDate();
    NewWorkRecord cut = demo_work::cutRow1(10, {.hours = 5, .shift = 2});
    recordWork(*dm, cut);
    NewWorkRecord bend = demo_work::bendRow4(5, {.hours = 3, .shift = 2});
    recordWork(*dm, bend);
    QCOMPARE(text(u"select count || ' / ' || reserve from stk_stocks.stock where id = 1"_qs), u"1052 / 54"_qs);
    const QString cell = u"select d%1 from accounts_dep.h_tabel where w_id = %2 and smena = %3 and month = %4 and "
                         "year = %5"_qs;
    QCOMPARE(text(cell.arg(today.day()).arg(3).arg(2).arg(today.month()).arg(today.year())), u"8"_qs);

    QVERIFY(clearWorks(*dm, 1));
    // 60 + 10 brackets' sheet comes back, and stays reserved for the row.
    QCOMPARE(text(u"select count || ' / ' || reserve from stk_stocks.stock where id = 1"_qs), u"1178 / 180"_qs);
    QCOMPARE(text(u"select count || ' / ' || reserve from stk_stocks.stock where id = 4"_qs), u"40 / 0"_qs);   // paint
    QCOMPARE(text(u"select count(*) from accounts_dep.smena where id_doc_item = 1"_qs), u"0"_qs);
    QCOMPARE(text(u"select state || ' ' || done || ' ' || accept from mnf_app.app_spec where id = 1"_qs),
             u"2 0 true"_qs);
    QCOMPARE(text(u"select string_agg(done::text, ',' order by orderby) from mnf_proc_tech.tp_operation "
                  "where app_spec_id = 1"_qs),
             u"0,0,0"_qs);
    // Today's cell holds the bending that remains; yesterday's cells are empty.
    QCOMPARE(text(cell.arg(today.day()).arg(3).arg(2).arg(today.month()).arg(today.year())), u"3"_qs);
    const QDate yesterday = today.addDays(-1);
    for (int worker : {3, 7})
        QCOMPARE(text(cell.arg(yesterday.day()).arg(worker).arg(1).arg(yesterday.month()).arg(yesterday.year())),
                 u"0"_qs);
}

void TestOrders::clearingWorksLeavesRowsWithoutWorks()
{
    db->exec(u"update mnf_app.app_spec set accept_stock = 2 where id = 4"_qs);
    const QString before = text(u"select string_agg(id || ':' || state || ':' || done, ',' order by id) from "
                                "mnf_app.app_spec"_qs);
    QVERIFY(!clearWorks(*dm, 2));   // reserved, no works yet
    QVERIFY(!clearWorks(*dm, 3));   // new
    QVERIFY(!clearWorks(*dm, 4));   // its goods are in the warehouse
    QCOMPARE(text(u"select string_agg(id || ':' || state || ':' || done, ',' order by id) from mnf_app.app_spec"_qs),
             before);
    QCOMPARE(text(u"select count(*) from accounts_dep.smena"_qs), u"5"_qs);
}

QTEST_GUILESS_MAIN(TestOrders)
#include "tst_orders.moc"
