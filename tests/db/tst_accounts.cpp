// What the database itself allows each account, and the faults that two
// workstations, a held lock or a lost connection used to cause.  The demo
// logins: director (everything, an administrator), sklad (no reference books),
// master (the journal for viewing only), tabel (the journal locked), and the
// start-up login every workstation stores.

#include "ConnectionStrings.h"
#include "DataModule.h"
#include "Dataset.h"
#include "DemoWork.h"
#include "Errors.h"
#include "Orders.h"
#include "Recording.h"
#include "RoundTripCounter.h"
#include "TestDatabase.h"
#include "Workstations.h"

#include <QElapsedTimer>
#include <QTest>

#include <memory>

// Every test function and data row gets a fresh demo database from init. Checks that call as()
// open their own connection for the chosen login, apart from the program's DataModule.
class TestAccounts : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup();

    void serverRefuses_data();
    void serverRefuses();
    void serverAllows_data();
    void serverAllows();
    void rulesHoldWhateverTheSessionShadows_data();
    void rulesHoldWhateverTheSessionShadows();
    void theVersionStampMovesOnlyForAnAdministrator();
    void aBackupAnHourOldDoesNotAllowClearing();
    void loginsReachTheirOwnDatabaseOnly();
    void twoWorkstationsRecordForOneWorkerAndDay();
    void negativeNumbersStayOneValue();
    void aHeldRowMakesTheOperationGiveUp();
    void aLostConnectionIsOpenedAgain();
    void aWriteWhoseReplyIsLostIsNotSentAgain();

private:
    // Runs `statement` as `login` in a transaction that is rolled back; the outcome.
    QString as(const QString& login, const QString& statement);

    std::unique_ptr<DataModule> dm;
    // Declared after dm so it is destroyed before the DataModule it was built from.
    std::unique_ptr<TestDatabase> db;
};

void TestAccounts::init()
{
    dm = std::make_unique<DataModule>();
    // Needs dm to exist first, because the test database is built from it.
    db = std::make_unique<TestDatabase>(*dm, TestDatabase::Content::Demo);
}

void TestAccounts::cleanup()
{
    db.reset();
    // Released before dm, in the reverse order of init.
    dm.reset();
}

QString TestAccounts::as(const QString& login, const QString& statement)
{
    // The connection is named after the login, so it is told apart from the DataModule's own
    // connection.
    Connection connection(u"as_"_qs + login);
    // In both branches of the condition, the password passed is the login's own name.
    connection.open(db->connectionString(login, login == u"erp_startup"_qs ? u"erp_startup"_qs : login));
    // serverAllows expects exactly "done" from this call, while serverRefuses looks for the
    // expected part of the server's message in the text it returns.
    return outcome([&] {
        Transaction tx(connection);
        connection.write(statement);
    });
}

namespace {

// record_work's arguments for one piece of row 1's current operation (cutting,
// 12.5 a piece), with one of them replaced: `name=value`.
QString recording(const QString& replaced = {})
{
    // Holds the arguments in the order record_work takes them: worker 3, item 7, operation 1,
    // price 12.5, 1 piece, 0 rejects, today, shift 1, 1 hour, order 1, row 1, process 1. They are
    // SQL text, so a replacement such as NULL or a quoted date goes into the call exactly as
    // written.
    QStringList args{u"3"_qs, u"7"_qs, u"1"_qs, u"12.5"_qs, u"1"_qs, u"0"_qs, u"current_date"_qs,
                     u"1"_qs, u"1"_qs, u"1"_qs, u"1"_qs,    u"1"_qs};
    const QStringList names{u"worker"_qs, u"item"_qs,  u"operation"_qs, u"price"_qs, u"quantity"_qs, u"rejects"_qs,
                            u"day"_qs,    u"shift"_qs, u"hours"_qs,     u"order"_qs, u"row"_qs,      u"process"_qs};
    // The part before the first "=" picks the argument by name, and everything after it becomes
    // the value. For example, "day='0001-01-01'" sets the seventh argument to '0001-01-01' in
    // quotes.
    if (!replaced.isEmpty())
        args[names.indexOf(replaced.section(u'=', 0, 0))] = replaced.section(u'=', 1);
    // With no replacement this gives "select * from accounts_dep.record_work(3, 7, 1, 12.5, 1, 0,
    // current_date, 1, 1, 1, 1, 1)".
    return u"select * from accounts_dep.record_work(%1)"_qs.arg(args.join(u", "_qs));
}

}   // namespace

