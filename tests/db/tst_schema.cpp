// What the program relies on in the database: tables and columns, defaults,
// placeholder rows, deletion rules, and how dates typed as text are read.

#include "DataModule.h"
#include "Dataset.h"
#include "Errors.h"
#include "TestDatabase.h"

#include <QTest>

#include <memory>

class TestSchema : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup();

    void columnsExist_data();
    void columnsExist();
    void castTypesAcceptTheirValues();
    void defaultsTheProgramLeavesOut();
    void placeholderAndReferenceRows();
    void datesAreReadDayFirst();
    void deletingAHeaderDeletesItsLines_data();
    void deletingAHeaderDeletesItsLines();
    void writesTheDatabaseRefuses_data();
    void writesTheDatabaseRefuses();

private:
    std::unique_ptr<DataModule> dm;
    std::unique_ptr<TestDatabase> db;
};

void TestSchema::init()
{
    dm = std::make_unique<DataModule>();
    // Only writesTheDatabaseRefuses and deletingAHeaderDeletesItsLines get the demo data, because
    // their statements name demo rows by id. Every other test starts from the empty content.
    // Renaming either test would silently give it the empty database.
    db = std::make_unique<TestDatabase>(*dm, QTest::currentTestFunction() == QByteArray("writesTheDatabaseRefuses")
                                                     || QTest::currentTestFunction()
                                                            == QByteArray("deletingAHeaderDeletesItsLines")
                                                 ? TestDatabase::Content::Demo
                                                 : TestDatabase::Content::Empty);
}

void TestSchema::cleanup()
{
    db.reset();
    dm.reset();
}

void TestSchema::columnsExist_data()
{
    // columns is a space-separated list. Only presence is checked, so extra columns and their
    // order do not matter.
    QTest::addColumn<QString>("table");
    QTest::addColumn<QString>("columns");
    QTest::newRow("ver") << "public.ver"
                         << "d t delim";
    QTest::newRow("users") << "adm_user.users"
                           << "id s_name s_caption d_registered d_closed b_active id_person";
    QTest::newRow("roles") << "adm_role.roles"
                           << "id s_name s_caption d_begin d_end b_active";
    QTest::newRow("person")
        << "cmn_contractor.person"
        << "id s_caption s_second_name s_first_name s_third_name b_employee id_staffpos id_department id_role";
    QTest::newRow("jur_person") << "cmn_contractor.jur_person"
                                << "id s_caption s_full_caption s_ogrn s_inn";
    QTest::newRow("department") << "cmn_department.department"
                                << "id s_caption s_description id_parent type s_type";
    // v_department is checked here like a table, because information_schema.columns lists the
    // columns of views too.
    QTest::newRow("v_department") << "cmn_department.v_department"
                                  << "id s_caption";
    QTest::newRow("staffpos") << "hrms_staffpos.staffpos"
                              << "id s_caption s_description id_department d_begin d_end";
    QTest::newRow("nomenclature") << "cmn_inventory_items.nomenclature"
                                  << "id s_caption id_department";
    QTest::newRow("ii_type") << "cmn_inventory_items.ii_type"
                             << "id s_caption";
    QTest::newRow("msm") << "cmn_msm.msm"
                         << "id s_code s_caption s_identification n_round";
    QTest::newRow("inventory_items") << "cmn_inventory_items.inventory_items"
                                     << "id marka id_nom id_type id_msm massa width thick ral ral_cons cost_price";
    QTest::newRow("operation_type") << "mnf_operation.operation_type"
                                    << "id s_caption s_description";
    QTest::newRow("operation_state") << "mnf_operation.operation_state"
                                     << "id s_caption";
    QTest::newRow("operation") << "mnf_operation.operation"
                               << "id id_type id_state price id_inventory_items id_proc_tech orderby";
    QTest::newRow("proc_tech") << "mnf_proc_tech.proc_tech"
                               << "id s_caption id_inventory_items id_gds";
    QTest::newRow("smena") << "accounts_dep.smena"
                           << "id w_id i_id o_id kol_vo brak data smena cena color time ok vvod prize id_doc_item "
                              "f_gds_qty_use id_gds_use id_doc id_cons_use coef i_id_old m_id b_end_oper";
    QTest::newRow("person_temp") << "accounts_dep.person_temp"
                                 << "id id_smena id_person";
    QTest::newRow("h_tabel") << "accounts_dep.h_tabel"
                             << "id w_id month year smena d1 d2 d3 d4 d5 d6 d7 d8 d9 d10 d11 d12 d13 d14 d15 d16 "
                                "d17 d18 d19 d20 d21 d22 d23 d24 d25 d26 d27 d28 d29 d30 d31";
    QTest::newRow("app_doc") << "mnf_app.app_doc"
                             << "id d_date id_jur_person id_person d_mnf d_out m_id id_app_doc";
    QTest::newRow("app_spec") << "mnf_app.app_spec"
                              << "id id_app_doc id_ii cnt done id_ral id_gds price cost_price state accept "
                                 "accept_stock id_stock_in job_price gds_price master_id";
    QTest::newRow("tp_operation") << "mnf_proc_tech.tp_operation"
                                  << "id app_spec_id tp_id operation_id cnt done orderby";
    QTest::newRow("stock") << "stk_stocks.stock"
                           << "id id_stock id_ii count reserve price job_price gds_price";
    QTest::newRow("stock_in") << "stk_stocks.stock_in"
                              << "id id_jur_pers id_accomp_doc date_in d_datetime id_department";
    QTest::newRow("spec_in") << "stk_stocks.spec_in"
                             << "id id_stock_in id_gds id_msm cnt_gds price nds d_datetime accept id_app_spec";
    QTest::newRow("spec_out") << "stk_stocks.spec_out"
                              << "id id_gds id_stock_out cnt_gds price d_datetime accept id_app_doc id_app_spec";
    QTest::newRow("purchase_doc") << "stk_purchase.purchase_doc"
                                  << "id d_date id_jur_person id_person d_in";
}

