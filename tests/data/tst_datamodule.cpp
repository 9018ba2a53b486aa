// The shared data module: its datasets against a real database, the start-up
// connection, and numbers written with the database's separator.  (The driver
// manager keeps what it read of the data-source file for the whole process, so
// a missing data source is tried in a program of its own, tst_startup.)

#include "DataModule.h"
#include "Errors.h"
#include "TestDatabase.h"

#include <QTemporaryDir>
#include <QTest>

#include <memory>

class TestDataModule : public QObject {
    Q_OBJECT
private slots:
    void sharedDatasetsOpen_data();
    void sharedDatasetsOpen();
    void shiftDatasetsListOneShiftOfOneDate();
    void issueLinesAreThoseToIssueAndTheLastMonths();
    void numbersUseTheDatabaseSeparator();
    void startupConnectionUsesTheDataSource();
};

using Member = Dataset DataModule::*;
Q_DECLARE_METATYPE(Member)

void TestDataModule::sharedDatasetsOpen_data()
{
    QTest::addColumn<Member>("dataset");
    QTest::addColumn<int>("rows");
    QTest::newRow("workers") << &DataModule::workers << 12;
    QTest::newRow("operation") << &DataModule::operation << 4;
    QTest::newRow("operation_type") << &DataModule::operation_type << 7;
    QTest::newRow("department") << &DataModule::department << 7;   // the placeholder "(нет)" is no department
    QTest::newRow("staffpos") << &DataModule::staffpos << 8;
    QTest::newRow("nomenclature") << &DataModule::nomenclature << 5;
    QTest::newRow("role") << &DataModule::role << 6;
    QTest::newRow("jur_person") << &DataModule::jur_person << 5;
    QTest::newRow("inventory_items") << &DataModule::inventory_items << 10;
    QTest::newRow("proc_tech") << &DataModule::proc_tech << 3;
    QTest::newRow("msm") << &DataModule::msm << 6;
    QTest::newRow("stock") << &DataModule::stock << 5;
    QTest::newRow("stock_in") << &DataModule::stock_in << 2;
    QTest::newRow("spec_out") << &DataModule::spec_out << 5;
    QTest::newRow("app_doc") << &DataModule::app_doc << 3;
    QTest::newRow("app_spec") << &DataModule::app_spec << 2;
    QTest::newRow("user") << &DataModule::user << 1;
    QTest::newRow("ver") << &DataModule::ver << 1;
}

void TestDataModule::sharedDatasetsOpen()
{
    QFETCH(Member, dataset);
    QFETCH(int, rows);
    DataModule dm;
    TestDatabase db(dm, TestDatabase::Content::Demo);
    Dataset& ds = dm.*dataset;
    ds.setParam(u"id_proc_tech"_qs, 2);
    ds.setParam(u"ii_id"_qs, 7);
    ds.setParam(u"s_name"_qs, u"master"_qs);
    ds.open();
    QCOMPARE(ds.rowCount(), rows);
}

void TestDataModule::shiftDatasetsListOneShiftOfOneDate()
{
    DataModule dm;
    TestDatabase db(dm, TestDatabase::Content::Demo);
    // A record without a mark, one marked "ta", and one whose order row is of
    // another item are never listed.
    db.exec(u"insert into accounts_dep.smena (w_id, i_id, o_id, cena, kol_vo, brak, data, smena, time, ok, id_doc, "
            "id_doc_item, id_gds_use) values (6, 7, 2, 8.75, 1, 0, current_date, 1, 1, null, 3, 4, 1), "
            "(6, 7, 2, 8.75, 1, 0, current_date, 1, 1, 'ta', 3, 4, 1), "
            "(6, 8, 2, 8.75, 1, 0, current_date, 1, 1, 'no', 3, 4, 1), "
            "(6, 7, 2, 8.75, 3, 1, current_date, 4, 2, 'no', 3, 4, 1)"_qs);
    for (int shift = 1; shift <= 4; ++shift) {
        Dataset& ds = dm.journalShift(shift);
        ds.setParam(u"data"_qs, QDate::currentDate());
        ds.setParam(u"OK"_qs, u"ta"_qs);
    }
    // The day's four shifts in one round trip, each with its own rows.
    Dataset::openEach({&dm.journalShift1, &dm.journalShift2, &dm.journalShift3, &dm.journalShift4});
    QCOMPARE(dm.journalShift1.rowCount(), 1);
    QCOMPARE(dm.journalShift1.text(u"fio"_qs), u"Кузнецов Дмитрий Андреевич"_qs);
    QCOMPARE(dm.journalShift1.text(u"vid_oper"_qs), u"Гибка"_qs);
    QCOMPARE(dm.journalShift1.text(u"s_caption_color"_qs), u"RAL 9005 Черный"_qs);
    QCOMPARE(dm.journalShift2.rowCount(), 1);
    QCOMPARE(dm.journalShift3.rowCount(), 0);
    QCOMPARE(dm.journalShift4.rowCount(), 1);
    QCOMPARE(dm.journalShift4.decimal(u"summa"_qs).toString(), u"17.5"_qs);
    QCOMPARE(dm.journalShift4.integer(u"id_1"_qs), 2);   // the operation's id beside the record's
    QCOMPARE(&dm.journalShift(7), &dm.journalShift1);
}