void TestAccounts::serverRefuses_data()
{
    QTest::addColumn<QString>("login");
    QTest::addColumn<QString>("statement");
    QTest::addColumn<QString>("message");   // part of it
    // Each message is only part of what the server says, and serverRefuses looks for it with
    // contains().
    const QString journal = u"не может изменять табель"_qs, reference = u"не может изменять справочники"_qs;
    const QString denied = u"Недостаточно прав"_qs;
    // The journal groups, through the routines that write the journal.
    QTest::newRow("master records work") << "master" << recording() << journal;
    QTest::newRow("master changes hours") << "master"
                                          << "select accounts_dep.change_work_record(1, 6, 1, 0)" << journal;
    QTest::newRow("master writes the time sheet")
        << "master"
        << "select accounts_dep.h_tabel_refresh(6, 1, current_date - 5)" << journal;
    QTest::newRow("tabel adds to a brigade") << "tabel"
                                             << "select accounts_dep.add_brigade_member(1, 4, 8, 1)" << journal;
    // The ledger is written by the routines only, whoever asks.
    QTest::newRow("director writes a record") << "director"
                                              << "update accounts_dep.smena set time = 1" << denied;
    QTest::newRow("director deletes records") << "director"
                                              << "delete from accounts_dep.smena" << denied;
    QTest::newRow("director writes the time sheet") << "director"
                                                    << "update accounts_dep.h_tabel set d1 = 24" << denied;
    QTest::newRow("director adds to a brigade")
        << "director"
        << "insert into accounts_dep.person_temp (id_smena, id_person) values (1, 4)" << denied;
    QTest::newRow("director makes stock") << "director"
                                          << "update stk_stocks.stock set count = count + 1000" << denied;
    QTest::newRow("director takes in a line by hand") << "director"
                                                      << "update stk_stocks.spec_in set accept = true" << denied;
    QTest::newRow("director issues by hand") << "director"
                                             << "update stk_stocks.spec_out set accept = true" << denied;
    QTest::newRow("director finishes a row by hand") << "director"
                                                     << "update mnf_app.app_spec set state = 3, done = cnt" << denied;
    QTest::newRow("director enters a row in work") << "director"
                                                   << "insert into mnf_app.app_spec (id_app_doc, id_ii, cnt, state, "
                                                      "accept) values (2, 9, 1, 2, true)"
                                                   << denied;
    QTest::newRow("director moves a counter") << "director"
                                              << "update mnf_proc_tech.tp_operation set done = 0" << denied;
    // Program logins read and call routines, nothing else: no table, counter,
    // lock or large object of their own.
    for (const char* table : {"mnf_app.app_doc",
                              "mnf_app.app_spec",
                              "stk_stocks.stock_in",
                              "stk_purchase.purchase_doc",
                              "cmn_department.department",
                              "hrms_staffpos.staffpos",
                              "adm_role.roles",
                              "cmn_contractor.person",
                              "cmn_contractor.jur_person",
                              "cmn_inventory_items.nomenclature",
                              "cmn_inventory_items.inventory_items",
                              "cmn_inventory_items.ii_type",
                              "cmn_msm.msm",
                              "mnf_operation.operation_type",
                              "mnf_operation.operation",
                              "mnf_operation.operation_state",
                              "mnf_proc_tech.proc_tech",
                              "public.firm_setting",
                              "public.erp_backups",
                              "public.ver",
                              "stk_stocks.transfer",
                              "stk_stocks.transfer_line",
                              "stk_stocks.stock_count",
                              "stk_stocks.stock_count_line"}) {
        // Every table gives two rows, and each row name includes the table, so the names stay
        // unique. "default values" inserts a row without naming any column.
        QTest::newRow(qPrintable(u"director deletes from "_qs + QLatin1String(table)))
            << "director" << u"delete from %1"_qs.arg(QLatin1String(table)) << denied;
        QTest::newRow(qPrintable(u"sklad inserts into "_qs + QLatin1String(table)))
            << "sklad" << u"insert into %1 default values"_qs.arg(QLatin1String(table)) << denied;
    }
    QTest::newRow("director inserts an order")
        << "director"
        << "insert into mnf_app.app_doc (id_jur_person, id_person) values (1, 10)" << denied;
    QTest::newRow("director truncates the time sheet") << "director"
                                                       << "truncate accounts_dep.h_tabel" << denied;
    QTest::newRow("director truncates order rows") << "director"
                                                   << "truncate mnf_app.app_spec cascade" << denied;
    QTest::newRow("sklad truncates the stock") << "sklad"
                                               << "truncate stk_stocks.stock" << denied;
    // Moving a counter with setval needs rights on the sequence itself, which the program logins
    // are expected not to have.
    QTest::newRow("tabel moves the records' counter") << "tabel"
                                                      << "select setval('accounts_dep.smena_id_seq', 1)" << denied;
    QTest::newRow("tabel moves the receipt lines' counter")
        << "tabel"
        << "select setval('stk_stocks.spec_in_id_seq', 1)" << denied;
    QTest::newRow("sklad makes a large object") << "sklad"
                                                << "select lo_from_bytea(0, 'x')" << denied;
    // Even the start-up login, which every workstation stores, must not be able to create a large
    // object.
    QTest::newRow("start-up login makes a large object") << "erp_startup"
                                                         << "select lo_create(0)" << denied;
    QTest::newRow("tabel locks the items")
        << "tabel"
        << "lock table cmn_inventory_items.inventory_items in access exclusive mode" << denied;
    QTest::newRow("sklad locks the journal") << "sklad"
                                             << "lock table accounts_dep.smena in access exclusive mode" << denied;
    // In PostgreSQL, SELECT ... FOR UPDATE needs UPDATE rights on the table, so a login that can
    // only read cannot hold a row this way.
    QTest::newRow("sklad holds a stock row") << "sklad"
                                             << "select * from stk_stocks.stock where id = 1 for update" << denied;
    QTest::newRow("sklad holds a receipt through a helper") << "sklad"
                                                            << "select stk_stocks.hold_receipt(1, true)" << denied;
    // The rules of the books, whoever writes.
    QTest::newRow("director deletes an order in work") << "director"
                                                       << "select mnf_app.delete_order(1)"
                                                       << "принятые строки";
    QTest::newRow("sklad deletes a receipt in stock") << "sklad"
                                                      << "select public.erp_delete('stk_stocks.stock_in', 1)"
                                                      << "принятые строки";
    QTest::newRow("sklad moves a receipt in stock") << "sklad"
                                                    << "select public.erp_save('stk_stocks.stock_in', 1, "
                                                       "'{\"id_department\": \"5\"}')"
                                                    << "склад изменить нельзя";
    QTest::newRow("master deletes a process in work") << "master"
                                                      << "select public.erp_delete('mnf_proc_tech.proc_tech', 1)"
                                                      << "Техпроцесс используется";
    QTest::newRow("master deletes an operation with records")
        << "master"
        << "select public.erp_delete('mnf_operation.operation', 1)"
        << "Операция используется";
    // Copies the order and item of row 1 into a new row, passing 0 as the id as the other new-row
    // saves do. This gives the same item twice in one order.
    QTest::newRow("director adds an item twice to an order")
        << "director"
        << "select public.erp_save('mnf_app.app_spec', 0, jsonb_build_object('id_app_doc', id_app_doc, 'id_ii', id_ii, "
           "'cnt', 1)) from mnf_app.app_spec where id = 1"
        << "Такая позиция есть";
    // Copies the process, number and type of operation 1, so the new operation's number clashes
    // with operation 1 in the same process.
    QTest::newRow("director numbers two operations alike")
        << "director"
        << "select public.erp_save('mnf_operation.operation', 0, jsonb_build_object('id_proc_tech', id_proc_tech, "
           "'orderby', orderby, 'id_type', id_type)) from mnf_operation.operation where id = 1"
        << "уже есть операция с таким номером";
    QTest::newRow("director sets an order row's state") << "director"
                                                        << "select public.erp_save('mnf_app.app_spec', 0, "
                                                           "'{\"id_app_doc\": \"2\", \"id_ii\": \"9\", "
                                                           "\"cnt\": \"1\", \"state\": \"2\"}')"
                                                        << "state не изменяются";
    QTest::newRow("director writes a table of the books") << "director"
                                                          << "select public.erp_save('stk_stocks.stock', 1, "
                                                             "'{\"count\": \"1000\"}')"
                                                          << "не изменяется программой";
    QTest::newRow("director deletes a supplier of receipts")
        << "director"
        << "select public.erp_delete('cmn_contractor.jur_person', (select id_jur_pers from "
           "stk_stocks.stock_in where id = 1))"
        << "используется";
    QTest::newRow("tabel moves stock") << "tabel"
                                       << "select public.erp_save('stk_stocks.transfer', 0, "
                                          "'{\"id_from\": \"4\", \"id_to\": \"5\"}')"
                                       << "не может вести перемещения";
    QTest::newRow("master counts stock") << "master"
                                         << "select public.erp_save('stk_stocks.stock_count', 0, "
                                            "'{\"id_department\": \"4\"}')"
                                         << "не может вести перемещения";
    QTest::newRow("director deletes a row gone") << "director"
                                                 << "select public.erp_delete('adm_role.roles', 999)"
                                                 << "удалил другой пользователь";
    QTest::newRow("sklad names the organisation by its routine")
        << "sklad"
        << "select public.set_firm_setting('organization', 'ООО «Другое»')"
        << "только администратор";
    QTest::newRow("sklad clears the database") << "sklad"
                                               << "select public.clear_database()"
                                               << "только администратор";
    // The director is an administrator but has noted no backup in this transaction. The allowing
    // row in serverAllows_data notes one first.
    QTest::newRow("director clears without a backup") << "director"
                                                      << "select public.clear_database()"
                                                      << "свежей резервной копии";

    QTest::newRow("director rewrites history") << "director"
                                               << "update adm_history.changes set login = 'sklad'" << denied;
    QTest::newRow("director deletes history") << "director"
                                              << "delete from adm_history.changes" << denied;
    QTest::newRow("sklad writes history")
        << "sklad"
        << "insert into adm_history.changes (table_name, action) values ('x', 'I')" << denied;
    QTest::newRow("sklad names the organisation")
        << "sklad"
        << "update public.firm_setting set s_value = 'ООО «Другое»'" << denied;
    // A temporary table named like a catalog table would shadow it. Here sklad has no right to
    // temporary objects at all; rulesHoldWhateverTheSessionShadows grants that right first.
    QTest::newRow("sklad makes a temporary table") << "sklad"
                                                   << "create temp table pg_roles (rolname name)" << denied;
    // The recording routine checks what its screen checks.
    QTest::newRow("rejects above the pieces") << "director" << recording(u"rejects=50"_qs) << "Брак не может";
    QTest::newRow("no pieces") << "director" << recording(u"quantity=-1"_qs) << "Количество должно быть";
    QTest::newRow("shift 99") << "director" << recording(u"shift=99"_qs) << "Неизвестная смена";
    QTest::newRow("shift -1") << "director" << recording(u"shift=-1"_qs) << "Неизвестная смена";
    QTest::newRow("25 hours") << "director" << recording(u"hours=25"_qs) << "Часы работы";
    QTest::newRow("a worker who is not") << "director" << recording(u"worker=999"_qs) << "Работник не найден";
    // Each of these three rows changes one argument so that the item, order or process no longer
    // belongs to order row 1.
    QTest::newRow("another row's item") << "director" << recording(u"item=9"_qs) << "не соответствуют строке";
    QTest::newRow("another order") << "director" << recording(u"order=2"_qs) << "не соответствуют строке";
    QTest::newRow("another process") << "director" << recording(u"process=2"_qs) << "не соответствуют строке";
    QTest::newRow("a brigade line of no record") << "director"
                                                 << "select accounts_dep.add_brigade_member(999, 4, 8, 1)"
                                                 << "Запись не найдена";
    // Every routine refuses nonsense in Russian rather than doing nothing.
    QTest::newRow("a record of year 1") << "director" << recording(u"day='0001-01-01'"_qs) << "Дата должна быть";
    QTest::newRow("a record of year 9999") << "director" << recording(u"day='9999-12-31'"_qs) << "Дата должна быть";
    // Each NULL row blanks one required argument, and all three give the same message.
    QTest::newRow("a record of no worker") << "director" << recording(u"worker=NULL"_qs) << "Все поля";
    QTest::newRow("a record of no pieces") << "director" << recording(u"quantity=NULL"_qs) << "Все поля";
    QTest::newRow("a record of no hours") << "director" << recording(u"hours=NULL"_qs) << "Все поля";
    QTest::newRow("shift 0") << "director" << recording(u"shift=0"_qs) << "Неизвестная смена";
    QTest::newRow("shift 5") << "director" << recording(u"shift=5"_qs) << "Неизвестная смена";
    QTest::newRow("time sheet of shift 0") << "director"
                                           << "select accounts_dep.h_tabel_refresh(6, 0, current_date)"
                                           << "Неизвестная смена";
    QTest::newRow("time sheet of shift 99") << "director"
                                            << "select accounts_dep.h_tabel_refresh(6, 99, current_date)"
                                            << "Неизвестная смена";
    QTest::newRow("time sheet of year 9999") << "director"
                                             << "select accounts_dep.h_tabel_refresh(6, 1, '9999-01-01')"
                                             << "Дата должна быть";
    QTest::newRow("time sheet of no worker") << "director"
                                             << "select accounts_dep.h_tabel_refresh(999, 1, current_date)"
                                             << "Работник не найден";
    QTest::newRow("a receipt line of no item") << "sklad"
                                               << "select stk_stocks.add_receipt_line(1, NULL, 2, 1, 1)"
                                               << "ТМЦ не выбран";
    // Item 0 is refused with the same message as a missing item.
    QTest::newRow("a receipt line of the placeholder item") << "sklad"
                                                            << "select stk_stocks.add_receipt_line(1, 0, 2, 1, 1)"
                                                            << "ТМЦ не выбран";
    QTest::newRow("a receipt line of no unit") << "sklad"
                                               << "select stk_stocks.add_receipt_line(1, 3, 999, 1, 1)"
                                               << "Единица измерения";
    QTest::newRow("a receipt line of no receipt") << "sklad"
                                                  << "select stk_stocks.add_receipt_line(999, 3, 2, 1, 1)"
                                                  << "удален другим";
    QTest::newRow("taking in a line that is not") << "sklad"
                                                  << "select stk_stocks.accept_receipt_line(999)"
                                                  << "не найдена";
    QTest::newRow("deleting a line that is not") << "sklad"
                                                 << "select stk_stocks.delete_receipt_line(999)"
                                                 << "не найдена";
    // erp_save returns the new receipt's id, which is passed straight into the marking routine.
    // Department 4 fails the warehouse check here, while department 6 in the next rows passes it
    // and fails on the row instead.
    QTest::newRow("finished goods on a raw receipt")
        << "sklad"
        << "select stk_stocks.mark_all_finished(public.erp_save('stk_stocks.stock_in', 0, "
           "'{\"id_department\": \"4\", \"id_jur_pers\": \"1\"}'))"
        << "только на склад ГП";
    QTest::newRow("a finished mark on a raw receipt")
        << "sklad"
        << "select stk_stocks.set_finished_mark(public.erp_save('stk_stocks.stock_in', 0, "
           "'{\"id_department\": \"4\", \"id_jur_pers\": \"1\"}'), 1, "
           "true)"
        << "только на склад ГП";
    QTest::newRow("a finished mark on a row not finished")
        << "sklad"
        << "select stk_stocks.set_finished_mark(public.erp_save('stk_stocks.stock_in', 0, "
           "'{\"id_department\": \"6\", \"id_jur_pers\": \"1\"}'), 1, true)"
        << "больше не изготовлена";
    QTest::newRow("taking into work a row that is not") << "sklad"
                                                        << "select mnf_app.take_into_work(999)"
                                                        << "удалена другим";
    QTest::newRow("clearing a row that is not") << "director"
                                                << "select mnf_app.clear_works(999)"
                                                << "удалена другим";
    QTest::newRow("choosing for a line that is not") << "sklad"
                                                     << "select stk_stocks.choose_issuing_warehouse(999, 4)"
                                                     << "не найдена";
    QTest::newRow("choosing no warehouse") << "sklad"
                                           << "select stk_stocks.choose_issuing_warehouse(1, 0)"
                                           << "склад отгрузки";
    QTest::newRow("issuing a line that is not") << "sklad"
                                                << "select stk_stocks.issue_row(999)"
                                                << "не найдена";
    QTest::newRow("changing a record that is not") << "director"
                                                   << "select accounts_dep.change_work_record(999, 6, 1, 0)"
                                                   << "не найдена";
    QTest::newRow("changing a brigade member who is not") << "director"
                                                          << "select accounts_dep.change_brigade_member(999, 8, 1)"
                                                          << "не найден";
    QTest::newRow("removing a brigade member who is not") << "director"
                                                          << "select accounts_dep.remove_brigade_members(999)"
                                                          << "не найден";
    QTest::newRow("dividing by no rule") << "director"
                                         << "select accounts_dep.divide_between_person(1, NULL)"
                                         << "правило деления";
    QTest::newRow("an order dated in year 3102") << "director"
                                                 << "select public.erp_save('mnf_app.app_doc', 0, "
                                                    "'{\"id_jur_person\": \"1\", \"d_mnf\": \"3102-12-13\"}')"
                                                 << "Дата должна быть";
    // 'NaN' and 'Infinity' are valid numeric input in PostgreSQL, so the routines must refuse them
    // by their own checks.
    QTest::newRow("a КТУ of NaN") << "director"
                                  << "select accounts_dep.add_brigade_member(1, 4, 8, 'NaN')"
                                  << "КТУ";
    QTest::newRow("a receipt line of NaN") << "sklad"
                                           << "select stk_stocks.add_receipt_line(1, 3, 2, 'NaN', 1)"
                                           << "Количество должно быть";
    QTest::newRow("a receipt price of Infinity") << "sklad"
                                                 << "select stk_stocks.add_receipt_line(1, 3, 2, 1, 'Infinity')"
                                                 << "Цена должна быть";
    // The reference books, through their routine, keep their account rules.
    QTest::newRow("sklad renames a department") << "sklad"
                                                << "select public.erp_save('cmn_department.department', 2, "
                                                   "'{\"s_caption\": \"x\"}')"
                                                << reference;
    QTest::newRow("sklad adds a counterparty") << "sklad"
                                               << "select public.erp_save('cmn_contractor.jur_person', 0, "
                                                  "'{\"s_caption\": \"x\"}')"
                                               << reference;
    QTest::newRow("sklad changes an item's mass") << "sklad"
                                                  << "select public.erp_save('cmn_inventory_items.inventory_items', 7, "
                                                     "'{\"massa\": \"3\"}')"
                                                  << reference;
    // A plain truncate is refused by permissions and not by the reference books' routine, so the
    // generic message is expected.
    QTest::newRow("sklad truncates a reference book") << "sklad"
                                                      << "truncate cmn_department.department cascade"
                                                      << "Недостаточно прав";
    QTest::newRow("master clears a schema") << "master"
                                            << "select truncate_tables('mnf_app')"
                                            << "только администратор";
    QTest::newRow("anyone writes an account") << "director"
                                              << "update adm_user.users set s_caption = 'x' where s_name = 'master'"
                                              << "Недостаточно прав";
    QTest::newRow("start-up login stamps the future") << "erp_startup"
                                                      << "select ver_stamp(20991231, 0)" << denied;
    QTest::newRow("start-up login stamps today") << "erp_startup"
                                                 << "select ver_stamp(20250101, 1)" << denied;
    // ver_stamp takes a YYYYMMDD date and a number of seconds since midnight.
    QTest::newRow("director stamps the future") << "director"
                                                << "select ver_stamp(20991231, 0)"
                                                << "из будущего";
    // Stamps one minute past the server's local time. least() keeps the value within the day,
    // whose last second is 86399.
    QTest::newRow("director stamps a second from now") << "director"
                                                       << "select ver_stamp(to_char(localtimestamp, 'YYYYMMDD')::int, "
                                                          "least(86399, extract(epoch from localtime)::int + 60))"
                                                       << "из будущего";
    // The start-up login reaches the version table only through the routine, so a direct update
    // gets a permission error.
    QTest::newRow("start-up login writes the version") << "erp_startup"
                                                       << "update ver set d = 20991231"
                                                       << "Недостаточно прав";
    QTest::newRow("start-up login reads orders") << "erp_startup"
                                                 << "select * from mnf_app.app_doc"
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
    // Runs recording() unchanged, which is the same call master is refused in serverRefuses_data.
    QTest::newRow("director records work") << "director" << recording();
    QTest::newRow("director changes hours") << "director"
                                            << "select accounts_dep.change_work_record(1, 6, 7, 0)";
    QTest::newRow("director changes the reference books") << "director"
                                                          << "select public.erp_save('cmn_department.department', 2, "
                                                             "'{\"s_caption\": \"x\"}')";
    // Both statements are sent in one text inside one transaction, so the backup note is visible
    // to truncate_tables before the rollback.
    QTest::newRow("director clears a schema after a backup")
        << "director"
        << "select public.erp_note_backup('/backups/before.backup', 1); select truncate_tables('stk_purchase')";
    QTest::newRow("sklad takes a row into work") << "sklad"
                                                 << "select mnf_app.take_into_work(3)";
    QTest::newRow("sklad takes a receipt line into stock") << "sklad"
                                                           << "select stk_stocks.accept_receipt_line(6)";
    QTest::newRow("master takes a row into work") << "master"
                                                  << "select mnf_app.take_into_work(3)";
    QTest::newRow("tabel works with orders") << "tabel"
                                             << "select public.erp_save('mnf_app.app_doc', 0, "
                                                "'{\"id_jur_person\": \"1\", \"id_person\": \"10\"}')";
    QTest::newRow("master changes the reference books") << "master"
                                                        << "select public.erp_save('adm_role.roles', 0, "
                                                           "'{\"s_name\": \"x\", \"s_caption\": \"x\"}')";
    // Marks the lowest receipt id whose department has type 0.
    QTest::newRow("sklad marks every finished row") << "sklad"
                                                    << "select stk_stocks.mark_all_finished((select min(s.id) from "
                                                       "stk_stocks.stock_in s join cmn_department.department d on "
                                                       "d.id = s.id_department where d.type = 0))";
    // The same pairing as above makes clear_database allowed, in contrast to the "director clears
    // without a backup" row in serverRefuses_data.
    QTest::newRow("director clears after a backup") << "director"
                                                    << "select public.erp_note_backup('/backups/before.backup', 1); "
                                                       "select public.clear_database()";
    QTest::newRow("start-up login reads accounts") << "erp_startup"
                                                   << "select * from adm_user.users";
    QTest::newRow("director moves the stamp") << "director"
                                              << "select ver_stamp(20250101, 1)";
}

