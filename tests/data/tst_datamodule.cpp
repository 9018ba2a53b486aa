// The shared data module: its datasets against a real database, the start-up
// connection, and numbers written with the database's separator.  (The driver
// manager keeps what it read of the data-source file for the whole process, so
// a missing data source is tried in a program of its own, tst_startup.)

#include "DataModule6.h"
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
    void numbersUseTheDatabaseSeparator();
    void startupConnectionUsesTheDataSource();
};

using Member = Dataset TDataModule6::*;
Q_DECLARE_METATYPE(Member)

void TestDataModule::sharedDatasetsOpen_data()
{
    QTest::addColumn<Member>("dataset");
    QTest::addColumn<int>("rows");
    QTest::newRow("workers") << &TDataModule6::workers << 12;
    QTest::newRow("operation") << &TDataModule6::operation << 4;
    QTest::newRow("operation_type") << &TDataModule6::operation_type << 7;
    QTest::newRow("department") << &TDataModule6::department << 8;
    QTest::newRow("staffpos") << &TDataModule6::staffpos << 8;
    QTest::newRow("nomenclature") << &TDataModule6::nomenclature << 5;
    QTest::newRow("role") << &TDataModule6::role << 6;
    QTest::newRow("jur_person") << &TDataModule6::jur_person << 5;
    QTest::newRow("inventory_items") << &TDataModule6::inventory_items << 10;
    QTest::newRow("proc_tech") << &TDataModule6::proc_tech << 3;
    QTest::newRow("msm") << &TDataModule6::msm << 6;
    QTest::newRow("stock") << &TDataModule6::stock << 5;
    QTest::newRow("stock_in") << &TDataModule6::stock_in << 2;
    QTest::newRow("spec_out") << &TDataModule6::spec_out << 5;
    QTest::newRow("app_doc") << &TDataModule6::app_doc << 3;
    QTest::newRow("app_spec") << &TDataModule6::app_spec << 2;
    QTest::newRow("user") << &TDataModule6::user << 1;
    QTest::newRow("ver") << &TDataModule6::ver << 1;
}

void TestDataModule::sharedDatasetsOpen()
{
    QFETCH(Member, dataset);
    QFETCH(int, rows);
    TDataModule6 dm;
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
    TDataModule6 dm;
    TestDatabase db(dm, TestDatabase::Content::Demo);
    // A record without a mark, one marked "ta", and one whose order row is of
    // another item are never listed.
    db.exec(u"insert into accounts_dep.smena (w_id, i_id, o_id, cena, kol_vo, brak, data, smena, time, ok, id_doc, "
            "id_doc_item, id_gds_use) values (6, 7, 2, 8.75, 1, 0, current_date, 1, 1, null, 3, 4, 1), "
            "(6, 7, 2, 8.75, 1, 0, current_date, 1, 1, 'ta', 3, 4, 1), "
            "(6, 8, 2, 8.75, 1, 0, current_date, 1, 1, 'no', 3, 4, 1), "
            "(6, 7, 2, 8.75, 3, 1, current_date, 4, 2, 'no', 3, 4, 1)"_qs);
    for (int shift = 1; shift <= 4; ++shift) {
        Dataset& ds = dm.smenaDataset(shift);
        ds.setParam(u"data"_qs, QDate::currentDate());
        ds.setParam(u"OK"_qs, u"ta"_qs);
        ds.open();
    }
    QCOMPARE(dm.Smena1.rowCount(), 1);
    QCOMPARE(dm.Smena1.text(u"fio"_qs), u"Кузнецов Дмитрий Андреевич"_qs);
    QCOMPARE(dm.Smena1.text(u"vid_oper"_qs), u"Гибка"_qs);
    QCOMPARE(dm.Smena1.text(u"s_caption_color"_qs), u"RAL 9005 Черный"_qs);
    QCOMPARE(dm.Smena2.rowCount(), 1);
    QCOMPARE(dm.Smena3.rowCount(), 0);
    QCOMPARE(dm.Smena4.rowCount(), 1);
    QCOMPARE(dm.Smena4.decimal(u"summa"_qs).toString(), u"17.5"_qs);
    QCOMPARE(dm.Smena4.integer(u"id_1"_qs), 2);   // the operation's id beside the record's
    QCOMPARE(&dm.smenaDataset(7), &dm.Smena1);
}

void TestDataModule::numbersUseTheDatabaseSeparator()
{
    TDataModule6 dm;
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
    TDataModule6 dm;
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

    TDataModule6 startup;
    startup.openStartup();
    startup.ver.open();
    QCOMPARE(startup.ver.text(u"delim"_qs), u"."_qs);
    qunsetenv("ODBCINI");
}

QTEST_GUILESS_MAIN(TestDataModule)
#include "tst_datamodule.moc"
