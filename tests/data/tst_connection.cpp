// The connection: typed text reaching SQL, and operations that are all or nothing.

#include "Connection.h"
#include "ConnectionStrings.h"
#include "DataModule.h"
#include "Dataset.h"
#include "Errors.h"
#include "RoundTripCounter.h"
#include "SqlText.h"
#include "TestDatabase.h"

#include <QDeadlineTimer>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include <chrono>
#include <memory>
#include <thread>

// Each test starts from a fresh DataModule and test database made by init and dropped by cleanup,
// so a table's rows never carry over between tests.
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
    void failuresReadAlikeInEitherLanguage_data();
    void failuresReadAlikeInEitherLanguage();
    void aServerAwayIsSaidUntilItIsBack();
    void anOperationCutOffIsNotFinishedOnANewConnection();
    void connectionStringValuesCannotAddOptions();
    void batchRunsWholeOrNotAtAll();
    void opensThroughALibpqService();
    void aListOfServersReachesTheOneThatAnswers();
    void sessionKeepsTheFirmsTimeZone();

private:
    int count(const QString& table);
    // The server's language for connections opened from now on.
    void serverSpeaks(const QString& locale);

    std::unique_ptr<DataModule> dm;
    // Built from *dm, so it must be dropped before dm, the order cleanup keeps.
    std::unique_ptr<TestDatabase> db;
};

void TestConnection::init()
{
    dm = std::make_unique<DataModule>();
    db = std::make_unique<TestDatabase>(*dm);
    // body is "not null" so that inserting a null gives a known failure. amount has scale 4, so
    // whole numbers are read back with four places.
    db->exec(u"create table notes (id serial primary key, body text not null, amount numeric(15,4), day date)"_qs);
}

void TestConnection::cleanup()
{
    db.reset();
    dm.reset();
}

int TestConnection::count(const QString& table)
{
    // The table name is joined into the text, so only the literal names written in this file are
    // passed.
    return db->scalar(u"select count(*) from "_qs + table).toInt();
}

void TestConnection::typedTextRoundTrip_data()
{
    // The rows hold quotes, a statement-ending injection, backslashes, ODBC brace escapes and
    // parameter markers, separators, and a 20000-character text.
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
    // The value goes in as a bound parameter. It is found again by equality with the same text,
    // and the count of exactly one row shows that nothing in it ran as a second statement or
    // dropped the table.
    dm->connection.write(u"insert into notes (body) values (:body)"_qs, {{u"body"_qs, typed}});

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
    // "-" stands for a null, because the read below turns nulls into "-".
    QTest::addColumn<QString>("stored");   // amount | day, as the server holds them
    QTest::newRow("nothing") << QVariant() << QVariant() << "-|-";
    QTest::newRow("a negative of four places")
        << QVariant::fromValue(*Decimal::parse(u"-12.3456")) << QVariant(QDate(2024, 2, 29)) << "-12.3456|2024-02-29";
    // 42 is held as numeric(15,4), so the server gives back "42.0000".
    QTest::newRow("a whole number") << QVariant(42) << QVariant(QDate(1999, 12, 31)) << "42.0000|1999-12-31";
}

void TestConnection::builtRowsKeepEveryValue()
{
    QFETCH(QVariant, amount);
    QFETCH(QVariant, day);
    QFETCH(QString, stored);
    const QString read = u"select coalesce(amount::text, '-') || '|' || coalesce(day::text, '-') from notes"_qs;
    dm->connection.write(u"insert into notes (body, amount, day) values (:body, :amount, :day)"_qs,
                         {{u"body"_qs, u"it's"_qs}, {u"amount"_qs, amount}, {u"day"_qs, day}});
    QCOMPARE(db->scalar(read).toString(), stored);
    // The same values written over another row's.
    db->exec(u"delete from notes; insert into notes (id, body, amount, day) values (7, 'x', 1, current_date)"_qs);
    dm->connection.write(u"update notes set amount = :amount, day = :day where id = 7"_qs,
                         {{u"amount"_qs, amount}, {u"day"_qs, day}});
    QCOMPARE(db->scalar(read).toString(), stored);
    QCOMPARE(db->scalar(u"select body from notes"_qs).toString(), u"x"_qs);
}