void TestAccounts::serverAllows()
{
    QFETCH(QString, login);
    QFETCH(QString, statement);
    QCOMPARE(as(login, statement), u"done"_qs);
}

void TestAccounts::rulesHoldWhateverTheSessionShadows_data()
{
    QTest::addColumn<QString>("login");
    QTest::addColumn<QString>("statement");
    QTest::addColumn<QString>("message");
    const QString journal = u"не может изменять табель"_qs;
    // These rows repeat refusals from serverRefuses_data, this time under a session that shadows
    // catalog names.
    QTest::newRow("master records work") << "master" << recording() << journal;
    QTest::newRow("master changes hours") << "master"
                                          << "select accounts_dep.change_work_record(1, 6, 1, 0)" << journal;
    QTest::newRow("master writes the time sheet")
        << "master"
        << "select accounts_dep.h_tabel_refresh(6, 1, current_date - 5)" << journal;
    QTest::newRow("master adds to a brigade") << "master"
                                              << "select accounts_dep.add_brigade_member(1, 4, 8, 1)" << journal;
    QTest::newRow("sklad renames a department") << "sklad"
                                                << "select public.erp_save('cmn_department.department', 2, "
                                                   "'{\"s_caption\": \"x\"}')"
                                                << u"не может изменять справочники"_qs;
}

