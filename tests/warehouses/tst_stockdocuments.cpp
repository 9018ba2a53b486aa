// Moves between warehouses and stock counts as the database posts them.  The
// demo data are the fixture: raw-material warehouse 4 holds angle (item 3: 600
// at 210, 84 reserved for row 2), tube (item 2: 800 at 120) and sheet (item 1:
// 1070, 72 reserved); a second raw-material warehouse 8 is added empty.

#include "DataModule.h"
#include "Dataset.h"
#include "Errors.h"
#include "Orders.h"
#include "RowWrites.h"
#include "StockDocuments.h"
#include "TestDatabase.h"
#include "Workstations.h"

#include <QTest>

#include <memory>

// Each test gets a fresh demo database plus an empty warehouse 8. Each test checks stock rows
// after documents are posted, reversed or refused.
class TestStockDocuments : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup();

    void moves_data();
    void moves();
    void aMoveMakesASplitNeedWhole();
    void aPostedMoveStays();
    void countsPostTheirDifferences();

private:
    // Returns the first column of the query's first row as text.
    QString text(const QString& query) { return db->scalar(query).toString(); }
    // Angle in each warehouse: "warehouse: count / reserve @ price".
    QString angle()
    {
        // Rows with zero count and zero reserve are left out, so an untouched warehouse 8 does not
        // appear. trim_scale drops trailing zeros, so a price prints as 210 rather than with
        // decimals.
        return text(
            u"select string_agg(id_stock || ': ' || count || ' / ' || reserve || ' @ ' || trim_scale(price), "
            "', ' order by id_stock) from stk_stocks.stock where id_ii = 3 and (count <> 0 or reserve <> 0)"_qs);
    }

    std::unique_ptr<DataModule> dm;
    std::unique_ptr<TestDatabase> db;
};

void TestStockDocuments::init()
{
    dm = std::make_unique<DataModule>();
    db = std::make_unique<TestDatabase>(*dm, TestDatabase::Content::Demo);
    // Warehouse 8, of the same type 2, starts with no stock rows and so can serve as a
    // destination.
    db->exec(u"insert into cmn_department.department (id, s_caption, type) values (8, 'Склад сырья №2', 2)"_qs);
}

void TestStockDocuments::cleanup()
{
    db.reset();
    dm.reset();
}

void TestStockDocuments::moves_data()
{
    QTest::addColumn<QString>("setup");      // before the move, as the fixture's owner
    QTest::addColumn<QString>("quantity");   // of angle from 4 to 8
    QTest::addColumn<QString>("after");      // angle after, or the refusal
    QTest::addColumn<bool>("reverse");       // then reversed: angle as it was, or the refusal in `after`
    // Free is 600 − 84 = 516. Moving 100 leaves 500 in warehouse 4 with its 84 still reserved.
    QTest::newRow("enough free") << ""
                                 << "100"
                                 << "4: 500 / 84 @ 210, 8: 100 / 0 @ 210" << false;
    QTest::newRow("all that is free") << ""
                                      << "516"
                                      << "4: 84 / 84 @ 210, 8: 516 / 0 @ 210" << false;
    // 517 exceeds the 516 free, so the move is refused and the reserve is untouched.
    QTest::newRow("not enough free: the reserve stays")
        << ""
        << "517"
        << "На складе «Склад сырья» свободно 516 «Уголок 50х50х5», а перемещается 517!" << false;
    // The receiving row's price becomes the quantity-weighted mean: (100 × 300 + 100 × 210) / 200
    // = 255.
    QTest::newRow("to a warehouse holding it at another price")
        << "insert into stk_stocks.stock (id_stock, id_ii, count, price) values (8, 3, 100, 300)"
        << "100"
        << "4: 500 / 84 @ 210, 8: 200 / 0 @ 255" << false;
    QTest::newRow("reversed") << ""
                              << "100"
                              << "4: 600 / 84 @ 210" << true;
    // After the move, warehouse 8 holds 100. The test then reserves 60 there, leaving 40 free,
    // fewer than the 100 to send back.
    QTest::newRow("reversed after it was reserved there")
        << ""
        << "100"
        << "На складе «Склад сырья №2» свободно 40 «Уголок 50х50х5», а перемещается 100!" << true;
}

