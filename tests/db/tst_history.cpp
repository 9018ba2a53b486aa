// The change history the database keeps: who changed which row, from what to
// what, written with the change or not at all, and beyond every login's reach.

#include "Connection.h"
#include "DataModule.h"
#include "OutsideProgram.h"
#include "TestDatabase.h"
#include "Workstations.h"

#include <QDate>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

class TestHistory : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup();

    void eachChangeLeavesItsRow();
    void theStorekeepersChangesAreHis();
    void everyBookKeepsItsHistory_data();
    void everyBookKeepsItsHistory();
    void codesReadAsWords_data();
    void codesReadAsWords();
    void aChangeRolledBackLeavesNone();
    void archivingMovesOldHistoryToAFile();

private:
    // Runs statements as a demo login (its password is its name), committed.
    void as(const QString& login, const QString& statements);
    // The history of one row: "action login before after" lines, oldest first.
    QStringList historyOf(const QString& table, long long row);

    std::unique_ptr<DataModule> dm;
    std::unique_ptr<TestDatabase> db;
};

void TestHistory::init()
{
    dm = std::make_unique<DataModule>();
    db = std::make_unique<TestDatabase>(*dm, TestDatabase::Content::Demo);
}

void TestHistory::cleanup()
{
    db.reset();
    dm.reset();
}

void TestHistory::as(const QString& login, const QString& statements)
{
    Connection connection(u"as_"_qs + login);
    connection.open(db->connectionString(login, login));
    connection.write(statements);
}

QStringList TestHistory::historyOf(const QString& table, long long row)
{
    return db
        ->scalar(u"select string_agg(concat_ws(' ', action, login, before, after), '|' order by id) from "
                 "adm_history.changes where table_name = '%1' and row_id = %2"_qs.arg(table)
                     .arg(row))
        .toString()
        .split(u'|', Qt::SkipEmptyParts);
}

// A record entered, its hours changed, then its works cleared: three rows,
// each with the director's login; the change keeps only what it changed (the
// hours, and the time of entry the routine moves).
void TestHistory::eachChangeLeavesItsRow()
{
    as(u"director"_qs, u"select accounts_dep.record_work(3, 7, 1, 12.5, 2, 0, current_date, 1, 5, 1, 1, 1)"_qs);
    const long long id = db->scalar(u"select max(id) from accounts_dep.smena"_qs).toLongLong();
    as(u"director"_qs, u"select accounts_dep.change_work_record(%1, 3, 7, 0)"_qs.arg(id));
    as(u"director"_qs, u"select mnf_app.clear_works(1)"_qs);
    const QStringList lines = historyOf(u"accounts_dep.smena"_qs, id);
    QCOMPARE(lines.size(), 3);
    QVERIFY2(lines[0].startsWith(u"I director {"_qs) && lines[0].contains(u"\"kol_vo\": 2"_qs), qPrintable(lines[0]));
    QVERIFY2(lines[1].startsWith(u"U director {\"time\": 5, \"vvod\": "_qs) && lines[1].contains(u"} {\"time\": 7, "_qs)
                 && !lines[1].contains(u"kol_vo"_qs),
             qPrintable(lines[1]));
    QVERIFY2(lines[2].startsWith(u"D director {"_qs) && lines[2].contains(u"\"time\": 7"_qs), qPrintable(lines[2]));
    // Shown as the screens show them: the caption, the number with its comma.
    QCOMPARE(db->scalar(u"select caption || ': ' || was || ' → ' || became from adm_history.changed_fields where "
                        "table_name = 'accounts_dep.smena' and row_id = %1 and action = 'U'"_qs.arg(id))
                 .toString(),
             u"Часы: 5 → 7"_qs);
}

