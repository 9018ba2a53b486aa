// The connection: typed text reaching SQL, and operations that are all or nothing.

#include "Connection.h"
#include "ConnectionStrings.h"
#include "DataModule.h"
#include "Errors.h"
#include "SqlText.h"
#include "TestDatabase.h"

#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

class TestConnection : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup();

    void typedTextRoundTrip_data();
    void typedTextRoundTrip();
    void builtRowsKeepEveryValue_data();
    void builtRowsKeepEveryValue();
    void failedStatementRollsBackTheWholeOperation();
    void innerTransactionJoinsOuter();
    void committedWorkIsSeenByAnotherWorkstation();
    void refusedLoginGivesTheServersMessage();
    void connectionStringValuesCannotAddOptions();
    void batchRunsWholeOrNotAtAll();
    void opensThroughALibpqService();
    void sessionKeepsTheFirmsTimeZone();

private:
    int count(const QString& table);

    std::unique_ptr<DataModule> dm;
    std::unique_ptr<TestDatabase> db;
};

void TestConnection::init()
{
    dm = std::make_unique<DataModule>();
    db = std::make_unique<TestDatabase>(*dm);
    db->exec(u"create table notes (id serial primary key, body text not null, amount numeric(15,4), day date)"_qs);
}

void TestConnection::cleanup()
{
    db.reset();
    dm.reset();
}

int TestConnection::count(const QString& table)
{
    return db->scalar(u"select count(*) from "_qs + table).toInt();
}

void TestConnection::typedTextRoundTrip_data()
{
    QTest::addColumn<QString>("typed");
    QTest::newRow("apostrophe") << u"ООО \"Ромашка\" и O'Brien's"_qs;
    QTest::newRow("statement injection") << u"x'); drop table notes; --"_qs;
    QTest::newRow("backslash") << u"C:\\temp\\' \\"_qs;
    QTest::newRow("odbc escapes and markers") << u"{fn now()} ? :name {d '2024-01-01'}"_qs;
    QTest::newRow("semicolons and lines") << u"a;b\nc\td"_qs;
    QTest::newRow("a long text") << QString(20000, u'я');
}

void TestConnection::typedTextRoundTrip()
{
    QFETCH(QString, typed);
    dm->command.setBound(sql::insertRow(u"notes"_qs, {{u"body"_qs, typed}}));
    dm->command.execute();

    Dataset ds(dm->connection, u"notes"_qs, u"select body from notes where body = :typed"_qs);
    ds.setParam(u"typed"_qs, typed);
    ds.open();
    QCOMPARE(ds.rowCount(), 1);
    QCOMPARE(ds.text(u"body"_qs), typed);
    QCOMPARE(count(u"notes"_qs), 1);
}

void TestConnection::builtRowsKeepEveryValue_data()
{
    QTest::addColumn<QVariant>("amount");
    QTest::addColumn<QVariant>("day");
    QTest::addColumn<QString>("stored");   // amount | day, as the server holds them
    QTest::newRow("nothing") << QVariant() << QVariant() << "-|-";
    QTest::newRow("a negative of four places") << QVariant::fromValue(*Decimal::parse(u"-12.3456"))
                                               << QVariant(QDate(2024, 2, 29)) << "-12.3456|2024-02-29";
    QTest::newRow("a whole number") << QVariant(42) << QVariant(QDate(1999, 12, 31)) << "42.0000|1999-12-31";
}