// The storekeeper's list keeps a line not yet issued however old it is, and
// an issued one for a month.
void TestDataModule::issueLinesAreThoseToIssueAndTheLastMonths()
{
    DataModule dm;
    TestDatabase db(dm, TestDatabase::Content::Demo);
    const int toIssue = db.scalar(u"select count(*) from stk_stocks.spec_out where not accept"_qs).toInt();
    QVERIFY(toIssue > 0 && toIssue < 5);
    db.execAsOwner(u"update stk_stocks.spec_out set d_datetime = current_date - 29"_qs);
    dm.spec_out.open();
    QCOMPARE(dm.spec_out.rowCount(), 5);
    db.execAsOwner(u"update stk_stocks.spec_out set d_datetime = current_date - 31"_qs);
    dm.spec_out.reopen();
    QCOMPARE(dm.spec_out.rowCount(), toIssue);
    for (int row = 0; row < toIssue; ++row)
        QCOMPARE(dm.spec_out.text(row, dm.spec_out.columnIndex(u"accept"_qs)), u"0"_qs);   // not issued
}

void TestDataModule::numbersUseTheDatabaseSeparator()
{
    DataModule dm;
    QCOMPARE(dm.NormalizeNumber(u"12,5"_qs), u"12.5"_qs);   // no separator read yet: a point
    dm.Delim = u","_qs;
    QCOMPARE(dm.NormalizeNumber(u"12.5"_qs), u"12,5"_qs);
    QCOMPARE(dm.number(u"12.5"_qs).toString(), u"12.5"_qs);
    dm.Delim = u"."_qs;
    QCOMPARE(dm.number(u"0,75"_qs).toString(), u"0.75"_qs);
    QVERIFY_THROWS_EXCEPTION(InputError, dm.number(u"5 шт"_qs));
}

void TestDataModule::startupConnectionUsesTheDataSource()
{
    DataModule dm;
    TestDatabase db(dm, TestDatabase::Content::Demo);
    QTemporaryDir dir;
    QFile ini(dir.filePath(u"odbc.ini"_qs));
    QVERIFY(ini.open(QIODevice::WriteOnly));
    ini.write(QStringLiteral("[vizodi_erp_dev]\nDriver=PostgreSQL Unicode\nServername=%1\nPort=%2\nDatabase=%3\n"
                             "Username=%4\nPassword=%5\nBoolsAsChar=1\nCommLog=0\nDebug=0\nLFConversion=0\n")
                  .arg(qEnvironmentVariable("PGHOST"), qEnvironmentVariable("PGPORT"), db.name(),
                       qEnvironmentVariable("VZ_TEST_LOGIN"), qEnvironmentVariable("VZ_TEST_PASSWORD"))
                  .toUtf8());
    ini.close();
    qputenv("ODBCINI", ini.fileName().toLocal8Bit());

    DataModule startup;
    startup.openStartup();
    startup.ver.open();
    QCOMPARE(startup.ver.text(u"delim"_qs), u"."_qs);
    qunsetenv("ODBCINI");
}

QTEST_GUILESS_MAIN(TestDataModule)
#include "tst_datamodule.moc"
