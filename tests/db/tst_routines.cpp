// The server routines: emptying a schema, and sharing a work record among a brigade.

#include "DataModule.h"
#include "Errors.h"
#include "SqlText.h"
#include "TestDatabase.h"

#include <QTest>

#include <memory>

// Each test gets a fresh demo database from init and loses it in cleanup, so rows added by one
// test never reach the next. Rows go in directly through db, the routines run through db or
// dm->connection, and results come back as one joined string compared with the expected text.
class TestRoutines : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup();

    void truncateTablesEmptiesOneSchema();
    void divideSharesWithoutLoss_data();
    void divideSharesWithoutLoss();
    void divideKeepsTheTimeSheetInLine();
    void divideRefusesOrChangesNothing_data();
    void divideRefusesOrChangesNothing();
    void coefficientsOutOfRangeAreRefused_data();
    void coefficientsOutOfRangeAreRefused();

private:
    int addRecord(const QString& quantity, int rejects);
    void addToBrigade(int record, const QList<int>& people);
    QString recordsOf();

    std::unique_ptr<DataModule> dm;
    std::unique_ptr<TestDatabase> db;
};

void TestRoutines::init()
{
    // dm is built first because the TestDatabase takes a reference to *dm.
    dm = std::make_unique<DataModule>();
    db = std::make_unique<TestDatabase>(*dm, TestDatabase::Content::Demo);
}

void TestRoutines::cleanup()
{
    // The reverse of init: the database goes before the DataModule it refers to.
    db.reset();
    dm.reset();
}

// A record of worker 3 (Сидоров) on 03.02.2025, shift 2, 6 hours, order row 1.
int TestRoutines::addRecord(const QString& quantity, int rejects)
{
    // quantity is pasted unquoted into the SQL, so "7.5" lands as a number. '03.02.2025' is read
    // day first, as tst_schema checks, which makes it 3 February; that is why the time sheet cell
    // is d3 of month 2. The new row's id comes back through returning.
    return db
        ->scalar(u"insert into accounts_dep.smena (w_id, i_id, o_id, cena, kol_vo, brak, data, smena, color, "
                 "time, vvod, ok, prize, id_doc, id_doc_item, f_gds_qty_use, id_gds_use, id_cons_use) values "
                 "(3, 7, 2, 8.75, %1, %2, '03.02.2025', 2, 0, 6, now(), 'no', 0, 1, 1, 0, 1, 0) returning id"_qs
                     .arg(quantity)
                     .arg(rejects))
        .toInt();
}

void TestRoutines::addToBrigade(int record, const QList<int>& people)
{
    // Members go in without hours or КТУ, so those columns get whatever the table gives them when
    // left out.
    for (int person : people)
        db->exec(
            u"insert into accounts_dep.person_temp (id_smena, id_person) values (%1, %2)"_qs.arg(record).arg(person));
}

// "worker:quantity/rejects hours price order-row mark" of every record of that date,
// shift and operation, by worker.
QString TestRoutines::recordsOf()
{
    // Only rows of that date, shift 2 and o_id 2 are joined, so a record on another operation
    // stays out. The ordering by w_id makes the text stable, for example "3:10/1 6h 8.7500 1-1 no,
    // 4:10/0 …".
    return db
        ->scalar(u"select string_agg(w_id || ':' || kol_vo || '/' || brak || ' ' || time || 'h ' || cena || ' ' "
                 "|| id_doc || '-' || id_doc_item || ' ' || ok, ', ' order by w_id) from accounts_dep.smena "
                 "where data = '03.02.2025' and smena = 2 and o_id = 2"_qs)
        .toString();
}