void TestConnection::builtRowsKeepEveryValue()
{
    QFETCH(QVariant, amount);
    QFETCH(QVariant, day);
    QFETCH(QString, stored);
    const QString read = u"select coalesce(amount::text, '-') || '|' || coalesce(day::text, '-') from notes"_qs;
    dm->connection.exec(sql::insertRow(u"notes"_qs, {{u"body"_qs, u"it's"_qs}, {u"amount"_qs, amount}, {u"day"_qs, day}}));
    QCOMPARE(db->scalar(read).toString(), stored);
    // The same values written over another row's.
    db->exec(u"delete from notes; insert into notes (id, body, amount, day) values (7, 'x', 1, current_date)"_qs);
    dm->connection.exec(sql::updateRow(u"notes"_qs, {{u"amount"_qs, amount}, {u"day"_qs, day}}, 7));
    QCOMPARE(db->scalar(read).toString(), stored);
    QCOMPARE(db->scalar(u"select body from notes"_qs).toString(), u"x"_qs);
}

void TestConnection::failedStatementRollsBackTheWholeOperation()
{
    try {
        dm->atomically([&] {
            dm->command.setText(u"insert into notes(body, amount) values('first', 1.5)"_qs);
            dm->command.execute();
            dm->command.setText(u"insert into notes(body) values(null)"_qs);   // refused: body is required
            dm->command.execute();
        });
        QFAIL("the failing statement did not throw");
    } catch (const DbError& e) {
        QVERIFY2(e.message().contains(u"null value"_qs), qPrintable(e.message()));
    }
    QCOMPARE(count(u"notes"_qs), 0);
    QVERIFY(!dm->connection.inTransaction());

    // The connection is usable again, and a whole operation is kept.
    dm->atomically([&] {
        dm->command.setText(u"insert into notes(body, amount) values('kept', 29486.6910)"_qs);
        dm->command.execute();
    });
    QCOMPARE(db->scalar(u"select amount::text from notes"_qs).toString(), u"29486.6910"_qs);
}

void TestConnection::innerTransactionJoinsOuter()
{
    auto addNote = [&](const QString& body) {
        dm->atomically([&] {
            dm->command.setText(u"insert into notes(body) values(:body)"_qs, {{u"body"_qs, body}});
            dm->command.execute();
        });
    };
    QVERIFY_THROWS_EXCEPTION(std::runtime_error, dm->atomically([&] {
        addNote(u"inner, committed by itself"_qs);
        throw std::runtime_error("the outer operation gives up");
    }));
    QCOMPARE(count(u"notes"_qs), 0);

    // An inner failure that the outer operation swallows still undoes everything.
    QVERIFY_THROWS_EXCEPTION(DbError, dm->atomically([&] {
        addNote(u"outer"_qs);
        try {
            dm->atomically([&] {
                addNote(u"inner"_qs);
                throw std::runtime_error("inner gives up");
            });
        } catch (const std::runtime_error&) {
        }
    }));
    QCOMPARE(count(u"notes"_qs), 0);
}

void TestConnection::committedWorkIsSeenByAnotherWorkstation()
{
    Connection other(u"other_workstation"_qs);
    other.open(db->connectionString());
    {
        Transaction tx(dm->connection);
        dm->command.setText(u"insert into notes(body) values('pending')"_qs);
        dm->command.execute();
        QSqlQuery q = other.exec(u"select count(*) from notes"_qs);
        QVERIFY(q.next());
        QCOMPARE(q.value(0).toInt(), 0);
        tx.commit();
    }
    QSqlQuery q = other.exec(u"select count(*) from notes"_qs);
    QVERIFY(q.next());
    QCOMPARE(q.value(0).toInt(), 1);
}

void TestConnection::refusedLoginGivesTheServersMessage()
{
    Connection stranger(u"stranger"_qs);
    QString wrong = db->connectionString();
    wrong.replace(u"PWD=erp_tester"_qs, u"PWD=wrong"_qs);
    try {
        stranger.open(wrong);
        QFAIL("a wrong password was accepted");
    } catch (const DbError& e) {
        QCOMPARE(e.message(), u"Неверное имя пользователя или пароль."_qs);
        QVERIFY2(e.details().contains(u"password authentication failed"_qs), qPrintable(e.details()));
    }
    QVERIFY(!stranger.isOpen());
}

