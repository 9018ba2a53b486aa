// Recording a work record and everything it carries into orders, operations,
// stock and the time sheet.  The demo data serve as the fixture: the bracket
// "Кронштейн КР-120" has a three-operation process; its order row 1 is at the
// first operation (60 of 100 done), row 4 at the second (15 of 40); the
// bracket's material "Лист 2 мм Ст3" (1.8 per bracket) lies in one warehouse.

#include "DataModule.h"
#include "Dataset.h"
#include "Errors.h"
#include "Recording.h"
#include "TestDatabase.h"
#include "Workstations.h"

#include <QTest>

#include <memory>
#include <thread>

class TestRecording : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup();

    void limit_data();
    void limit();
    void lastPiecesMoveTheRowOn();
    void firstOperationTakesTheMaterial_data();
    void firstOperationTakesTheMaterial();
    void aFinishedRowGivesBackItsReserve();
    void timeSheetHoldsTheDaysHours();
    void failureLeavesNothingWritten();
    void twoWorkstationsRaceForTheLastPieces();

private:
    NewWorkRecord atRow(long long row, int orderby, long long quantity, long long worker = 3);
    QString state(long long row);

    std::unique_ptr<DataModule> dm;
    std::unique_ptr<TestDatabase> db;
};

void TestRecording::init()
{
    dm = std::make_unique<DataModule>();
    db = std::make_unique<TestDatabase>(*dm, TestDatabase::Content::Demo);
}

void TestRecording::cleanup()
{
    db.reset();
    dm.reset();
}

// A record of `quantity` pieces at operation `orderby` of the bracket's process.
NewWorkRecord TestRecording::atRow(long long row, int orderby, long long quantity, long long worker)
{
    NewWorkRecord r;
    r.worker = worker;
    r.item = 7;
    r.operation = orderby;   // operations 1, 2, 3 are the process's steps 1, 2, 3
    r.process = 1;
    r.order = row == 1 ? 1 : 3;
    r.orderRow = row;
    r.price = *Decimal::parse(u"12.5"_qs);
    r.quantity = quantity;
    r.hours = 4;
    r.date = QDate(2026, 11, 30);
    r.shift = 2;
    return r;
}

// "state done | progress of operations 1, 2, 3"
QString TestRecording::state(long long row)
{
    return db
        ->scalar(u"select s.state || ' ' || s.done || ' | ' || (select string_agg(t.done::text, ' ' order by "
                 "t.orderby) from mnf_proc_tech.tp_operation t where t.app_spec_id = s.id) from mnf_app.app_spec s "
                 "where s.id = %1"_qs.arg(row))
        .toString();
}

void TestRecording::limit_data()
{
    QTest::addColumn<int>("operation");
    QTest::addColumn<long long>("quantity");
    QTest::addColumn<bool>("accepted");
    QTest::newRow("the remaining pieces") << 1 << 40LL << true;
    QTest::newRow("one more") << 1 << 41LL << false;
    QTest::newRow("the next operation while the first has pieces left") << 2 << 1LL << false;
}

void TestRecording::limit()
{
    QFETCH(int, operation);
    QFETCH(long long, quantity);
    QFETCH(bool, accepted);
    if (accepted) {
        long long id = 0;
        try {
            id = recordWork(*dm, atRow(1, 1, quantity));
        } catch (const std::exception& e) {
            QFAIL(e.what());
        }
        QCOMPARE(db->scalar(u"select kol_vo || ' ' || cena || ' ' || ok || ' ' || (vvod::date = current_date) from "
                            "accounts_dep.smena where id = %1"_qs.arg(id))
                     .toString(),
                 u"40 12.5000 no true"_qs);
        QCOMPARE(state(1), u"2 0 | 100 0 0"_qs);   // the first operation is done: the row counts the next
    } else {
        try {
            recordWork(*dm, atRow(1, operation, quantity));
            QFAIL("recorded beyond what the row's current operation needs");
        } catch (const InputError& e) {
            QCOMPARE(e.message(), u"Количество изделий не может быть больше требуемого!"_qs);
        }
        QCOMPARE(state(1), u"2 60 | 60 0 0"_qs);
        QCOMPARE(db->scalar(u"select count(*) from accounts_dep.smena"_qs).toInt(), 5);
    }
}