void TestSchema::columnsExist()
{
    QFETCH(QString, table);
    QFETCH(QString, columns);
    // Every table name is schema-qualified, as in "public.ver". An unqualified name would leave
    // parts[1] out of range.
    const QStringList parts = table.split(u'.');
    Dataset ds(dm->connection, u"columns"_qs,
               u"select column_name from information_schema.columns where table_schema = :s and table_name = :t"_qs);
    ds.setParam(u"s"_qs, parts[0]);
    ds.setParam(u"t"_qs, parts[1]);
    ds.open();
    QStringList present;
    for (int row = 0; row < ds.rowCount(); ++row)
        present << ds.text(row, 0);
    // Each listed name must be among the columns the catalogue returned, and the failure message
    // names the missing one.
    for (const QString& column : columns.split(u' '))
        QVERIFY2(present.contains(column), qPrintable(table + u'.' + column + QStringLiteral(" is missing")));
}

void TestSchema::castTypesAcceptTheirValues()
{
    // The query casts literal values to the schema's t_ types, and the checks read them back
    // through the matching Dataset accessors.
    Dataset ds(
        dm->connection, u"casts"_qs,
        u"select 15::t_id as id, '12345.6789'::t_money as money, 0.000015::t_float as qty, 'A-1'::t_code as code, "
        "'12.03.2024 08:30:15'::t_datetime as stamp, '12.03.2024'::t_date as day, 1::t_boolean as yes, "
        "'7'::t_integer as whole, now()::t_datetime as now"_qs);
    ds.open();
    QCOMPARE(ds.integer(u"id"_qs), 15);
    // t_money keeps all four decimals, and t_float keeps a value as small as 0.000015 without
    // rounding it to zero.
    QCOMPARE(ds.decimal(u"money"_qs).toString(), u"12345.6789"_qs);
    QCOMPARE(ds.decimal(u"qty"_qs).toString(), u"0.000015"_qs);
    QCOMPARE(ds.text(u"code"_qs), u"A-1"_qs);
    // '12.03.2024 08:30:15' reads as 12 March, not 3 December.
    QCOMPARE(ds.dateTime(u"stamp"_qs), QDateTime(QDate(2024, 3, 12), QTime(8, 30, 15)));
    QCOMPARE(ds.date(u"day"_qs), QDate(2024, 3, 12));
    QVERIFY(ds.boolean(u"yes"_qs));
    // The now column is not read back; it only has to cast without an error from open.
    QCOMPARE(ds.integer(u"whole"_qs), 7);
}

