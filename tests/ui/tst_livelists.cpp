// Lists that follow other workstations: what another connection writes
// appears on an open list within a second, keeping the current row; a burst
// refreshes it a handful of times; the workstation's own write, a hidden list,
// a lost connection, a write committed after later ones, the end of the
// workstation that relays and a relay far behind behave as a person expects;
// rows said by their ids are read by themselves.  The positions' list is
// the example.

#include "ChangeFollower.h"
#include "ChangeListener.h"
#include "Connection.h"
#include "DataModule.h"
#include "Dataset.h"
#include "PositionEditor.h"
#include "PositionsScreen.h"
#include "RowWrites.h"
#include "ScriptedInteraction.h"
#include "TestDatabase.h"

#include <QLabel>
#include <QSignalSpy>
#include <QTest>

#include <memory>

class TestLiveLists : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup();

    void anotherWorkstationsWriteAppears();
    void aBurstRefreshesAHandfulOfTimes();
    void theWorkstationsOwnWriteIsShownAlready();
    void aHiddenListCatchesUpWhenShown();
    void aLostConnectionCatchesUp();
    void aWriteCommittedLateIsStillSaid();
    void whenTheRelayEndsAnotherTakesOver();
    void rowsSaidByTheirIdsAreReadByThemselves();
    void aRelayFarBehindHasTheListsReadAfresh();

private:
    QStringList names() const;
    long long idOf(const QString& name) const;
    void rename(long long id, const QString& name) const;   // on the second workstation
    // Lets the event loop run for `ms`.
    static void wait(int ms) { QTest::qWait(ms); }

    std::unique_ptr<DataModule> dm;
    std::unique_ptr<TestDatabase> db;
    std::unique_ptr<DataModule> other;
    ScriptedInteraction person;
    std::unique_ptr<PositionEditor> editor;
    std::unique_ptr<PositionsScreen> list;
};

void TestLiveLists::init()
{
    dm = std::make_unique<DataModule>();
    db = std::make_unique<TestDatabase>(*dm, TestDatabase::Content::Demo);
    other = std::make_unique<DataModule>();
    other->connection.open(db->connectionString());
    editor = std::make_unique<PositionEditor>(*dm, person);
    list = std::make_unique<PositionsScreen>(*dm, person, *editor);
    list->dataset().open();
    list->show();
}

void TestLiveLists::cleanup()
{
    list.reset();
    editor.reset();
    other.reset();
    db.reset();
    dm.reset();
}

QStringList TestLiveLists::names() const
{
    QStringList all;
    for (int row = 0; row < list->dataset().rowCount(); ++row)
        all << list->dataset().text(row, list->dataset().columnIndex(u"s_caption"_qs)).trimmed();
    return all;
}

long long TestLiveLists::idOf(const QString& name) const
{
    return db->scalar(u"select id from hrms_staffpos.staffpos where s_caption = '%1'"_qs.arg(name)).toLongLong();
}

void TestLiveLists::rename(long long id, const QString& name) const
{
    saveRow(other->connection, u"hrms_staffpos.staffpos"_qs, id, {{u"s_caption"_qs, name}});
}

void TestLiveLists::anotherWorkstationsWriteAppears()
{
    QVERIFY(list->dataset().locate(u"s_caption"_qs, u"Слесарь"_qs));
    const long long current = list->dataset().integer(u"id"_qs);
    const QString renamed = names().first() == u"Слесарь"_qs ? names().last() : names().first();
    rename(idOf(renamed), u"Токарь-универсал"_qs);
    QTRY_VERIFY_WITH_TIMEOUT(names().contains(u"Токарь-универсал"_qs), 3000);
    QCOMPARE(list->dataset().integer(u"id"_qs), current);   // the person's place kept
    auto* updated = list->findChild<QLabel*>(u"updated"_qs);
    QVERIFY(updated->isVisible());
    QVERIFY2(updated->text().contains(qEnvironmentVariable("VZ_TEST_LOGIN", u"erp_tester"_qs)),
             qPrintable(updated->text()));
}