// The storekeeper takes a receipt line into stock and a row into work; the
// history names him, not the session's other users, with the values before
// and after.
void TestHistory::theStorekeepersChangesAreHis()
{
    as(u"sklad"_qs, u"select stk_stocks.accept_receipt_line(6)"_qs);
    as(u"sklad"_qs, u"select mnf_app.take_into_work(3)"_qs);
    // Each row's last change, after the demo data's insert.
    QCOMPARE(historyOf(u"stk_stocks.spec_in"_qs, 6).last(), u"U sklad {\"accept\": false} {\"accept\": true}"_qs);
    QCOMPARE(
        db->scalar(u"select string_agg(distinct login, ' ') from adm_history.changes where table_name = "
                   "'stk_stocks.stock' and id > (select max(id) from adm_history.changes where login <> 'sklad')"_qs)
            .toString(),
        u"sklad"_qs);
    const QString row = historyOf(u"mnf_app.app_spec"_qs, 3).last();
    QVERIFY2(row.startsWith(u"U sklad {"_qs) && row.contains(u"\"state\": 0"_qs), qPrintable(row));
    QCOMPARE(db->scalar(u"select string_agg(caption || ': ' || was || ' → ' || became, '; ') from "
                        "adm_history.changed_fields where table_name = 'stk_stocks.spec_in' and row_id = 6 and "
                        "action = 'U'"_qs)
                 .toString(),
             u"Принято на склад: Нет → Да"_qs);
}

// Every table the program writes keeps its history: the reference books, the
// progress counters, purchase requests, the firm's setting, and the tables a
// clear empties.
void TestHistory::everyBookKeepsItsHistory_data()
{
    QTest::addColumn<QString>("statement");   // run by the director
    QTest::addColumn<QString>("table");
    QTest::addColumn<QString>("action");
    QTest::newRow("department")
        << "select public.erp_save('cmn_department.department', 0, '{\"s_caption\": \"Склад 2\"}')"
        << "cmn_department.department"
        << "I";
    QTest::newRow("position") << "select public.erp_save('hrms_staffpos.staffpos', 3, '{\"s_caption\": \"Токарь\"}')"
                              << "hrms_staffpos.staffpos"
                              << "U";
    QTest::newRow("role") << "select public.erp_save('adm_role.roles', 0, '{\"s_name\": \"r\", \"s_caption\": \"Р\"}')"
                          << "adm_role.roles"
                          << "I";
    QTest::newRow("counterparty")
        << "select public.erp_save('cmn_contractor.jur_person', 0, '{\"s_caption\": \"ООО\"}')"
        << "cmn_contractor.jur_person"
        << "I";
    QTest::newRow("kind of items") << "select public.erp_save('cmn_inventory_items.nomenclature', 0, "
                                      "'{\"s_caption\": \"Вид\"}')"
                                   << "cmn_inventory_items.nomenclature"
                                   << "I";
    QTest::newRow("operation type") << "select public.erp_save('mnf_operation.operation_type', 0, "
                                       "'{\"s_caption\": \"Сварка\"}')"
                                    << "mnf_operation.operation_type"
                                    << "I";
    QTest::newRow("purchase request") << "select public.erp_save('stk_purchase.purchase_doc', 0, "
                                         "'{\"id_jur_person\": \"1\", \"id_person\": \"10\"}')"
                                      << "stk_purchase.purchase_doc"
                                      << "I";
    QTest::newRow("progress counter")
        << "select accounts_dep.record_work(3, 7, 1, 12.5, 2, 0, current_date, 1, 5, 1, 1, 1)"
        << "mnf_proc_tech.tp_operation"
        << "U";
    QTest::newRow("firm's setting") << "select public.set_firm_setting('organization', 'ООО «Вектор»')"
                                    << "public.firm_setting"
                                    << "U";
    QTest::newRow("clear") << "select public.erp_note_backup('/backups/b.backup', 1); select public.clear_database()"
                           << "mnf_proc_tech.tp_operation"
                           << "T";
}

void TestHistory::everyBookKeepsItsHistory()
{
    QFETCH(QString, statement);
    QFETCH(QString, table);
    QFETCH(QString, action);
    const long long before = db->scalar(u"select coalesce(max(id), 0) from adm_history.changes"_qs).toLongLong();
    as(u"director"_qs, statement);
    QCOMPARE(db->scalar(u"select string_agg(distinct action || ' ' || login, ', ') from adm_history.changes "
                        "where id > %1 and table_name = '%2'"_qs.arg(before)
                            .arg(table))
                 .toString(),
             action + u" director"_qs);
}