void TestAccounts::rulesHoldWhateverTheSessionShadows()
{
    QFETCH(QString, login);
    QFETCH(QString, statement);
    QFETCH(QString, message);
    // The login is let make temporary objects and objects in the public schema,
    // and puts them before the catalog: every role a superuser, every
    // restriction answered "no".
    db->execAsOwner(u"grant temp on database %1 to %2; grant create on schema public to %2"_qs.arg(db->name(), login));
    // The session puts a roles table in which every role is a superuser, empty views of pg_class
    // and pg_namespace, and functions that answer "not restricted" or "not a member" before
    // pg_catalog. Because pg_catalog is listed last in search_path, unqualified lookups find these
    // objects first. The expected message must still appear.
    const QString shadows =
        u"create temp table pg_roles as select rolname, true as rolsuper, oid from pg_catalog.pg_roles; "
        "create temp view pg_class as select * from pg_catalog.pg_class where false; "
        "create view public.pg_namespace as select * from pg_catalog.pg_namespace where false; "
        "create function pg_temp.erp_restricted(text) returns boolean language sql as 'select false'; "
        "create function public.h_tabel_refresh(integer, integer, date) returns void language sql as 'select'; "
        "create function public.pg_has_role(name, oid, text) returns boolean language sql as 'select false'; "
        "set search_path = pg_temp, public, pg_catalog; "_qs;
    // The shadowing objects and the statement run in the same transaction, and both are rolled
    // back together.
    const QString result = as(login, shadows + statement);
    QVERIFY2(result.contains(message), qPrintable(result));
}