void TestRoutines::truncateTablesEmptiesOneSchema()
{
    QVERIFY(db->scalar(u"select count(*) from mnf_app.app_spec"_qs).toInt() > 0);
    // The backup note is written in the same exec, just before truncate_tables empties mnf_app.
    db->exec(u"SELECT public.erp_note_backup('/backups/before.backup', 1); SELECT truncate_tables('mnf_app');"_qs);
    QCOMPARE(db->scalar(u"select count(*) from mnf_app.app_doc"_qs).toInt(), 0);
    QCOMPARE(db->scalar(u"select count(*) from mnf_app.app_spec"_qs).toInt(), 0);
    // Tables of other schemas keep their rows.
    QVERIFY(db->scalar(u"select count(*) from stk_stocks.stock"_qs).toInt() > 0);
    QVERIFY(db->scalar(u"select count(*) from accounts_dep.smena"_qs).toInt() > 0);

    // An unknown schema comes back to the client as a DbError.
    QVERIFY_THROWS_EXCEPTION(DbError, dm->connection.write(u"SELECT truncate_tables('no_such_schema');"_qs));
}

void TestRoutines::divideSharesWithoutLoss_data()
{
    // The brigade list: "person[:hours[:КТУ]]" in list order; the record's own
    // worker, 3, may stand in it for his own hours and КТУ.
    QTest::addColumn<QString>("quantity");
    QTest::addColumn<int>("rejects");
    QTest::addColumn<QString>("brigade");
    QTest::addColumn<QString>("rule");
    QTest::addColumn<QString>("records");
    // Every row of an equal or КТУ division keeps the record's 6 hours, price 8.75, order row 1-1
    // and mark "no". Only the hours rows differ, and they are written out in full.
    const QString tail = u" 6h 8.7500 1-1 no"_qs;
    QTest::newRow("even") << "30" << 1 << "4 5"
                          << "equal" << u"3:10/1%1, 4:10/0%1, 5:10/0%1"_qs.arg(tail);
    // With equal shares, 10 pieces among 3 people is 3 each with 1 left, which goes to worker 3,
    // giving 4/3/3. The 3 rejects come to 1 each.
    QTest::newRow("remainder to the first") << "10" << 3 << "4 5"
                                            << "equal" << u"3:4/1%1, 4:3/1%1, 5:3/1%1"_qs.arg(tail);
    // 2 pieces among 3 people is 0 each with 2 left, handed out one apiece in list order: 1, 1, 0.
    // The rejects follow the same way.
    QTest::newRow("fewer pieces than people") << "2" << 2 << "4 5"
                                              << "equal" << u"3:1/1%1, 4:1/1%1, 5:0/0%1"_qs.arg(tail);
    // 7.5 between two people: the whole 7 gives 3 each plus 1 over. That 1 and the 0.5 both go to
    // worker 3, giving 4.5 and 3.
    QTest::newRow("fraction stays with the worker") << "7.5" << 0 << "4"
                                                    << "equal" << u"3:4.5/0%1, 4:3/0%1"_qs.arg(tail);
    QTest::newRow("the worker himself and a repeat count once") << "9" << 0 << "4 3 4"
                                                                << "equal" << u"3:5/0%1, 4:4/0%1"_qs.arg(tail);
    QTest::newRow("equal ignores the coefficients") << "30" << 1 << "3:6:1.2 4:6:0.8 5:6:1"
                                                    << "equal" << u"3:10/1%1, 4:10/0%1, 5:10/0%1"_qs.arg(tail);
    // The shares are 10 × 0.5/2 = 2.5 and 10 × 1.5/2 = 7.5. Their whole parts, 2 and 7, leave 1,
    // which goes to worker 3: 3 and 7.
    QTest::newRow("КТУ 0.5 against 1.5") << "10" << 0 << "3:6:0.5 4:6:1.5"
                                         << "ktu" << u"3:3/0%1, 4:7/0%1"_qs.arg(tail);
    QTest::newRow("КТУ with a remainder") << "10" << 2 << "3:6:1.2 4:6:1 5:6:0.8"
                                          << "ktu" << u"3:4/1%1, 4:3/1%1, 5:3/0%1"_qs.arg(tail);
    QTest::newRow("a member with no pieces") << "2" << 0 << "4:6:1 5:6:0.2"
                                             << "ktu" << u"3:1/0%1, 4:1/0%1, 5:0/0%1"_qs.arg(tail);
    // No КТУ is given, so the weights are the hours 8 and 4. Pieces split 12 × 8/12 = 8 and 4, and
    // rejects 2 and 1. Each row takes its member's hours instead of the record's 6.
    QTest::newRow("hours × КТУ") << "12" << 3 << "3:8 4:4"
                                 << "hours_ktu" << u"3:8/2 8h 8.7500 1-1 no, 4:4/1 4h 8.7500 1-1 no"_qs;
    QTest::newRow("a brigade of one, with his own hours") << "12" << 1 << "3:5:2"
                                                          << "ktu" << u"3:12/1 5h 8.7500 1-1 no"_qs;
}