void TestStockDocuments::moves()
{
    QFETCH(QString, setup);
    QFETCH(QString, quantity);
    QFETCH(QString, after);
    QFETCH(bool, reverse);
    if (!setup.isEmpty())
        db->exec(setup);
    // Kept so that a refused move can be checked to have changed nothing.
    const QString before = angle();
    const long long move = addTransfer(*dm, QDate::currentDate(), 4, 8);
    addTransferLine(*dm, move, 3, *Decimal::parse(quantity));
    // outcome yields "done" on success, or otherwise the refusal text.
    const QString posted = outcome([&] { postTransfer(*dm, move); });
    if (!reverse) {
        // On success the stock is compared with after; on refusal the message itself is.
        QCOMPARE(posted == u"done"_qs ? angle() : posted, after);
        if (posted != u"done"_qs)
            QCOMPARE(angle(), before);
        return;
    }
    QCOMPARE(posted, u"done"_qs);
    // Only this row places a reserve on warehouse 8 between posting and reversing.
    if (QTest::currentDataTag() == QByteArrayLiteral("reversed after it was reserved there"))
        db->exec(u"update stk_stocks.stock set reserve = 60 where id_stock = 8 and id_ii = 3"_qs);
    const QString moved = angle();
    const QString reversed = outcome([&] { reverseTransfer(*dm, move); });
    QCOMPARE(reversed == u"done"_qs ? angle() : reversed, after);
    if (reversed != u"done"_qs)
        QCOMPARE(angle(), moved);
}

// Row 3 needs 100 of tube; 60 are free in one warehouse and 40 in the other:
// refused, then one move, then taken into work.
void TestStockDocuments::aMoveMakesASplitNeedWhole()
{
    // Tube: 60 free in warehouse 4 and 40 in warehouse 8. Neither alone covers row 3's 100, so
    // taking it into work is refused.
    db->exec(u"update stk_stocks.stock set count = 60 where id_stock = 4 and id_ii = 2; "
             "insert into stk_stocks.stock (id_stock, id_ii, count, price) values (8, 2, 40, 120)"_qs);
    QVERIFY(outcome([&] { takeIntoWork(*dm, 3); }) != u"done"_qs);
    // Bringing the 40 over gathers all 100 in warehouse 4.
    const long long move = addTransfer(*dm, QDate::currentDate(), 8, 4);
    addTransferLine(*dm, move, 2, 40);
    QCOMPARE(postTransfer(*dm, move), 1);
    QCOMPARE(outcome([&] { takeIntoWork(*dm, 3); }), u"done"_qs);
    // All 100 in warehouse 4 are now reserved for row 3. Warehouse 8's row stays at 0 / 0 because
    // this query keeps zero rows.
    QCOMPARE(text(u"select string_agg(id_stock || ': ' || count || ' / ' || reserve, ', ' order by id_stock) from "
                  "stk_stocks.stock where id_ii = 2"_qs),
             u"4: 100 / 100, 8: 0 / 0"_qs);
}