void TestAccounts::theVersionStampMovesOnlyForAnAdministrator()
{
    // Starts from a known stamp: 2026-01-01 at 43200 seconds, which is noon.
    db->execAsOwner(u"update ver set d = 20260101, t = 43200"_qs);
    const QString stamp = u"select d || ' ' || t from ver"_qs;
    // A storekeeper's newer build runs, and moves nothing, even committed.
    Connection sklad(u"sklad"_qs);
    sklad.open(db->connectionString(u"sklad"_qs, u"sklad"_qs));
    // The call returns false, and the stamp read back through db stays the same.
    QVERIFY(!firstValue(sklad.call(u"select ver_stamp(20260102, 0)"_qs)).toBool());
    QCOMPARE(db->scalar(stamp).toString(), u"20260101 43200"_qs);
    // Nor with its own "yes" to the administrator check put before the catalog.
    db->execAsOwner(u"grant create on schema public to sklad"_qs);
    // Now the session's own pg_has_role answers true and is found before pg_catalog, yet ver_stamp
    // must still refuse.
    sklad.write(u"create function public.pg_has_role(name, text, text) returns boolean language sql as 'select true'; "
                "set search_path = public, pg_catalog"_qs);
    QVERIFY(!firstValue(sklad.call(u"select ver_stamp(20260102, 0)"_qs)).toBool());
    QCOMPARE(db->scalar(stamp).toString(), u"20260101 43200"_qs);
    // An administrator's session in a zone fourteen hours ahead of the server
    // cannot stamp its own "now".
    QVERIFY(as(u"director"_qs, u"set timezone = 'Pacific/Kiritimati'; select ver_stamp(to_char(localtimestamp, "
                               "'YYYYMMDD')::int, extract(epoch from localtime)::int / 2)"_qs)
                .contains(u"из будущего"_qs));
    // Never back, not even to an older day at a later hour.
    Connection director(u"director"_qs);
    director.open(db->connectionString(u"director"_qs, u"director"_qs));
    // The date is compared before the seconds, so 2025-12-31 at 86000 is older than 2026-01-01 at
    // 43200 and is refused.
    QVERIFY(!firstValue(director.call(u"select ver_stamp(20251231, 86000)"_qs)).toBool());
    QCOMPARE(db->scalar(stamp).toString(), u"20260101 43200"_qs);
    // A newer day is accepted even at 0 seconds, and the stamp read back becomes "20260102 0".
    QVERIFY(firstValue(director.call(u"select ver_stamp(20260102, 0)"_qs)).toBool());
    QCOMPARE(db->scalar(stamp).toString(), u"20260102 0"_qs);
}