void TestSchema::defaultsTheProgramLeavesOut()
{
    // The statements leave out the columns the program leaves out. In the empty database the ids 1
    // they refer to are the rows inserted just before them, and jur_person 1 and department 0 are
    // the reference rows placeholderAndReferenceRows checks.
    db->exec(uR"(
        insert into adm_role.roles (s_caption) values ('Рабочий');
        insert into hrms_staffpos.staffpos (s_caption, id_department) values ('Слесарь', 0);
        insert into cmn_contractor.person (s_caption, id_staffpos, id_department, id_role)
            values ('Новиков Иван Петрович', 1, 0, 1);
        insert into cmn_inventory_items.inventory_items (marka, id_type, id_msm) values ('Лист', 0, 1);
        insert into mnf_app.app_doc (id_jur_person, id_person) values (1, 1);
        insert into mnf_app.app_spec (id_app_doc, id_ii, cnt, id_ral, id_gds) values (1, 1, 5, 0, 1);
        insert into stk_stocks.stock (id_stock, id_ii, count) values (0, 1, 10);
        insert into cmn_department.department (s_caption, type) values ('Склад сырья', 2);
        insert into stk_stocks.stock_in (id_jur_pers, date_in, id_department) values (1, current_date, 1);
        insert into stk_stocks.spec_in (id_stock_in, id_gds, id_msm, cnt_gds, price) values (1, 1, 1, 3, 2.5);)"_qs);

    // A person added without b_employee is a worker at once.
    QVERIFY(db->scalar(u"select bool_and(b_employee) from cmn_contractor.person"_qs).toBool());
    // d_date was never given, yet it lies within 60 seconds of now.
    QVERIFY(db->scalar(u"select abs(extract(epoch from now() - d_date)) < 60 from mnf_app.app_doc"_qs).toBool());
    // An order row starts with state 0, not accepted, nothing done and no finished-goods mark.
    QCOMPARE(db->scalar(u"select state || ' ' || accept || ' ' || done || ' ' || accept_stock from mnf_app.app_spec"_qs)
                 .toString(),
             u"0 false 0 0"_qs);
    // A new stock row has no reserve.
    QCOMPARE(db->scalar(u"select reserve from stk_stocks.stock"_qs).toString(), u"0"_qs);
    // A receipt line starts unaccepted.
    QCOMPARE(db->scalar(u"select accept::text from stk_stocks.spec_in"_qs).toString(), u"false"_qs);
}

void TestSchema::placeholderAndReferenceRows()
{
    // Each entry is the text after "from" in a count query, and each must match exactly one row.
    // The last one checks that the sequence exists.
    const QStringList rows = {
        u"cmn_department.department where id = 0 and id_parent = 0"_qs,
        u"cmn_department.v_department where id = 0"_qs,
        u"cmn_inventory_items.inventory_items where id = 0"_qs,
        u"cmn_contractor.jur_person where id = 1"_qs,
        u"cmn_inventory_items.ii_type where id = 0"_qs,
        u"cmn_inventory_items.ii_type where id = 1"_qs,
        u"cmn_inventory_items.ii_type where id = 3"_qs,
        u"cmn_msm.msm where id = 4"_qs,
        u"mnf_operation.operation_state where id = 0 and s_caption = 'Готовая продукция'"_qs,
        u"mnf_operation.operation_state where id = 1 and s_caption = 'Заготовки'"_qs,
        u"ver where delim = '.'"_qs,
        u"pg_sequences where schemaname = 'mnf_proc_tech' and sequencename = 'proc_tech_id_seq'"_qs,
    };
    // The failing entry is printed, so a missing row is easy to see.
    for (const QString& row : rows)
        QVERIFY2(db->scalar(u"select count(*) from "_qs + row).toInt() == 1, qPrintable(row));

    // Nothing refers to them yet, and still they stay.
    for (const QString& table :
         {u"cmn_department.department where id = 0"_qs, u"cmn_inventory_items.inventory_items where id = 0"_qs,
          u"cmn_contractor.jur_person where id = 1"_qs}) {
        // Each delete must raise a DbError whose message contains "служебная". If the delete goes
        // through, QFAIL ends the test, and any other exception is not caught here.
        try {
            db->exec(u"delete from "_qs + table);
            QFAIL(qPrintable(table + u" was deleted"_qs));
        } catch (const DbError& e) {
            QVERIFY2(e.message().contains(u"служебная"_qs), qPrintable(e.message()));
        }
    }

    // A department without a parent has the placeholder's view row for one.
    db->exec(u"insert into cmn_department.department (s_caption) values ('Цех')"_qs);
    // The new department gets id_parent 0, and that 0 joins to the view's placeholder row.
    QCOMPARE(db->scalar(u"select count(*) from cmn_department.department d join cmn_department.v_department p "
                        "on p.id = d.id_parent where d.s_caption = 'Цех' and d.id_parent = 0"_qs)
                 .toInt(),
             1);
}

void TestSchema::datesAreReadDayFirst()
{
    // Text like '12.03.2024' is taken as day, month, year: 12 March.
    QCOMPARE(db->scalar(u"select '12.03.2024'::date"_qs).toDate(), QDate(2024, 3, 12));
    // A format longer than the text still reads the date part: 5 January.
    QCOMPARE(db->scalar(u"select to_date('05.01.2025', 'DD.MM.YYYY HH24:MI:SS')"_qs).toDate(), QDate(2025, 1, 5));
}