void TestRoutines::divideSharesWithoutLoss()
{
    QFETCH(QString, quantity);
    QFETCH(int, rejects);
    QFETCH(QString, brigade);
    QFETCH(QString, rule);
    QFETCH(QString, records);
    const int record = addRecord(quantity, rejects);
    // A missing hours or КТУ part turns into SQL null through part.value. The three-argument arg
    // fills %2, %3 and %4 in one pass.
    for (const QString& member : brigade.split(u' ', Qt::SkipEmptyParts)) {
        const QStringList part = member.split(u':');
        db->exec(u"insert into accounts_dep.person_temp (id_smena, id_person, hours, ktu) values (%1, %2, %3, %4)"_qs
                     .arg(record)
                     .arg(part[0], part.value(1, u"null"_qs), part.value(2, u"null"_qs)));
    }
    // The preview is read before the division, because the division empties the brigade list, as
    // the last check shows.
    const QString preview =
        db->scalar(u"select string_agg(id_person || ':' || kol_vo || '/' || brak || ' ' || hours || "
                   "'h', ', ' order by id_person) from accounts_dep.brigade_shares(%1, '%2')"_qs.arg(record)
                       .arg(rule))
            .toString();

    db->exec(u"select accounts_dep.divide_between_person(%1, '%2')"_qs.arg(record).arg(rule));

    QCOMPARE(recordsOf(), records);
    // The preview must equal the written rows once the price, order row and mark are taken away.
    QCOMPARE(preview, QString(records).remove(u" 8.7500 1-1 no"_qs));   // the preview showed what was written
    // Pieces, rejects and earnings add up to the record's own.
    QCOMPARE(
        db->scalar(u"select sum(kol_vo)::text || '/' || sum(brak) || ' ' || (sum((kol_vo - brak) * cena) = "
                   "(%1 - %2) * 8.75) from accounts_dep.smena where data = '03.02.2025' and smena = 2 and o_id = 2"_qs
                       .arg(quantity)
                       .arg(rejects))
            .toString(),
        quantity + u'/' + QString::number(rejects) + u" true"_qs);
    // Dividing removes the brigade rows of that record.
    QCOMPARE(db->scalar(u"select count(*) from accounts_dep.person_temp where id_smena = %1"_qs.arg(record)).toInt(),
             0);
}

void TestRoutines::divideKeepsTheTimeSheetInLine()
{
    // Worker 4 already has 2 hours that day and shift on another record.
    db->exec(u"insert into accounts_dep.smena (w_id, i_id, o_id, cena, kol_vo, brak, data, smena, time, ok, id_doc, "
             "id_doc_item, id_gds_use) values (4, 7, 1, 12.5, 1, 0, '03.02.2025', 2, 2, 'no', 1, 1, 1)"_qs);
    // Worker 4's earlier record is on o_id 1, so recordsOf does not see it. Its 2 hours still
    // count in the time sheet.
    const int record = addRecord(u"12"_qs, 0);
    addToBrigade(record, {4, 5});

    // No rule is passed here, so the routine's own default applies.
    db->exec(u"select accounts_dep.divide_between_person(%1)"_qs.arg(record));

    const auto cell = [&](int worker) {
        return db
            ->scalar(u"select d3 from accounts_dep.h_tabel where w_id = %1 and smena = 2 and month = 2 "
                     "and year = 2025"_qs.arg(worker))
            .toInt();
    };
    // Day 3 cells after an equal split of the 6-hour record: worker 3 has 6, worker 4 has 2 + 6 =
    // 8, worker 5 has 6.
    QCOMPARE(cell(3), 6);
    QCOMPARE(cell(4), 8);
    QCOMPARE(cell(5), 6);
    // Worker 5 gets exactly one time sheet row for 2025: the new one, with no duplicate.
    QCOMPARE(db->scalar(u"select count(*) from accounts_dep.h_tabel where w_id = 5 and year = 2025"_qs).toInt(), 1);

    // Divided by hours, each member's cell holds his own.
    const int other = addRecord(u"9"_qs, 0);
    db->exec(
        u"insert into accounts_dep.person_temp (id_smena, id_person, hours, ktu) values (%1, 3, 7, 1), (%1, 5, 2, 1); "
        "select accounts_dep.divide_between_person(%1, 'hours_ktu')"_qs.arg(other));
    // By hours, worker 3 adds 7 (6 + 7 = 13), worker 5 adds 2 (6 + 2 = 8), and worker 4, not in
    // this brigade, stays at 8.
    QCOMPARE(cell(3), 13);
    QCOMPARE(cell(4), 8);
    QCOMPARE(cell(5), 8);
}