void TestConnection::connectionStringValuesCannotAddOptions()
{
    QCOMPARE(odbc::value(u"plain"_qs), u"plain"_qs);
    QCOMPARE(odbc::value(u"p@ss;w=1"_qs), u"{p@ss;w=1}"_qs);
    QCOMPARE(odbc::value(u"a}b"_qs), u"{a}}b}"_qs);
    const QString built = odbc::driverConnectionString(u"srv"_qs, u"db"_qs, u"ivanov"_qs, u"x;DATABASE=other}"_qs);
    QVERIFY(built.contains(u";UID=ivanov;PWD={x;DATABASE=other}}};"_qs));
    // Read back as written.
    const auto options = odbc::options(built);
    QCOMPARE(options.value(u"PWD"_qs), u"x;DATABASE=other}"_qs);
    QCOMPARE(options.value(u"DATABASE"_qs), u"db"_qs);
    QCOMPARE(options.value(u"SERVER"_qs), u"srv"_qs);
}

// Statements in one text run whole or not at all; a ";" inside a literal, a
// quoted name, a comment or a function's body does not make a batch.
void TestConnection::batchRunsWholeOrNotAtAll()
{
    QVERIFY(sql::isBatch(u"set a = 1; select 2"_qs));
    for (const QString& single : {u"select 'a;b'"_qs, u"select 1; "_qs, u"select 1 -- ; select 2\n"_qs,
                                  u"select 1 /* ; */ + 2"_qs, u"select \"x;y\" from t"_qs,
                                  u"do $f$ begin perform 1; end $f$"_qs, u"do $$ begin perform 1; end $$"_qs})
        QVERIFY2(!sql::isBatch(single), qPrintable(single));

    QVERIFY_THROWS_EXCEPTION(DbError, dm->connection.exec(u"insert into notes(body) values('first'); "
                                                          "insert into notes(body) values(null)"_qs));
    QCOMPARE(count(u"notes"_qs), 0);
    dm->connection.exec(u"insert into notes(body) values('a;b'); insert into notes(body) values('c')"_qs);
    QCOMPARE(count(u"notes"_qs), 2);
}

// A workstation may name its database by a libpq service instead of a data source.
void TestConnection::opensThroughALibpqService()
{
    const auto own = odbc::options(db->connectionString());
    QTemporaryDir dir;
    QFile services(dir.filePath(u"pg_service.conf"_qs));
    QVERIFY(services.open(QIODevice::WriteOnly));
    services.write(u"[vz_workshop]\nhost=%1\nport=%2\ndbname=%3\nuser=%4\npassword=%5\n"_qs
                       .arg(own.value(u"SERVER"_qs), own.value(u"PORT"_qs), own.value(u"DATABASE"_qs),
                            own.value(u"UID"_qs), own.value(u"PWD"_qs))
                       .toUtf8());
    services.close();
    qputenv("PGSERVICEFILE", services.fileName().toLocal8Bit());
    Connection workshop(u"workshop"_qs);
    workshop.open(odbc::dataSourceConnectionString(u"service=vz_workshop"_qs));
    qunsetenv("PGSERVICEFILE");
    QCOMPARE(firstValue(workshop.exec(u"select current_database()"_qs)).toString(), db->name());
    QVERIFY_THROWS_EXCEPTION(DbError, workshop.open(u"SERVICE=a b"_qs));
}

// "Today" is the firm's: the session keeps the time zone set for its database.
void TestConnection::sessionKeepsTheFirmsTimeZone()
{
    db->execAsOwner(u"alter database %1 set timezone = 'Asia/Vladivostok'"_qs.arg(db->name()));
    dm->connection.open(db->connectionString());
    QCOMPARE(firstValue(dm->connection.exec(u"show timezone"_qs)).toString(), u"Asia/Vladivostok"_qs);
}

QTEST_GUILESS_MAIN(TestConnection)
#include "tst_connection.moc"