// A posted move and its lines stay as they were, and it is posted once.
void TestStockDocuments::aPostedMoveStays()
{
    const long long move = addTransfer(*dm, QDate::currentDate(), 4, 8);
    const long long line = addTransferLine(*dm, move, 3, 10);
    // The same item twice in one move is refused before posting.
    QCOMPARE(outcome([&] { addTransferLine(*dm, move, 3, 5); }), u"Такая позиция есть в перемещении!"_qs);
    QCOMPARE(outcome([&] { addTransfer(*dm, QDate::currentDate(), 4, 4); }),
             u"Склады отправления и получения должны быть разными!"_qs);
    QCOMPARE(postTransfer(*dm, move), 1);
    const QString posted = u"Документ проведен: изменить или удалить его нельзя!"_qs;
    // Once posted, adding a line, deleting a line and deleting the header are all refused with the
    // same text.
    QCOMPARE(outcome([&] { addTransferLine(*dm, move, 2, 5); }), posted);
    QCOMPARE(outcome([&] { deleteRow(dm->connection, u"stk_stocks.transfer_line"_qs, line); }), posted);
    QCOMPARE(outcome([&] { deleteRow(dm->connection, u"stk_stocks.transfer"_qs, move); }), posted);
    QCOMPARE(outcome([&] { postTransfer(*dm, move); }), u"Перемещение уже проведено!"_qs);
    // 600 − 10 = 590 stays in warehouse 4. The 10 arrive in warehouse 8 at the same price of 210.
    QCOMPARE(angle(), u"4: 590 / 84 @ 210, 8: 10 / 0 @ 210"_qs);
}

// Warehouse 4 counted: sheet 1000 (70 short), tube 805 (5 over), angle 50
// (below its 84 reserved: refused, nothing posted), then angle 84.
void TestStockDocuments::countsPostTheirDifferences()
{
    const long long count = addStockCount(*dm, QDate::currentDate(), 4);
    // The count gets five lines, and posting is refused while their counted quantities are empty.
    QCOMPARE(fillStockCount(*dm, count), 5);
    QCOMPARE(outcome([&] { postStockCount(*dm, count); }), u"Не введено фактическое количество в 5 строках!"_qs);
    const auto line = [&](int item) {
        return db
            ->scalar(
                u"select id from stk_stocks.stock_count_line where id_stock_count = %1 and id_ii = %2"_qs.arg(count)
                    .arg(item))
            .toLongLong();
    };
    // Every line is first set to its book quantity, so only the three lines set below differ.
    db->exec(u"update stk_stocks.stock_count_line set counted = book_cnt where id_stock_count = %1"_qs.arg(count));
    setCounted(*dm, line(1), 1000);
    setCounted(*dm, line(2), 805);
    // 50 is below the 84 reserved, so posting is refused and the stock keeps its book counts.
    setCounted(*dm, line(3), 50);
    QCOMPARE(outcome([&] { postStockCount(*dm, count); }),
             u"«Уголок 50х50х5»: после недостачи останется 50, а в резерве под заявки 84!"_qs);
    const QString held = u"select string_agg(id_ii || ': ' || count, ', ' order by id_ii) from stk_stocks.stock "
                         "where id_stock = 4 and id_ii in (1, 2, 3)"_qs;
    QCOMPARE(text(held), u"1: 1070, 2: 800, 3: 600"_qs);
    setCounted(*dm, line(3), 84);
    // Three lines post, one for each line whose count differs.
    QCOMPARE(postStockCount(*dm, count), 3);
    QCOMPARE(text(held), u"1: 1000, 2: 805, 3: 84"_qs);
    // Each difference is valued at its price: angle (84 − 600) × 210 = −108360, and tube 5 × 120 =
    // 600.
    QCOMPARE(text(u"select string_agg(id_ii || ': ' || trim_scale(diff) || ' = ' || diff_value, ', ' order by id_ii) "
                  "from stk_stocks.stock_count_line where id_stock_count = %1 and diff <> 0"_qs.arg(count)),
             u"1: -70 = -5985.00, 2: 5 = 600.00, 3: -516 = -108360.00"_qs);
    // A posted count can no longer be changed.
    QCOMPARE(outcome([&] { setCounted(*dm, line(1), 1); }), u"Документ проведен: изменить или удалить его нельзя!"_qs);
}

// No widgets are involved, so only a core application is created.
QTEST_GUILESS_MAIN(TestStockDocuments)
#include "tst_stockdocuments.moc"