void TestRoutines::divideRefusesOrChangesNothing_data()
{
    // setUp is run with %1 replaced by the new record's id. refused tells whether divide must
    // raise a DbError or simply return.
    QTest::addColumn<QString>("setUp");
    QTest::addColumn<bool>("refused");
    QTest::newRow("accepted record") << "update accounts_dep.smena set ok = 'ok' where id = %1" << true;
    QTest::newRow("unknown record") << "delete from accounts_dep.smena where id = %1" << true;
    // Without a brigade, the call goes through without error and writes nothing.
    QTest::newRow("empty brigade") << "delete from accounts_dep.person_temp where id_smena = %1" << false;
    QTest::newRow("nobody worked an hour") << "update accounts_dep.smena set time = 0 where id = %1; update "
                                              "accounts_dep.person_temp set hours = 0 where id_smena = %1"
                                           << true;
}

void TestRoutines::divideRefusesOrChangesNothing()
{
    QFETCH(QString, setUp);
    QFETCH(bool, refused);
    const int record = addRecord(u"12"_qs, 1);
    addToBrigade(record, {4, 5});
    // The record has 12 pieces and 1 reject, with workers 4 and 5 in its brigade, before setUp
    // changes it.
    db->exec(setUp.arg(record));
    const QString before = recordsOf();
    const QString brigadeBefore =
        db->scalar(u"select count(*) from accounts_dep.person_temp where id_smena = %1"_qs.arg(record)).toString();

    const QString divide = u"select accounts_dep.divide_between_person(%1, 'hours_ktu')"_qs.arg(record);
    if (refused)
        QVERIFY_THROWS_EXCEPTION(DbError, dm->connection.write(divide));
    else
        dm->connection.write(divide);

    // The records and the brigade must stay as they were whether the call was refused or passed.
    QCOMPARE(recordsOf(), before);
    QCOMPARE(db->scalar(u"select count(*) from accounts_dep.person_temp where id_smena = %1"_qs.arg(record)).toString(),
             brigadeBefore);
}

void TestRoutines::coefficientsOutOfRangeAreRefused_data()
{
    // Each value is "hours, КТУ" for person 4, pasted into the insert's last two places.
    QTest::addColumn<QString>("values");
    QTest::newRow("КТУ of 0") << "6, 0";
    QTest::newRow("a negative КТУ") << "6, -1";
    QTest::newRow("25 hours") << "25, 1";
    QTest::newRow("negative hours") << "-1, 1";
}

void TestRoutines::coefficientsOutOfRangeAreRefused()
{
    QFETCH(QString, values);
    const int record = addRecord(u"12"_qs, 0);
    // The insert into person_temp is refused at once, before any division runs.
    QVERIFY_THROWS_EXCEPTION(DbError,
                             db->exec(u"insert into accounts_dep.person_temp (id_smena, id_person, hours, ktu) "
                                      "values (%1, 4, %2)"_qs.arg(record)
                                          .arg(values)));
}

QTEST_GUILESS_MAIN(TestRoutines)
#include "tst_routines.moc"
