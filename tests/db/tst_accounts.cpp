// What the database itself allows each account, and the faults that two
// workstations, a held lock or a lost connection used to cause.  The demo
// logins: director (everything, an administrator), sklad (no reference books),
// master (the journal for viewing only), tabel (the journal locked), and the
// start-up login every workstation stores.

#include "DataModule6.h"
#include "Errors.h"
#include "Orders.h"
#include "Recording.h"
#include "TestDatabase.h"
#include "Workstations.h"

#include <QElapsedTimer>
#include <QTest>

#include <memory>

class TestAccounts : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup();

    void serverRefuses_data();
    void serverRefuses();
    void serverAllows_data();
    void serverAllows();
    void twoWorkstationsRecordForOneWorkerAndDay();
    void negativeNumbersStayOneValue();
    void aHeldRowMakesTheOperationGiveUp();
    void aLostConnectionIsOpenedAgain();

private:
    // Runs `statement` as `login` in a transaction that is rolled back; the outcome.
    QString as(const QString& login, const QString& statement);

    std::unique_ptr<TDataModule6> dm;
    std::unique_ptr<TestDatabase> db;
};

void TestAccounts::init()
{
    dm = std::make_unique<TDataModule6>();
    db = std::make_unique<TestDatabase>(*dm, TestDatabase::Content::Demo);
}

void TestAccounts::cleanup()
{
    db.reset();
    dm.reset();
}

QString TestAccounts::as(const QString& login, const QString& statement)
{
    Connection connection(u"as_"_qs + login);
    connection.open(db->connectionString(login, login == u"erp_startup"_qs ? u"erp_startup"_qs : login));
    return outcome([&] {
        Transaction tx(connection);
        connection.exec(statement);
    });
}

void TestAccounts::serverRefuses_data()
{
    QTest::addColumn<QString>("login");
    QTest::addColumn<QString>("statement");
    QTest::addColumn<QString>("message");   // part of it
    const QString journal = u"не может изменять табель"_qs, reference = u"не может изменять справочники"_qs;
    QTest::newRow("master records work") << "master"
                                         << "insert into accounts_dep.smena (w_id, i_id, o_id, kol_vo, data, smena, "
                                            "time, ok) values (3, 7, 1, 1, current_date, 1, 1, 'no')"
                                         << journal;
    QTest::newRow("master changes hours") << "master" << "update accounts_dep.smena set time = 1" << journal;
    QTest::newRow("master deletes records") << "master" << "delete from accounts_dep.smena" << journal;
    QTest::newRow("master writes the time sheet") << "master" << "update accounts_dep.h_tabel set d1 = 24" << journal;
    QTest::newRow("tabel adds to a brigade") << "tabel"
                                             << "insert into accounts_dep.person_temp (id_smena, id_person) values (1, 4)"
                                             << journal;
    QTest::newRow("sklad renames a department") << "sklad" << "update cmn_department.department set s_caption = 'x'"
                                                << reference;
    QTest::newRow("sklad adds a counterparty") << "sklad"
                                               << "insert into cmn_contractor.jur_person (s_caption) values ('x')"
                                               << reference;
    QTest::newRow("sklad changes an item's mass") << "sklad"
                                                  << "update cmn_inventory_items.inventory_items set massa = 3 where id = 7"
                                                  << reference;
    QTest::newRow("sklad truncates a reference book") << "sklad" << "truncate cmn_department.department cascade"
                                                      << "Недостаточно прав";
    QTest::newRow("master clears a schema") << "master" << "select truncate_tables('mnf_app')"
                                            << "только администратор";
    QTest::newRow("anyone writes an account") << "director"
                                              << "update adm_user.users set s_caption = 'x' where s_name = 'master'"
                                              << "Недостаточно прав";
    QTest::newRow("start-up login stamps the future") << "erp_startup" << "select ver_stamp(20991231, 0)"
                                                       << "из будущего";
    QTest::newRow("start-up login writes the version") << "erp_startup" << "update ver set d = 20991231"
                                                        << "Недостаточно прав";
    QTest::newRow("start-up login reads orders") << "erp_startup" << "select * from mnf_app.app_doc"
                                                  << "Недостаточно прав";
}

void TestAccounts::serverRefuses()
{
    QFETCH(QString, login);
    QFETCH(QString, statement);
    QFETCH(QString, message);
    const QString result = as(login, statement);
    QVERIFY2(result.contains(message), qPrintable(result));
}

void TestAccounts::serverAllows_data()
{
    QTest::addColumn<QString>("login");
    QTest::addColumn<QString>("statement");
    QTest::newRow("director records work") << "director" << "update accounts_dep.smena set time = 1";
    QTest::newRow("director changes the reference books") << "director"
                                                           << "update cmn_department.department set s_caption = 'x'";
    QTest::newRow("director clears a schema") << "director" << "select truncate_tables('stk_purchase')";
    QTest::newRow("sklad re-prices an item on a receipt") << "sklad"
                                                          << "update cmn_inventory_items.inventory_items set "
                                                             "cost_price = 99 where id = 7";
    QTest::newRow("sklad settles work records in finished goods") << "sklad"
                                                                  << "update accounts_dep.smena set ok = 'ok'";
    QTest::newRow("tabel works with orders") << "tabel"
                                             << "insert into mnf_app.app_doc (id_jur_person, id_person) values (1, 10)";
    QTest::newRow("master changes the reference books") << "master" << "update cmn_msm.msm set n_round = 1";
    QTest::newRow("start-up login reads accounts") << "erp_startup" << "select * from adm_user.users";
    QTest::newRow("start-up login moves the stamp") << "erp_startup" << "select ver_stamp(20250101, 1)";
}