void TestConnection::failedStatementRollsBackTheWholeOperation()
{
    try {
        // The second insert violates "not null" and throws SQLSTATE 23502. The whole block is
        // undone, so the first row is gone too and no transaction is left open.
        dm->atomically([&] {
            dm->connection.write(u"insert into notes(body, amount) values('first', 1.5)"_qs);
            dm->connection.write(u"insert into notes(body) values(null)"_qs);   // refused: body is required
        });
        QFAIL("the failing statement did not throw");
    } catch (const DbError& e) {
        QCOMPARE(e.code(), u"23502"_qs);
        // The person sees a fixed Russian message chosen by the code, not the server's own text.
        QCOMPARE(e.message(), u"Все поля должны быть заполнены!"_qs);
    }
    QCOMPARE(count(u"notes"_qs), 0);
    QVERIFY(!dm->connection.inTransaction());

    // The connection is usable again, and a whole operation is kept.
    dm->atomically([&] { dm->connection.write(u"insert into notes(body, amount) values('kept', 29486.6910)"_qs); });
    QCOMPARE(db->scalar(u"select amount::text from notes"_qs).toString(), u"29486.6910"_qs);
}

void TestConnection::innerTransactionJoinsOuter()
{
    // addNote opens its own atomically block. Called inside an outer one it joins that transaction
    // rather than committing, so the outer throw undoes the inner row as well.
    auto addNote = [&](const QString& body) {
        dm->atomically([&] {
            dm->connection.write(u"insert into notes(body) values(:body)"_qs, {{u"body"_qs, body}});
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
    // A second connection is a separate session, so rows that are not yet committed stay hidden
    // from it.
    Connection other(u"other_workstation"_qs);
    other.open(db->connectionString());
    {
        Transaction tx(dm->connection);
        dm->connection.write(u"insert into notes(body) values('pending')"_qs);
        Rows q = other.read(u"select count(*) from notes"_qs);
        QVERIFY(q.next());
        // The insert above is still inside the open transaction, so the other session counts 0.
        QCOMPARE(q.value(0).toInt(), 0);
        tx.commit();
    }
    Rows q = other.read(u"select count(*) from notes"_qs);
    QVERIFY(q.next());
    QCOMPARE(q.value(0).toInt(), 1);
}

void TestConnection::connectionStringValuesCannotAddOptions()
{
    // A value containing ";" is wrapped in braces, and a "}" inside it is doubled. For example,
    // "a}b" becomes "{a}}b}".
    QCOMPARE(odbc::value(u"plain"_qs), u"plain"_qs);
    QCOMPARE(odbc::value(u"p@ss;w=1"_qs), u"{p@ss;w=1}"_qs);
    QCOMPARE(odbc::value(u"a}b"_qs), u"{a}}b}"_qs);
    const QString built = odbc::driverConnectionString(u"srv"_qs, u"db"_qs, u"ivanov"_qs, u"x;DATABASE=other}"_qs);
    // The password "x;DATABASE=other}" becomes "{x;DATABASE=other}}}", so it cannot add a DATABASE
    // option. Parsing the string back returns the password whole and leaves DATABASE as "db".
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
    // The single statements are a quoted literal, a trailing ";" followed by a blank, a line
    // comment, a block comment, a quoted name, and dollar-quoted bodies both named and unnamed.
    for (const QString& single :
         {u"select 'a;b'"_qs, u"select 1; "_qs, u"select 1 -- ; select 2\n"_qs, u"select 1 /* ; */ + 2"_qs,
          u"select \"x;y\" from t"_qs, u"do $f$ begin perform 1; end $f$"_qs, u"do $$ begin perform 1; end $$"_qs})
        QVERIFY2(!sql::isBatch(single), qPrintable(single));

    // The first insert is not kept when the second fails, so the count stays 0.
    QVERIFY_THROWS_EXCEPTION(DbError, dm->connection.write(u"insert into notes(body) values('first'); "
                                                           "insert into notes(body) values(null)"_qs));
    QCOMPARE(count(u"notes"_qs), 0);
    // The ";" inside 'a;b' does not split that statement, so exactly two rows are added.
    dm->connection.write(u"insert into notes(body) values('a;b'); insert into notes(body) values('c')"_qs);
    QCOMPARE(count(u"notes"_qs), 2);
}

// A workstation naming a primary and its standby: the first named (on a port
// of its own) is away, and the program works with the other, at start and
// after a lost connection.
void TestConnection::aListOfServersReachesTheOneThatAnswers()
{
    const auto own = odbc::options(db->connectionString());
    Connection connection(u"servers"_qs);
    connection.open(odbc::driverConnectionString(u"127.0.0.1:1, "_qs + own.value(u"SERVER"_qs),
                                                 own.value(u"DATABASE"_qs), own.value(u"UID"_qs), own.value(u"PWD"_qs),
                                                 own.value(u"PORT"_qs).toInt()));
    QCOMPARE(firstValue(connection.read(u"select 1 + 1"_qs)).toInt(), 2);
    // The server process id before its session is ended. A different id afterwards proves the read
    // reconnected on its own.
    const int first = connection.serverProcess();
    db->execAsOwner(u"select pg_terminate_backend(%1)"_qs.arg(first));
    QCOMPARE(firstValue(connection.read(u"select 2 + 2"_qs)).toInt(), 4);
    QVERIFY(connection.serverProcess() != first);
}

// A workstation may name its database by a libpq service instead of a data source.
void TestConnection::opensThroughALibpqService()
{
    const auto own = odbc::options(db->connectionString());
    QTemporaryDir dir;
    QFile services(dir.filePath(u"pg_service.conf"_qs));
    QVERIFY(services.open(QIODevice::WriteOnly));
    // The service entry is filled from the test's own host, port, database, user and password.
    services.write(u"[vz_workshop]\nhost=%1\nport=%2\ndbname=%3\nuser=%4\npassword=%5\n"_qs
                       .arg(own.value(u"SERVER"_qs), own.value(u"PORT"_qs), own.value(u"DATABASE"_qs),
                            own.value(u"UID"_qs), own.value(u"PWD"_qs))
                       .toUtf8());
    services.close();
    // PGSERVICEFILE is set only around the open, and the connection stays usable after it is
    // unset.
    qputenv("PGSERVICEFILE", services.fileName().toLocal8Bit());
    Connection workshop(u"workshop"_qs);
    workshop.open(odbc::dataSourceConnectionString(u"service=vz_workshop"_qs));
    qunsetenv("PGSERVICEFILE");
    QCOMPARE(firstValue(workshop.read(u"select current_database()"_qs)).toString(), db->name());
    // An open naming the service "a b" must throw DbError.
    QVERIFY_THROWS_EXCEPTION(DbError, workshop.open(u"SERVICE=a b"_qs));
}

// "Today" is the firm's: the session keeps the time zone set for its database.
void TestConnection::sessionKeepsTheFirmsTimeZone()
{
    db->execAsOwner(u"alter database %1 set timezone = 'Asia/Vladivostok'"_qs.arg(db->name()));
    // A per-database setting applies to sessions opened after it, so the connection is opened
    // again here.
    dm->connection.open(db->connectionString());
    QCOMPARE(firstValue(dm->connection.read(u"show timezone"_qs)).toString(), u"Asia/Vladivostok"_qs);
}

void TestConnection::serverSpeaks(const QString& locale)
{
    // lc_messages is changed server-wide and the configuration reloaded. New sessions pick it up
    // only after the reload.
    db->execAsOwner(u"alter system set lc_messages = '%1'"_qs.arg(locale));
    db->execAsOwner(u"select pg_reload_conf()"_qs);
    // The server reads its settings again a moment later.
    const QDeadlineTimer deadline(10000);
    // Each attempt opens a fresh probe, since the setting reaches new sessions. It polls every 50
    // ms, for up to 10 seconds, until the probe reports the wanted locale.
    for (;;) {
        Connection probe(u"probe"_qs);
        probe.open(db->connectionString());
        if (firstValue(probe.read(u"show lc_messages"_qs)).toString() == locale)
            return;
        QVERIFY2(!deadline.hasExpired(), "the server kept its language");
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
}

// A firm's server may speak Russian: a failure is known by its SQLSTATE (and
// its constraint), never by its words, so each reads the same either way.
void TestConnection::failuresReadAlikeInEitherLanguage_data()
{
    QTest::addColumn<QString>("locale");
    // The server's own text for a division by zero in that language, checked below to prove the
    // locale took effect.
    QTest::addColumn<QString>("divisionByZero");   // proof that the server speaks it
    QTest::newRow("Russian") << u"ru_RU.UTF-8"_qs << u"деление на ноль"_qs;
    QTest::newRow("English") << u"C"_qs << u"division by zero"_qs;
}

void TestConnection::failuresReadAlikeInEitherLanguage()
{
    QFETCH(QString, locale);
    QFETCH(QString, divisionByZero);
    serverSpeaks(locale);
    // The scope guard restores the server's language even when a comparison below ends the test
    // early.
    const auto cleanup = qScopeGuard([&] {
        db->execAsOwner(u"alter system reset lc_messages"_qs);
        db->execAsOwner(u"select pg_reload_conf()"_qs);
    });
    dm->connection.open(db->connectionString());
    // Row 1 is the row locked in the "held by another workstation" case, and person "101" is the
    // number duplicated in the two duplicate cases.
    db->exec(u"insert into notes (id, body) values (1, 'held')"_qs);
    db->exec(u"insert into cmn_contractor.person (s_caption, s_tab_number) values ('Иванов', '101')"_qs);
    Connection other(u"other"_qs);
    other.open(db->connectionString());

    using Kind = DbError::Kind;
    struct Case {
        const char* what;
        std::function<void()> action;
        Kind kind;
        // A null message means only the kind is checked. An empty constraint means the error must
        // name no constraint.
        const char* message;   // the person's words; none: the server's own
        const char* constraint;
    };
    const Case cases[] = {
        {"a wrong password",
         [&] {
             Connection stranger(u"stranger"_qs);
             stranger.open(db->connectionString(u"erp_tester"_qs, u"wrong"_qs));
         },
         Kind::WrongLogin, WrongLogin, ""},
        {"a row held by another workstation",
         [&] {
             Transaction held(other);
             other.write(u"select id from notes where id = 1 for update"_qs);
             // A 200 ms lock timeout makes the blocked update fail quickly with LockTimedOut
             // instead of waiting.
             dm->connection.setLockTimeout(200);
             dm->connection.write(u"update notes set body = 'mine' where id = 1"_qs);
         },
         Kind::LockTimedOut, LockTimedOut, ""},
        {"a write on a connection the server ended",
         [&] {
             // Ending this connection's own server process makes the next write report
             // ConnectionLost.
             db->execAsOwner(u"select pg_terminate_backend(%1)"_qs.arg(dm->connection.serverProcess()));
             dm->connection.write(u"update notes set body = 'lost' where id = 1"_qs);
         },
         Kind::ConnectionLost, ConnectionLost, ""},
        {"a duplicate personnel number written directly",
         [&] { db->exec(u"insert into cmn_contractor.person (s_caption, s_tab_number) values ('Петров', '101')"_qs); },
         Kind::BrokenRule, "Такая запись уже есть.", "person_tab_number"},
        {"a duplicate personnel number through the books",
         [&] {
             dm->connection.call(u"select public.erp_save('cmn_contractor.person', 0, :values::jsonb)"_qs,
                                 {{u"values"_qs, u"{\"s_caption\": \"Петров\", \"s_tab_number\": \"101\"}"_qs}});
         },
         Kind::Refused, "Такой табельный номер уже есть у другого работника.", ""},
        {"a routine of the books refusing",
         [&] { dm->connection.call(u"select public.erp_delete('adm_role.roles', 999)"_qs); }, Kind::Refused, nullptr,
         ""},
        {"a statement the server cannot do", [&] { dm->connection.read(u"select 1 / 0"_qs); }, Kind::Other, nullptr,
         ""},
    };
    // Every case must throw DbError; if it does not, QFAIL stops the test. The failure text pairs
    // the case with the message it got.
    for (const Case& c : cases) {
        try {
            c.action();
            QFAIL(c.what);
        } catch (const DbError& e) {
            QVERIFY2(e.kind() == c.kind, qPrintable(QString::fromUtf8(c.what) + u": "_qs + e.message()));
            if (c.message)
                QCOMPARE(e.message(), QString::fromUtf8(c.message));
            QCOMPARE(e.constraint(), QString::fromUtf8(c.constraint));
            // 22012 is the SQLSTATE for division by zero. For it the server's own words are kept,
            // so they must be in the locale set above.
            if (e.code() == u"22012")
                QVERIFY2(e.message().contains(divisionByZero), qPrintable(e.message()));
        }
    }
    // The workstation reads again at once after the lost connection.
    QCOMPARE(firstValue(dm->connection.read(u"select body from notes where id = 1"_qs)).toString(), u"held"_qs);
}

// A server restarted while an action waits on a row another workstation
// holds: the action says the connection was lost; while the server is away,
// every action says so; the first one after it is back works.
void TestConnection::aServerAwayIsSaidUntilItIsBack()
{
    // The relay sits between the workstation and the server named by PGHOST and PGPORT.
    // setServerDown on it stands in for the server going away and coming back.
    RoundTripCounter relay(qEnvironmentVariable("PGHOST").toStdString(), qEnvironmentVariableIntValue("PGPORT"));
    Connection workstation(u"workstation"_qs);
    workstation.open(
        odbc::driverConnectionString(u"127.0.0.1"_qs, db->name(), u"erp_tester"_qs, u"erp_tester"_qs, relay.port()));
    db->exec(u"insert into notes (id, body) values (1, 'held')"_qs);
    Connection other(u"other"_qs);
    other.open(db->connectionString());
    // The other workstation holds row 1, so the workstation's update blocks until something ends
    // it.
    Transaction held(other);
    other.write(u"select id from notes where id = 1 for update"_qs);

    // After 300 ms, while the update is still waiting, the server is made unreachable.
    std::thread restart([&] {
        std::this_thread::sleep_for(std::chrono::milliseconds(300));
        relay.setServerDown(true);
    });
    // Gives "done" when the action succeeds, or the DbError's message when it fails.
    const auto outcome = [&](const std::function<void()>& action) {
        try {
            action();
            return u"done"_qs;
        } catch (const DbError& e) {
            return e.message();
        }
    };
    const auto write = [&] { workstation.write(u"update notes set body = 'mine' where id = 1"_qs); };
    const auto read = [&] { workstation.read(u"select count(*) from notes"_qs); };
    QCOMPARE(outcome(write), QString::fromUtf8(ConnectionLost));
    restart.join();
    // While the server is unreachable, reads, writes and even starting a transaction all report
    // ConnectionDown. The connection still counts as open.
    QCOMPARE(outcome(read), QString::fromUtf8(ConnectionDown));
    QCOMPARE(outcome(write), QString::fromUtf8(ConnectionDown));
    QCOMPARE(outcome([&] { Transaction tx(workstation); }), QString::fromUtf8(ConnectionDown));
    QVERIFY(workstation.isOpen());

    // Once the server is back, the first read succeeds. Committing the held lock then lets the
    // update through.
    relay.setServerDown(false);
    QCOMPARE(outcome(read), u"done"_qs);
    held.commit();
    QCOMPARE(outcome(write), u"done"_qs);
    QCOMPARE(db->scalar(u"select body from notes"_qs).toString(), u"mine"_qs);
    // The session on the new connection is set up as the first one was.
    QCOMPARE(firstValue(workstation.read(u"show lock_timeout"_qs)).toString(), u"5s"_qs);
}

// What an operation wrote before its connection was lost is gone with it: the
// rest must not run on a new connection and commit half.
void TestConnection::anOperationCutOffIsNotFinishedOnANewConnection()
{
    {
        // The server process is ended halfway through the transaction. The second write reports
        // ConnectionLostInOperation instead of reconnecting, and the third write and the commit
        // also throw, so nothing is committed.
        Transaction tx(dm->connection);
        dm->connection.write(u"insert into notes (body) values ('first')"_qs);
        db->execAsOwner(u"select pg_terminate_backend(%1)"_qs.arg(dm->connection.serverProcess()));
        try {
            dm->connection.write(u"insert into notes (body) values ('second')"_qs);
            QFAIL("the second write ran");
        } catch (const DbError& e) {
            QCOMPARE(e.message(), QString::fromUtf8(ConnectionLostInOperation));
        }
        QVERIFY_THROWS_EXCEPTION(DbError, dm->connection.write(u"insert into notes (body) values ('third')"_qs));
        QVERIFY_THROWS_EXCEPTION(DbError, tx.commit());
    }
    QCOMPARE(count(u"notes"_qs), 0);
    // The next operation runs whole on a new connection.
    dm->atomically([&] { dm->connection.write(u"insert into notes (body) values ('again')"_qs); });
    QCOMPARE(count(u"notes"_qs), 1);
}

// The tests run without a GUI application object.
QTEST_GUILESS_MAIN(TestConnection)
#include "tst_connection.moc"