// Clearing wants the administrator's backup of the last quarter of an hour:
// one of an hour ago is not enough.
void TestAccounts::aBackupAnHourOldDoesNotAllowClearing()
{
    Connection director(u"director"_qs);
    director.open(db->connectionString(u"director"_qs, u"director"_qs));
    // Notes a backup that counts as fresh; the owner then moves its time back by an hour.
    director.call(u"select public.erp_note_backup('/backups/old.backup', 1)"_qs);
    db->execAsOwner(u"update public.erp_backups set taken_at = now() - interval '1 hour'"_qs);
    QVERIFY(
        outcome([&] { director.call(u"select public.clear_database()"_qs); }).contains(u"свежей резервной копии"_qs));
    // Rows still in app_spec show that nothing was cleared before the refusal.
    QVERIFY(db->scalar(u"select count(*) from mnf_app.app_spec"_qs).toInt() > 0);
}

void TestAccounts::loginsReachTheirOwnDatabaseOnly()
{
    Connection elsewhere(u"elsewhere"_qs);
    const QString own = db->connectionString(u"sklad"_qs, u"sklad"_qs);
    QVERIFY(own.contains(db->name()));
    // The same login and password, pointed at the postgres database instead of its own, must fail
    // to connect.
    QVERIFY_THROWS_EXCEPTION(DbError, elsewhere.open(QString(own).replace(db->name(), u"postgres"_qs)));
    // One account per login, whatever its case or blanks.
    QVERIFY_THROWS_EXCEPTION(DbError, db->execAsOwner(u"insert into adm_user.users (s_name) values ('Master ')"_qs));
}