void TestLiveLists::aBurstRefreshesAHandfulOfTimes()
{
    QSignalSpy resets(&list->dataset(), &Dataset::rowsReset);
    const long long id = idOf(u"Слесарь"_qs);
    QElapsedTimer spent;
    spent.start();
    for (int i = 0; i < 100; ++i) {
        rename(id, u"Слесарь %1"_qs.arg(i));
        QCoreApplication::processEvents();
    }
    const qint64 burst = spent.elapsed();
    wait(1500);
    QVERIFY(names().contains(u"Слесарь 99"_qs));
    // A reopen resets the rows twice (closed, opened); at most one a second.
    QVERIFY2(resets.count() / 2 <= burst / 1000 + 2, qPrintable(QString::number(resets.count())));
}

void TestLiveLists::theWorkstationsOwnWriteIsShownAlready()
{
    QSignalSpy resets(&list->dataset(), &Dataset::rowsReset);
    saveRow(dm->connection, u"hrms_staffpos.staffpos"_qs, idOf(u"Слесарь"_qs), {{u"s_caption"_qs, u"Слесарь 6 р."_qs}});
    wait(1500);
    QCOMPARE(resets.count(), 0);
}

void TestLiveLists::aHiddenListCatchesUpWhenShown()
{
    list->hide();
    QSignalSpy resets(&list->dataset(), &Dataset::rowsReset);
    rename(idOf(u"Слесарь"_qs), u"Слесарь-ремонтник"_qs);
    wait(1500);
    QCOMPARE(resets.count(), 0);
    list->show();
    QTRY_VERIFY_WITH_TIMEOUT(names().contains(u"Слесарь-ремонтник"_qs), 2000);
}

// The workstation's connection dies; another workstation writes meanwhile;
// the next thing the workstation reads opens a new connection, which listens
// again, and the open list reads itself once.
void TestLiveLists::aLostConnectionCatchesUp()
{
    const long long pid = db->scalar(u"select pg_backend_pid()"_qs).toLongLong();
    db->execAsOwner(u"select pg_terminate_backend(%1)"_qs.arg(pid));
    rename(idOf(u"Слесарь"_qs), u"Слесарь-наладчик"_qs);
    wait(300);
    QCOMPARE(db->scalar(u"select 1"_qs).toInt(), 1);   // opened anew
    QTRY_VERIFY_WITH_TIMEOUT(names().contains(u"Слесарь-наладчик"_qs), 3000);
}

// A transaction that wrote first and commits last: its change comes after the
// relay has said later ones, and is said all the same.
void TestLiveLists::aWriteCommittedLateIsStillSaid()
{
    DataModule slow;
    slow.connection.open(db->connectionString());
    slow.connection.begin();
    saveRow(slow.connection, u"hrms_staffpos.staffpos"_qs, idOf(u"Слесарь"_qs),
            {{u"s_caption"_qs, u"Слесарь-сборщик"_qs}});
    const QString other = names().first() == u"Слесарь"_qs ? names().last() : names().first();
    rename(idOf(other), u"Кладовщик-учетчик"_qs);
    QTRY_VERIFY_WITH_TIMEOUT(names().contains(u"Кладовщик-учетчик"_qs), 3000);
    wait(500);
    slow.connection.commit();
    QTRY_VERIFY_WITH_TIMEOUT(names().contains(u"Слесарь-сборщик"_qs), 3000);
}