void TestRecording::lastPiecesMoveTheRowOn()
{
    recordWork(*dm, atRow(4, 2, 20));
    QCOMPARE(state(4), u"2 35 | 40 35 0"_qs);
    recordWork(*dm, atRow(4, 2, 5));   // the second operation's last pieces
    QCOMPARE(state(4), u"2 0 | 40 40 0"_qs);
    recordWork(*dm, atRow(4, 3, 40));   // the last operation's last pieces
    QCOMPARE(state(4), u"3 40 | 40 40 40"_qs);
}

// Row 1 has 72 of the sheet reserved still (40 pieces × 1.8); the warehouse
// holds 1070, 72 of it reserved.
void TestRecording::firstOperationTakesTheMaterial_data()
{
    QTest::addColumn<long long>("row");
    QTest::addColumn<int>("orderby");
    QTest::addColumn<long long>("quantity");
    QTest::addColumn<QString>("mass");    // the bracket's mass now; empty: 1.8 as reserved
    QTest::addColumn<QString>("count");   // the sheet's count now; empty: 1070
    QTest::addColumn<QString>("stock");   // count / reserve of the sheet after, or the refusal
    QTest::newRow("first operation: 10 × 1.8") << 1LL << 1 << 10LL << ""
                                               << ""
                                               << "1052 / 54";
    QTest::newRow("a later operation") << 4LL << 2 << 10LL << ""
                                       << ""
                                       << "1070 / 72";
    QTest::newRow("the need grew: the rest from free stock") << 1LL << 1 << 40LL << "2"
                                                             << ""
                                                             << "990 / 0";
    QTest::newRow("the need grew beyond the free stock") << 1LL << 1 << 40LL << "2"
                                                         << "77" << QString::fromUtf8(NotEnoughMaterial);
}

void TestRecording::firstOperationTakesTheMaterial()
{
    QFETCH(long long, row);
    QFETCH(int, orderby);
    QFETCH(long long, quantity);
    QFETCH(QString, mass);
    QFETCH(QString, count);
    QFETCH(QString, stock);
    if (!mass.isEmpty())
        db->exec(u"update cmn_inventory_items.inventory_items set massa = %1 where id = 7"_qs.arg(mass));
    if (!count.isEmpty())
        db->exec(u"update stk_stocks.stock set count = %1 where id_ii = 1"_qs.arg(count));
    const QString sheet = u"select count || ' / ' || reserve from stk_stocks.stock where id_ii = 1"_qs;
    const QString before = db->scalar(sheet).toString();
    const QString refused = outcome([&] { recordWork(*dm, atRow(row, orderby, quantity)); });
    if (refused == u"done"_qs) {
        QCOMPARE(db->scalar(sheet).toString(), stock);
    } else {
        QCOMPARE(refused, stock);
        QCOMPARE(db->scalar(sheet).toString(), before);
    }
}

// The bracket made lighter after row 1 was reserved: when the row is finished,
// what its records did not take goes back to the free stock.
void TestRecording::aFinishedRowGivesBackItsReserve()
{
    db->exec(u"update cmn_inventory_items.inventory_items set massa = 1.5 where id = 7"_qs);
    recordWork(*dm, atRow(1, 1, 40));   // 60 of its 72
    recordWork(*dm, atRow(1, 2, 100));
    QCOMPARE(db->scalar(u"select count || ' / ' || reserve from stk_stocks.stock where id_ii = 1"_qs).toString(),
             u"1010 / 12"_qs);
    recordWork(*dm, atRow(1, 3, 100));
    QCOMPARE(state(1), u"3 100 | 100 100 100"_qs);
    QCOMPARE(db->scalar(u"select count || ' / ' || reserve from stk_stocks.stock where id_ii = 1"_qs).toString(),
             u"1010 / 0"_qs);
}