void TestAccounts::twoWorkstationsRecordForOneWorkerAndDay()
{
    // Worker 3, today, shift 2: 5 hours on row 1 here, 3 hours on row 4 there, at once.
    const QDate today = QDate::currentDate();
    NewWorkRecord here = demo_work::cutRow1(1, {.hours = 5, .shift = 2});
    NewWorkRecord there = demo_work::bendRow4(1, {.hours = 3, .shift = 2});
    const QString other = whileHeld(
        *dm, *db, [&] { recordWork(*dm, here); }, [&](DataModule& second) { recordWork(second, there); });
    QCOMPARE(other, u"done"_qs);
    // Both recordings land in one time-sheet cell, and the day of the month picks the column: on
    // the 14th, d14 must read 5 + 3 = 8 hours.
    QCOMPARE(
        db->scalar(u"select d%1 from accounts_dep.h_tabel where w_id = 3 and smena = 2 and month = %2 and year = %3"_qs
                       .arg(today.day())
                       .arg(today.month())
                       .arg(today.year()))
            .toInt(),
        8);
}

void TestAccounts::negativeNumbersStayOneValue()
{
    // A negative amount after a minus is one value, not the start of a comment.
    Rows q = dm->connection.read(u"select 5 - :v, 2 * :v -- :v"_qs,
                                 {{u"v"_qs, QVariant::fromValue(*Decimal::parse(u"-1.8"))}});
    QVERIFY(q.next());
    // 5 - (-1.8) = 6.8 and 2 * (-1.8) = -3.6, so both values come back whole.
    QCOMPARE(q.value(0).toString(), u"6.8"_qs);
    QCOMPARE(q.value(1).toString(), u"-3.6"_qs);
    // And a negative mass cannot be stored to be taken out of stock.
    QVERIFY_THROWS_EXCEPTION(DbError,
                             db->exec(u"update cmn_inventory_items.inventory_items set massa = -1.8 where id = 7"_qs));
    // Lowering stock row 1's reserve by 1000 must fail as well.
    QVERIFY_THROWS_EXCEPTION(DbError,
                             db->exec(u"update stk_stocks.stock set reserve = reserve - 1000 where id = 1"_qs));
    // Nor a separator that is neither "," nor ".", even by the database's owner.
    QVERIFY_THROWS_EXCEPTION(DbError, db->execAsOwner(u"update ver set delim = '1'"_qs));
}

