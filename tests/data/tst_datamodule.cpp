// The data module: the start-up connection through the workstation's data
// source.  (The driver manager keeps what it read of the data-source file for
// the whole process, so a missing data source is tried in a program of its
// own, tst_startup.)

#include "DataModule.h"
#include "Rows.h"
#include "TestDatabase.h"

#include <QFile>
#include <QTemporaryDir>
#include <QTest>

class TestDataModule : public QObject {
    Q_OBJECT
private slots:
    void startupConnectionUsesTheDataSource();
};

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
    QCOMPARE(firstValue(startup.connection.read(u"select current_database()"_qs)).toString(), db.name());
    qunsetenv("ODBCINI");
}

QTEST_GUILESS_MAIN(TestDataModule)
#include "tst_datamodule.moc"
