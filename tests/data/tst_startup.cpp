// The start-up connection when the data source does not exist.

#include "DataModule.h"
#include "Errors.h"

#include <QTemporaryDir>
#include <QTest>

class TestStartup : public QObject {
    Q_OBJECT
private slots:
    void startupConnectionFailureSaysWhy();
};

void TestStartup::startupConnectionFailureSaysWhy()
{
    // The temporary directory starts empty and nothing is written to it, so ODBCINI names an ini
    // file that does not exist and no data source can be found in it.
    QTemporaryDir dir;
    qputenv("ODBCINI", dir.filePath(u"none.ini"_qs).toLocal8Bit());
    DataModule dm;
    try {
        // openStartup must throw here; if it returns normally, QFAIL ends the test.
        dm.openStartup();
        QFAIL("a missing data source was opened");
    } catch (const DbError& e) {
        QCOMPARE(e.kind(), DbError::Kind::NoDataSource);
        QVERIFY2(e.message().startsWith(u"Источник данных ODBC не найден"_qs), qPrintable(e.message()));
        QVERIFY2(e.details().contains(u"vizodi_erp_dev"_qs), qPrintable(e.details()));
    }
    // A failed start-up must leave the connection closed.
    QVERIFY(!dm.connection.isOpen());
    qunsetenv("ODBCINI");
}

QTEST_GUILESS_MAIN(TestStartup)
#include "tst_startup.moc"