void TestAccounts::serverAllows()
{
    QFETCH(QString, login);
    QFETCH(QString, statement);
    QCOMPARE(as(login, statement), u"done"_qs);
}

void TestAccounts::twoWorkstationsRecordForOneWorkerAndDay()
{
    // Worker 3, today, shift 2: 5 hours on row 1 here, 3 hours on row 4 there, at once.
    const QDate today = QDate::currentDate();
    NewWorkRecord here{.worker = 3, .item = 7, .operation = 1, .process = 1, .order = 1, .orderRow = 1, .price = 12,
                       .quantity = 1, .rejects = 0, .hours = 5, .date = today, .shift = 2};
    NewWorkRecord there{.worker = 3, .item = 7, .operation = 2, .process = 1, .order = 3, .orderRow = 4, .price = 8,
                        .quantity = 1, .rejects = 0, .hours = 3, .date = today, .shift = 2};
    const QString other = whileHeld(*dm, *db, [&] { recordWork(*dm, here); },
                                    [&](TDataModule6& second) { recordWork(second, there); });
    QCOMPARE(other, u"done"_qs);
    QCOMPARE(db->scalar(u"select d%1 from accounts_dep.h_tabel where w_id = 3 and smena = 2 and month = %2 and year = %3"_qs
                            .arg(today.day())
                            .arg(today.month())
                            .arg(today.year()))
                 .toInt(),
             8);
}

void TestAccounts::negativeNumbersStayOneValue()
{
    // A negative amount after a minus is one value, not the start of a comment.
    QSqlQuery q = dm->ADO_DB.exec(u"select 5 - :v, 2 * :v -- :v"_qs, {{u"v"_qs, QVariant::fromValue(*Decimal::parse(u"-1.8"))}});
    QVERIFY(q.next());
    QCOMPARE(q.value(0).toString(), u"6.8"_qs);
    QCOMPARE(q.value(1).toString(), u"-3.6"_qs);
    // And a negative mass cannot be stored to be taken out of stock.
    QVERIFY_THROWS_EXCEPTION(DbError, db->exec(u"update cmn_inventory_items.inventory_items set massa = -1.8 where id = 7"_qs));
    QVERIFY_THROWS_EXCEPTION(DbError, db->exec(u"update stk_stocks.stock set reserve = reserve - 1000 where id = 1"_qs));
    // Nor a separator that is neither "," nor ".", even by the database's owner.
    QVERIFY_THROWS_EXCEPTION(DbError, db->execAsOwner(u"update ver set delim = '1'"_qs));
}

void TestAccounts::aHeldRowMakesTheOperationGiveUp()
{
    // Another workstation holds row 3 and does not let go.
    Connection other(u"other"_qs);
    other.open(db->connectionString());
    Transaction held(other);
    other.exec(u"select id from mnf_app.app_spec where id = 3 for update"_qs);

    dm->ADO_DB.setLockTimeout(1000);
    QElapsedTimer waited;
    waited.start();
    QCOMPARE(outcome([&] { takeIntoWork(*dm, 3); }), QString::fromUtf8(LockTimedOut));
    QVERIFY(waited.elapsed() < 4000);
    QCOMPARE(db->scalar(u"select count(*) from stk_stocks.spec_out where id_app_spec = 3"_qs).toInt(), 0);
    QVERIFY(!dm->ADO_DB.inTransaction());
}

void TestAccounts::aLostConnectionIsOpenedAgain()
{
    const auto dropConnections = [&] {
        db->execAsOwner(u"select pg_terminate_backend(pid) from pg_stat_activity where datname = current_database() "
                        "and pid <> pg_backend_pid()"_qs);
    };
    dropConnections();
    // Reading just works again.
    Dataset orders(dm->ADO_DB, u"orders"_qs, u"select id from mnf_app.app_doc order by id"_qs);
    orders.open();
    QCOMPARE(orders.rowCount(), 3);

    // A write is not repeated behind the person's back: one clear message, then it works.
    dropConnections();
    QCOMPARE(outcome([&] { startOrderToStock(*dm, 9, 2); }), QString::fromUtf8(ConnectionRestored));
    QCOMPARE(outcome([&] { startOrderToStock(*dm, 9, 2); }), u"done"_qs);
    // Nor is a routine of the books, whose reply may have been lost after it wrote.
    dropConnections();
    QCOMPARE(outcome([&] { takeIntoWork(*dm, 3); }), QString::fromUtf8(ConnectionRestored));
    QCOMPARE(outcome([&] { takeIntoWork(*dm, 3); }), u"done"_qs);
    QCOMPARE(db->scalar(u"select count(*) from mnf_app.app_doc"_qs).toInt(), 4);
}

QTEST_GUILESS_MAIN(TestAccounts)
#include "tst_accounts.moc"