void TestSchema::deletingAHeaderDeletesItsLines_data()
{
    QTest::addColumn<QString>("deleteHeader");
    QTest::addColumn<QString>("countLines");
    QTest::newRow("process and its operations")
        << "delete from mnf_proc_tech.proc_tech where id = 2"
        << "select count(*) from mnf_operation.operation where id_proc_tech = 2";
    QTest::newRow("order and its rows") << "delete from mnf_app.app_doc where id = 2"
                                        << "select count(*) from mnf_app.app_spec where id_app_doc = 2";
    // The receipt's lines are set unaccepted first, in the same exec, and only then is the header
    // deleted.
    QTest::newRow("receipt and its lines") << "update stk_stocks.spec_in set accept = false where id_stock_in = 1; "
                                              "delete from stk_stocks.stock_in where id = 1"
                                           << "select count(*) from stk_stocks.spec_in where id_stock_in = 1";
}

void TestSchema::deletingAHeaderDeletesItsLines()
{
    QFETCH(QString, deleteHeader);
    QFETCH(QString, countLines);
    // There must be lines beforehand, so a zero afterwards shows the delete removed them.
    QVERIFY(db->scalar(countLines).toInt() > 0);
    db->exec(deleteHeader);
    QCOMPARE(db->scalar(countLines).toInt(), 0);
}

void TestSchema::writesTheDatabaseRefuses_data()
{
    QTest::addColumn<QString>("statement");
    // The first rows delete reference rows still in use. Then come logins, time sheets and stock
    // rows that would repeat an existing key, and then numbers out of range.
    QTest::newRow("department of a position") << "delete from cmn_department.department where id = 2";
    QTest::newRow("position of a worker") << "delete from hrms_staffpos.staffpos where id = 3";
    QTest::newRow("kind of an item") << "delete from cmn_inventory_items.nomenclature where id = 1";
    QTest::newRow("operation type") << "delete from mnf_operation.operation_type where id = 1";
    QTest::newRow("customer") << "delete from cmn_contractor.jur_person where id = 2";
    QTest::newRow("worker with records") << "delete from cmn_contractor.person where id = 3";
    QTest::newRow("item in a process") << "delete from cmn_inventory_items.inventory_items where id = 7";
    QTest::newRow("process of work records") << "delete from mnf_proc_tech.proc_tech where id = 1";
    QTest::newRow("operation of work records") << "delete from mnf_operation.operation where id = 2";
    QTest::newRow("a second login of one name") << "insert into adm_user.users (s_name) values ('master')";
    QTest::newRow("a second time sheet of one worker, shift and month")
        << "insert into accounts_dep.h_tabel (w_id, smena, month, year) select w_id, smena, month, year from "
           "accounts_dep.h_tabel limit 1";
    QTest::newRow("a second stock row of one warehouse and item")
        << "insert into stk_stocks.stock (id_stock, id_ii) values (4, 1)";
    // Numbers a firm never has; NaN sorts above every number and so above every bound.
    QTest::newRow("an order row of 10^20 pieces")
        << "update mnf_app.app_spec set cnt = 99999999999999999999 where id = 3";
    QTest::newRow("a receipt line of nothing") << "update stk_stocks.spec_in set cnt_gds = 0 where id = 6";
    QTest::newRow("a stock price of NaN") << "update stk_stocks.stock set price = 'NaN' where id = 2";
    QTest::newRow("a piece price of NaN") << "update mnf_operation.operation set price = 'NaN' where id = 1";
    QTest::newRow("a work record of NaN pieces") << "update accounts_dep.smena set kol_vo = 'NaN' where id = 1";
    QTest::newRow("a mass of Infinity")
        << "update cmn_inventory_items.inventory_items set massa = 'Infinity' where id = 7";
    QTest::newRow("a reserve of -Infinity") << "update stk_stocks.stock set reserve = '-Infinity' where id = 2";
    // The reserve may not go above the stock row's count.
    QTest::newRow("a reserve above the stock row") << "update stk_stocks.stock set reserve = count + 1 where id = 2";
    QTest::newRow("a mark for no receipt") << "update mnf_app.app_spec set accept_stock = 1 where id = 4";
}

void TestSchema::writesTheDatabaseRefuses()
{
    QFETCH(QString, statement);
    try {
        dm->connection.write(statement);
        // Reaching this line means the database took the statement.
        QFAIL("accepted");
    } catch (const DbError& e) {
        // A CHECK the database holds is said in Russian; its own words stay under the details.
        if (e.code() == u"23514")
            QCOMPARE(e.message(), u"Значение не принято: оно вне допустимых пределов."_qs);
        // Every refusal must come back classed as BrokenRule or Refused. An error of any other
        // kind fails the row.
        QVERIFY2(e.kind() == DbError::Kind::BrokenRule || e.kind() == DbError::Kind::Refused, qPrintable(e.message()));
    }
}

QTEST_GUILESS_MAIN(TestSchema)
#include "tst_schema.moc"