void TestRecording::timeSheetHoldsTheDaysHours()
{
    const auto cell = [&](long long worker, const QString& day, int month) {
        return db
            ->scalar(u"select coalesce(%1::text, '-') from accounts_dep.h_tabel where w_id = %2 and smena = 2 and "
                     "month = %3 and year = 2026"_qs.arg(day)
                         .arg(worker)
                         .arg(month))
            .toString();
    };
    NewWorkRecord first = atRow(1, 1, 3);
    first.hours = 3;
    const long long firstId = recordWork(*dm, first);
    NewWorkRecord second = atRow(1, 1, 4);
    second.hours = 5;
    recordWork(*dm, second);
    QCOMPARE(cell(3, u"d30"_qs, 11), u"8"_qs);
    // The same worker on the same day in another shift: each shift's cell has its own hours.
    NewWorkRecord night = atRow(1, 1, 1);
    night.shift = 3;
    night.hours = 4;
    recordWork(*dm, night);
    QCOMPARE(cell(3, u"d30"_qs, 11), u"8"_qs);
    QCOMPARE(db->scalar(u"select d30 from accounts_dep.h_tabel where w_id = 3 and smena = 3 and month = 11"_qs).toInt(),
             4);

    changeWorkRecord(*dm, {firstId, 3, 3, 0, 2, first.date, 2});
    QCOMPARE(cell(3, u"d30"_qs, 11), u"7"_qs);

    // Handed to another worker: both workers' cells follow.
    changeWorkRecord(*dm, {firstId, 5, 3, 1, 2, first.date, 2});
    QCOMPARE(cell(3, u"d30"_qs, 11), u"5"_qs);
    QCOMPARE(cell(5, u"d30"_qs, 11), u"2"_qs);
    QCOMPARE(db->scalar(u"select brak from accounts_dep.smena where id = %1"_qs.arg(firstId)).toInt(), 1);

    // A new month: a new row with that day's cell only.
    NewWorkRecord december = atRow(1, 1, 1);
    december.date = QDate(2026, 12, 1);
    recordWork(*dm, december);
    QCOMPARE(cell(3, u"d1"_qs, 12), u"4"_qs);
    QCOMPARE(cell(3, u"d30"_qs, 12), u"-"_qs);
}

void TestRecording::failureLeavesNothingWritten()
{
    // The stock cannot be lowered: the material step, the last one, fails.
    db->execAsOwner(u"alter table stk_stocks.stock add constraint test_refuses check (count > 100000) not valid"_qs);
    const QString before = state(1);
    const QString sheet = db->scalar(u"select string_agg(h_tabel::text, ';') from accounts_dep.h_tabel"_qs).toString();
    QVERIFY_THROWS_EXCEPTION(DbError, recordWork(*dm, atRow(1, 1, 10)));
    QCOMPARE(state(1), before);
    QCOMPARE(db->scalar(u"select count(*) from accounts_dep.smena"_qs).toInt(), 5);
    QCOMPARE(db->scalar(u"select string_agg(h_tabel::text, ';') from accounts_dep.h_tabel"_qs).toString(), sheet);
    QVERIFY(!dm->connection.inTransaction());
}

void TestRecording::twoWorkstationsRaceForTheLastPieces()
{
    // 40 pieces remain.  This workstation records 30 and has not committed yet when
    // the other one tries 30 more.
    QString otherOutcome;
    std::thread other;
    {
        Transaction tx(dm->connection);
        recordWork(*dm, atRow(1, 1, 30));
        other = std::thread([&, connection = db->connectionString()] {
            DataModule second;
            second.connection.open(connection);
            try {
                recordWork(second, atRow(1, 1, 30, 4));
                otherOutcome = u"recorded"_qs;
            } catch (const InputError& e) {
                otherOutcome = e.message();
            } catch (const DbError& e) {
                otherOutcome = e.message();
            }
        });
        QTest::qWait(500);   // the other one now waits for the row
        tx.commit();
    }
    other.join();
    QCOMPARE(otherOutcome, u"Количество изделий не может быть больше требуемого!"_qs);
    QCOMPARE(db->scalar(u"select count(*) from accounts_dep.smena where id_doc_item = 1"_qs).toInt(), 3);
    QCOMPARE(state(1), u"2 90 | 90 0 0"_qs);
}

QTEST_GUILESS_MAIN(TestRecording)
#include "tst_recording.moc"