void TestAccounts::aHeldRowMakesTheOperationGiveUp()
{
    // Another workstation holds row 3 and does not let go.
    Connection other(u"other"_qs);
    other.open(db->connectionString());
    // Stays open until the function returns, so the other connection keeps row 3 locked for the
    // rest of the test.
    Transaction held(other);
    other.write(u"select id from mnf_app.app_spec where id = 3 for update"_qs);

    // Sets a one-second lock wait. Coming back within 4000 ms shows that the wait was cut short
    // and did not block.
    dm->connection.setLockTimeout(1000);
    QElapsedTimer waited;
    waited.start();
    QCOMPARE(outcome([&] { takeIntoWork(*dm, 3); }), QString::fromUtf8(LockTimedOut));
    QVERIFY(waited.elapsed() < 4000);
    // No issue line was written for row 3, and the connection is not left inside a transaction.
    QCOMPARE(db->scalar(u"select count(*) from stk_stocks.spec_out where id_app_spec = 3"_qs).toInt(), 0);
    QVERIFY(!dm->connection.inTransaction());
}

void TestAccounts::aLostConnectionIsOpenedAgain()
{
    const auto dropConnections = [&] {
        // Ends every other session on this database, including the DataModule's connection. The
        // owner's own session is spared through pg_backend_pid().
        db->execAsOwner(u"select pg_terminate_backend(pid) from pg_stat_activity where datname = current_database() "
                        "and pid <> pg_backend_pid()"_qs);
    };
    dropConnections();
    // Reading just works again.
    Dataset orders(dm->connection, u"orders"_qs, u"select id from mnf_app.app_doc order by id"_qs);
    orders.open();
    // The demo data has three orders.
    QCOMPARE(orders.rowCount(), 3);

    // A write is not repeated behind the person's back: one clear message, then it works.
    dropConnections();
    // The first write after the drop reports ConnectionLost, and calling it again on the reopened
    // connection succeeds.
    QCOMPARE(outcome([&] { startOrderToStock(*dm, 9, 2); }), QString::fromUtf8(ConnectionLost));
    QCOMPARE(outcome([&] { startOrderToStock(*dm, 9, 2); }), u"done"_qs);
    // Nor is a routine of the books, whose reply may have been lost after it wrote.
    dropConnections();
    QCOMPARE(outcome([&] { takeIntoWork(*dm, 3); }), QString::fromUtf8(ConnectionLost));
    QCOMPARE(outcome([&] { takeIntoWork(*dm, 3); }), u"done"_qs);
    // Three demo orders plus the one startOrderToStock made. If the write had been sent twice,
    // this would be 5.
    QCOMPARE(db->scalar(u"select count(*) from mnf_app.app_doc"_qs).toInt(), 4);
    // The connection opened anew gives up on a held row as the first one did.
    QCOMPARE(db->scalar(u"show lock_timeout"_qs).toString(), u"5s"_qs);
}

void TestAccounts::aWriteWhoseReplyIsLostIsNotSentAgain()
{
    // The network drops after the server committed a recording and before its
    // answer arrived.  The program cannot know whether it was written, so it
    // does not write again: the person is told to look and repeat.
    RoundTripCounter relay(qEnvironmentVariable("PGHOST").toStdString(), qEnvironmentVariableIntValue("PGPORT"));
    DataModule workstation;
    workstation.connection.open(
        odbc::driverConnectionString(u"127.0.0.1"_qs, db->name(), u"director"_qs, u"director"_qs, relay.port()));
    // The same values as recording() in the anonymous namespace above.
    const NewWorkRecord cut{.worker = 3,
                            .item = 7,
                            .operation = 1,
                            .process = 1,
                            .order = 1,
                            .orderRow = 1,
                            .price = 12.5,
                            .quantity = 1,
                            .rejects = 0,
                            .hours = 1,
                            .date = QDate::currentDate(),
                            .shift = 1};
    const QString records = u"select count(*) from accounts_dep.smena where id_doc_item = 1"_qs;
    const int before = db->scalar(records).toInt();
    relay.loseReplyTo("record_work");
    QCOMPARE(outcome([&] { recordWork(workstation, cut); }), QString::fromUtf8(ConnectionLost));
    // One more record and a done count of 61 on row 1 show that the server committed the write
    // even though the workstation reported ConnectionLost.
    QCOMPARE(db->scalar(records).toInt(), before + 1);
    QCOMPARE(db->scalar(u"select done from mnf_app.app_spec where id = 1"_qs).toInt(), 61);
    // Repeated knowingly, on the connection opened anew.
    QCOMPARE(outcome([&] { recordWork(workstation, cut); }), u"done"_qs);
    // Repeating the recording knowingly adds a second record.
    QCOMPARE(db->scalar(records).toInt(), before + 2);
}

QTEST_GUILESS_MAIN(TestAccounts)
#include "tst_accounts.moc"