// Flags and codes read in Russian words in the history, as the screens say them.
void TestHistory::codesReadAsWords_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QString>("value");   // as the history keeps it (JSON)
    QTest::addColumn<QString>("shown");
    QTest::newRow("a flag") << "bool"
                            << "true"
                            << "Да";
    QTest::newRow("a row taken into work") << "rowstate"
                                           << "1"
                                           << "Принята в работу";
    QTest::newRow("a row made") << "rowstate"
                                << "3"
                                << "Изготовлена";
    QTest::newRow("a row marked for finished goods") << "fgmark"
                                                     << "1"
                                                     << "Отмечена к приходу";
    QTest::newRow("a row in finished goods") << "fgmark"
                                             << "2"
                                             << "Принята на склад ГП";
    QTest::newRow("an operation's result") << "result"
                                           << "0"
                                           << "Готовая продукция";
    QTest::newRow("a move reversed") << "transferstate"
                                     << "2"
                                     << "Сторнировано";
    QTest::newRow("a count posted") << "posted"
                                    << "1"
                                    << "Да";
    QTest::newRow("an unknown code as it is") << "rowstate"
                                              << "7"
                                              << "7";
}

void TestHistory::codesReadAsWords()
{
    QFETCH(QString, kind);
    QFETCH(QString, value);
    QFETCH(QString, shown);
    QCOMPARE(firstValue(dm->connection.read(u"select adm_history.shown(:kind, :value::jsonb)"_qs,
                                            {{u"kind"_qs, kind}, {u"value"_qs, value}}))
                 .toString(),
             shown);
    // No field of the books is shown by its raw code.
    QCOMPARE(
        db->scalar(
              u"select count(*) from adm_history.fields where (table_name, field) in "
              "(('mnf_app.app_spec', 'state'), ('mnf_app.app_spec', 'accept_stock'), "
              "('mnf_app.app_spec', 'accept'), ('stk_stocks.transfer', 'state')) and kind in ('number', 'text')"_qs)
            .toInt(),
        0);
}

void TestHistory::aChangeRolledBackLeavesNone()
{
    const QString count = u"select count(*) from adm_history.changes"_qs;
    const long long before = db->scalar(count).toLongLong();
    const QString failed = outcome([&] {
        Transaction tx(dm->connection);
        dm->connection.call(u"select accounts_dep.record_work(3, 7, 1, 12.5, 2, 0, current_date, 1, 5, 1, 1, 1)"_qs);
        dm->connection.read(u"select 1 / 0"_qs);
    });
    QVERIFY(!failed.isEmpty());
    QCOMPARE(db->scalar(count).toLongLong(), before);
}

// db/archive-history writes the rows before a date to a file and removes
// them; the file has every one, with its values.
void TestHistory::archivingMovesOldHistoryToAFile()
{
    as(u"director"_qs, u"select accounts_dep.change_work_record(4, 4, 5, 0)"_qs);
    const long long rows = db->scalar(u"select count(*) from adm_history.changes"_qs).toLongLong();
    QVERIFY(rows > 0);
    QTemporaryDir dir;
    const QString file = dir.filePath(u"history.csv"_qs);
    const auto archive = OutsideProgram::run(QStringLiteral(VZ_SOURCE_DIR "/db/archive-history"),
                                             {db->name(), QDate::currentDate().addDays(1).toString(Qt::ISODate), file});
    QVERIFY2(archive.succeeded(), qPrintable(archive.failure()));
    QCOMPARE(db->scalar(u"select count(*) from adm_history.changes"_qs).toLongLong(), 0);
    QFile csv(file);
    QVERIFY(csv.open(QIODevice::ReadOnly));
    const QStringList lines = QString::fromUtf8(csv.readAll()).split(u'\n', Qt::SkipEmptyParts);
    QCOMPARE(lines.size(), rows + 1);   // and the titles
    QVERIFY(lines.join(u'\n').contains(u"\"{\"\"time\"\": 4, "_qs));
}

QTEST_MAIN(TestHistory)
#include "tst_history.moc"