// The first workstation to listen relays what changed; when it ends, a
// workstation that follows too takes the relay over within a few seconds.
void TestLiveLists::whenTheRelayEndsAnotherTakesOver()
{
    DataModule second;
    second.connection.open(db->connectionString());
    PositionEditor secondEditor(second, person);
    PositionsScreen secondList(second, person, secondEditor);
    secondList.dataset().open();
    secondList.show();
    const long long id = idOf(u"Слесарь"_qs);
    list->hide();
    dm->connection.close();   // the relay's workstation ends

    rename(id, u"Слесарь-инструментальщик"_qs);
    QTRY_VERIFY_WITH_TIMEOUT(secondList.dataset().locate(u"s_caption"_qs, u"Слесарь-инструментальщик"_qs), 6000);
}

// A list whose rows are rows of one table reads just the rows said changed,
// at once, while the whole list keeps to its spacing (a minute here); the
// changed row keeps its place; a column it does not show changes nothing.
void TestLiveLists::rowsSaidByTheirIdsAreReadByThemselves()
{
    list->hide();
    Dataset positions(dm->connection, u"positions"_qs,
                      u"select id, s_caption from hrms_staffpos.staffpos order by id"_qs);
    positions.open();
    QWidget screen;
    auto* said = new QLabel(&screen);
    int whole = 0;
    int byId = 0;
    auto* follower = new ChangeFollower(
        screen, dm->connection, [&] { return positions.statement(); },
        [&] {
            ++whole;
            positions.reopen();
        },
        *said, std::chrono::minutes(1));
    follower->readRowsById(u"hrms_staffpos.staffpos"_qs, [&](const std::vector<long long>& ids) {
        ++byId;
        return positions.rereadRows(u"id"_qs, ids);
    });
    screen.show();
    const long long id = idOf(u"Слесарь"_qs);
    QVERIFY(positions.locate(u"id"_qs, id));
    const int row = positions.currentRow();
    for (const QString& name : {u"Слесарь-сборщик"_qs, u"Слесарь-ремонтник"_qs}) {
        rename(id, name);
        QTRY_VERIFY_WITH_TIMEOUT(positions.locate(u"s_caption"_qs, name), 3000);
        QCOMPARE(positions.currentRow(), row);
    }
    QCOMPARE(whole, 0);
    QVERIFY(byId >= 2);

    // A change of a column the list does not show reads nothing.
    follower->readsOnly(u"hrms_staffpos.staffpos"_qs, {u"id"_qs, u"s_caption"_qs});
    const int before = byId;
    saveRow(other->connection, u"hrms_staffpos.staffpos"_qs, id, {{u"s_description"_qs, u"Цех 2"_qs}});
    wait(1500);
    QCOMPARE(byId, before);
    QCOMPARE(whole, 0);
}

// A commit of very many changes (or a long while with no relay) puts the
// relay far behind: it passes over all but the newest 20,000 at once, and
// the lists read afresh, a change among those passed over with them.
void TestLiveLists::aRelayFarBehindHasTheListsReadAfresh()
{
    ChangeListener& changes = dm->connection.changes();
    QSignalSpy resumed(&changes, &ChangeListener::resumed);
    QStringList said;
    connect(&changes, &ChangeListener::changed, this, [&](const Change& change) { said << change.table; });
    db->execAsOwner(
        u"update hrms_staffpos.staffpos set s_caption = 'Слесарь-жестянщик' where id = %1; "
        "insert into adm_history.changes (table_name, row_id, action) "
        "select 'cmn_department.department', g, 'I' from generate_series(1, 20001) g"_qs.arg(idOf(u"Слесарь"_qs)));
    QTRY_VERIFY_WITH_TIMEOUT(names().contains(u"Слесарь-жестянщик"_qs), 3000);
    QCOMPARE(resumed.count(), 1);
    QVERIFY2(!said.contains(u"hrms_staffpos.staffpos"_qs), qPrintable(said.join(u", "_qs)));
    QVERIFY(
        db->scalar(u"select (select max(id) from adm_history.changes) - done from adm_history.relay"_qs).toLongLong()
        <= 20000);
}

QTEST_MAIN(TestLiveLists)
#include "tst_livelists.moc"
