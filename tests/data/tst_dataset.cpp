// The in-memory result every list of the program works on.

#include "ChangeListener.h"
#include "Connection.h"
#include "DataModule.h"
#include "Dataset.h"
#include "Errors.h"
#include "TestDatabase.h"

#include "Rows.h"
#include <QSignalSpy>
#include <QTest>

#include <memory>

class TestDataset : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup();

    void readsEveryKindExactly();
    void sortsAsSortTextSays_data();
    void sortsAsSortTextSays();
    void filtersByPrefixAndBack();
    void rowNumberSurvivesReopen();
    void locatesByKey();
    void bindsNamedParameters();
    void namesRepeatedColumns();
    void readsInBlocksWhatValueByValueReads();
    void showsTheServersOrderAsItArrives();
    void preparedListSendsItsValues();
    void listsAroundTheChunksArriveWhole_data();
    void listsAroundTheChunksArriveWhole();
    void aListCutOffWhileReadLeavesTheChangesHeard();
    void readsAgainOnlyTheRowsAskedFor_data();
    void readsAgainOnlyTheRowsAskedFor();

private:
    QStringList column(Dataset& ds, const QString& field);

    std::unique_ptr<DataModule> dm;
    std::unique_ptr<TestDatabase> db;
    std::unique_ptr<Dataset> goods;
};

void TestDataset::init()
{
    dm = std::make_unique<DataModule>();
    db = std::make_unique<TestDatabase>(*dm);
    db->exec(uR"(
        create table goods (id integer, name varchar(50), qty numeric, price numeric(15,4),
                            made date, seen timestamp, flag boolean, big bigint);
        insert into goods values
          (1, 'Яблоко',  10,   1.5,    '2024-03-12', '2024-03-12 08:30:15', true,  12345678901),
          (2, 'абрикос', 2,    29486.6910, '2024-01-05', null,              false, 2),
          (3, 'Банан',   null, 0.1,    null,         '2023-12-31 23:59:59', true,  3),
          (4, 'ёж',      12345678901234567890.1234, 2, '2024-03-12', null,   false, 4),
          (5, 'Ель',     2,    7,      '2022-07-01', null,                 true,  5),
          (6, 'O''Neil', 3,    7,      '2022-07-01', null,                 false, 6);)"_qs);
    goods = std::make_unique<Dataset>(dm->connection, u"goods"_qs, u"select * from goods order by id"_qs);
    goods->open();
}

void TestDataset::cleanup()
{
    goods.reset();
    db.reset();
    dm.reset();
}

QStringList TestDataset::column(Dataset& ds, const QString& field)
{
    QStringList values;
    const int c = ds.columnIndex(field);
    for (int row = 0; row < ds.rowCount(); ++row)
        values << ds.text(row, c);
    return values;
}

void TestDataset::readsEveryKindExactly()
{
    QCOMPARE(goods->rowCount(), 6);
    QCOMPARE(goods->currentRow(), 0);
    QCOMPARE(goods->integer(u"id"_qs), 1);
    QCOMPARE(goods->text(u"name"_qs), u"Яблоко"_qs);
    QCOMPARE(goods->date(u"made"_qs), QDate(2024, 3, 12));
    QCOMPARE(goods->dateTime(u"seen"_qs), QDateTime(QDate(2024, 3, 12), QTime(8, 30, 15)));
    QVERIFY(goods->boolean(u"flag"_qs));
    QCOMPARE(goods->integer(u"big"_qs), 12345678901LL);

    QVERIFY(goods->locate(u"id"_qs, 4));
    QCOMPARE(goods->decimal(u"qty"_qs).toString(), u"12345678901234567890.1234"_qs);
    QVERIFY(goods->locate(u"id"_qs, 2));
    QCOMPARE(goods->decimal(u"price"_qs).toFixed(4), u"29486.6910"_qs);
    QVERIFY(!goods->boolean(u"flag"_qs));
    QVERIFY(goods->isNull(u"seen"_qs));

    QVERIFY(goods->locate(u"id"_qs, 3));
    QVERIFY(goods->isNull(u"qty"_qs));
    QCOMPARE(goods->decimal(u"qty"_qs), Decimal(0));
    QCOMPARE(goods->text(u"qty"_qs), QString());
    QVERIFY_THROWS_EXCEPTION(std::logic_error, goods->text(u"no_such_field"_qs));
}

void TestDataset::sortsAsSortTextSays_data()
{
    QTest::addColumn<QString>("sort");
    QTest::addColumn<QString>("ids");
    QTest::newRow("russian alphabet, case aside") << "name ASC"
                                                  << "2,3,4,5,1,6";
    QTest::newRow("descending") << "name DESC"
                                << "6,1,5,4,3,2";
    QTest::newRow("numbers by value, NULL first") << "qty"
                                                  << "3,2,5,6,1,4";
    QTest::newRow("two keys") << "price DESC, name ASC"
                              << "2,5,6,4,1,3";
    QTest::newRow("dates, NULL first") << "made, id DESC"
                                       << "3,6,5,2,4,1";
    QTest::newRow("query order again") << ""
                                       << "1,2,3,4,5,6";
}

void TestDataset::sortsAsSortTextSays()
{
    QFETCH(QString, sort);
    QFETCH(QString, ids);
    goods->setCurrentRow(3);
    goods->setSort(sort);
    QCOMPARE(column(*goods, u"id"_qs).join(u','), ids);
    QCOMPARE(goods->currentRow(), 0);
    QCOMPARE(goods->sort(), sort);
}

void TestDataset::filtersByPrefixAndBack()
{
    QSignalSpy resets(goods.get(), &Dataset::rowsReset);
    goods->setSort(u"name"_qs);
    goods->setFilter(Dataset::startsWith(u"name"_qs, u"е"_qs));
    QCOMPARE(column(*goods, u"name"_qs), QStringList({u"Ель"_qs}));   // "ё" is its own letter

    goods->setFilter(Dataset::startsWith(u"name"_qs, u"o'"_qs));   // a quote typed in a search field
    QCOMPARE(column(*goods, u"name"_qs), QStringList({u"O'Neil"_qs}));

    goods->setFilter(Dataset::contains(u"name"_qs, u"'; drop"_qs));
    QVERIFY(goods->isEmpty());
    QCOMPARE(goods->currentRow(), -1);

    goods->setFilter({});
    QCOMPARE(goods->rowCount(), 6);
    QCOMPARE(goods->text(u"name"_qs), u"абрикос"_qs);   // still sorted
    QCOMPARE(resets.count(), 5);
}

void TestDataset::rowNumberSurvivesReopen()
{
    goods->setCurrentRow(4);
    const int remembered = goods->currentRow();
    db->exec(u"delete from goods where id = 1"_qs);
    goods->reopen();
    QCOMPARE(goods->currentRow(), 0);
    goods->setCurrentRow(remembered);
    QCOMPARE(goods->integer(u"id"_qs), 6);

    db->exec(u"delete from goods where id > 3"_qs);
    goods->reopen();
    goods->setCurrentRow(remembered);   // fewer rows than the number: the last one
    QCOMPARE(goods->integer(u"id"_qs), 3);
    QVERIFY(!goods->next());
    QCOMPARE(goods->currentRow(), 1);

    goods->close();
    QVERIFY(!goods->isOpen());
    QCOMPARE(goods->rowCount(), 0);
    QCOMPARE(goods->currentRow(), -1);
}

void TestDataset::locatesByKey()
{
    QVERIFY(goods->locate(u"name"_qs, u"Банан"_qs));
    QCOMPARE(goods->integer(u"id"_qs), 3);
    QVERIFY(goods->locate(u"price"_qs, u"29486.691"_qs));
    QCOMPARE(goods->integer(u"id"_qs), 2);
    QVERIFY(goods->locate(u"big"_qs, 12345678901LL));
    QCOMPARE(goods->integer(u"id"_qs), 1);

    goods->setCurrentRow(2);
    QVERIFY(!goods->locate(u"id"_qs, 99));
    QCOMPARE(goods->currentRow(), 2);

    goods->setFilter(Dataset::startsWith(u"name"_qs, u"Я"_qs));
    QVERIFY(!goods->locate(u"id"_qs, 3));   // only visible rows are found
}

void TestDataset::bindsNamedParameters()
{
    Dataset ds(
        dm->connection, u"by_name"_qs,
        u"select id, price::t_money as p, ':skip' as lit from goods where name = :Name or made = :DAY order by id"_qs);
    ds.setParam(u"name"_qs, u"O'Neil"_qs);
    ds.setParam(u"day"_qs, QDate(2024, 1, 5));
    ds.open();
    QCOMPARE(column(ds, u"id"_qs), QStringList({u"2"_qs, u"6"_qs}));
    QCOMPARE(ds.text(u"lit"_qs), u":skip"_qs);

    Dataset missing(dm->connection, u"missing"_qs, u"select * from goods where id = :id"_qs);
    QVERIFY_THROWS_EXCEPTION(DbError, missing.open());
    QVERIFY(!missing.isOpen());
}

void TestDataset::namesRepeatedColumns()
{
    Dataset ds(dm->connection, u"twice"_qs,
               u"select g.id, g.name, h.id from goods g, goods h where h.id = g.id + 1 order by 1"_qs);
    ds.open();
    QCOMPARE(ds.columnName(2), u"id_1"_qs);
    QCOMPARE(ds.integer(u"id"_qs), 1);
    QCOMPARE(ds.integer(u"id_1"_qs), 2);
}

// The list reads its rows in chunks; every value must come out as Qt's driver
// gives it one by one, across chunk boundaries, long and empty texts alike.
void TestDataset::readsInBlocksWhatValueByValueReads()
{
    db->exec(uR"(
        create table odd (id integer, short_text varchar(10), long_text text, exact numeric, money numeric(15,2),
                          day date, stamp timestamp, yes boolean, real_number float8);
        insert into odd
        select n,
               case n % 4 when 0 then null when 1 then '' else 'я' || n end,
               case when n % 500 = 7 then repeat('Длинный текст ', 1500) || n
                    when n % 3 = 0 then null else 'текст ' || n end,
               case when n % 5 = 0 then null
                    else (n || '.' || lpad((n * 7919)::text, 20, '0'))::numeric * (case when n % 2 = 0 then -1 else 1 end) end,
               n * 1.25,
               case when n % 6 = 0 then null else date '2020-01-01' + n end,
               timestamp '2021-06-01 12:00:00.123' + n * interval '1 minute',
               n % 2 = 0,
               n / 8.0
        from generate_series(1, 3000) n;)"_qs);
    const QString statement = u"select * from odd order by id"_qs;
    Dataset ds(dm->connection, u"odd"_qs, statement);
    ds.open();

    Rows query = dm->connection.read(statement);
    int row = 0;
    int longTexts = 0;
    while (query.next()) {
        for (int c = 0; c < ds.columnCount(); ++c) {
            const QVariant v = query.value(c);
            QCOMPARE(ds.isNull(row, c), v.isNull());
            QString expected;
            if (!v.isNull()) {
                switch (ds.columnKind(c)) {
                case Dataset::Kind::Date:
                    expected = v.toDate().toString(u"dd.MM.yyyy"_qs);
                    break;
                case Dataset::Kind::DateTime:
                    expected = v.toDateTime().toString(u"dd.MM.yyyy HH:mm:ss"_qs);
                    QCOMPARE(ds.value(row, c).toDateTime(), v.toDateTime());
                    break;
                default:
                    // Booleans read as the "1" and "0" the screens compare.
                    expected = v.metaType().id() == QMetaType::Bool ? QString::number(int(v.toBool())) : v.toString();
                }
            }
            QCOMPARE(ds.text(row, c), expected);
            longTexts += expected.size() > 20000;
        }
        ++row;
    }
    QCOMPARE(ds.rowCount(), 3000);
    QCOMPARE(row, ds.rowCount());
    QCOMPARE(longTexts, 6);
    QVERIFY(ds.locate(u"id"_qs, 1));
    QCOMPARE(ds.text(u"exact"_qs), u"1.00000000000000007919"_qs);
    QCOMPARE(ds.text(u"short_text"_qs), QString());
    QVERIFY(!ds.isNull(u"short_text"_qs));

    // Inside a transaction the list sees what the transaction wrote, and
    // leaves the transaction open; what it rolls back is gone.
    {
        Transaction tx(dm->connection);
        dm->connection.write(u"insert into odd (id) values (3001)"_qs);
        ds.reopen();
        QCOMPARE(ds.rowCount(), 3001);
        dm->connection.write(u"insert into odd (id) values (3002)"_qs);
    }
    ds.reopen();
    QCOMPARE(ds.rowCount(), 3000);
}

// A list the server sorts is shown as its rows arrive, and the server's
// Russian order is the one the dataset itself sorts by.
void TestDataset::showsTheServersOrderAsItArrives()
{
    db->exec(u"insert into goods (id, name) values (7, null), (8, 'Ёлка 2'), (9, 'ёлка 10'), (10, 'Z-образный'), "
             "(11, 'бетон М-200'), (12, '12 мм')"_qs);
    const QString bySql = u"select id, name from goods order by name nulls first, id"_qs;
    Dataset server(dm->connection, u"server"_qs, bySql);
    server.open();
    server.setArrivedSort(u"name, id ASC"_qs);
    goods->reopen();
    goods->setSort(u"name, id ASC"_qs);
    QCOMPARE(column(server, u"id"_qs), column(*goods, u"id"_qs));

    // Declared, not checked: the rows stay as they came until another order is asked.
    server.setStatement(u"select id, name from goods order by id desc"_qs);
    server.open();
    server.setArrivedSort(u"name ASC"_qs);
    QCOMPARE(column(server, u"id"_qs).first(), u"12"_qs);
    server.setSort(u"name DESC"_qs);
    QCOMPARE(column(server, u"id"_qs).first(), u"10"_qs);
    server.setSort(u"name ASC"_qs);
    QCOMPARE(column(server, u"id"_qs).first(), u"12"_qs);
}

// A prepared list is planned once and sent only its values, exact numbers and
// NULL among them; on a connection opened anew it is prepared again.
void TestDataset::preparedListSendsItsValues()
{
    Dataset priced(dm->connection, u"priced"_qs,
                   u"select id from goods where price >= :least and name <> :name order by id"_qs);
    priced.setPrepared(true);
    priced.setParam(u"least"_qs, QVariant::fromValue(*Decimal::parse(u"7.0000"_qs)));
    priced.setParam(u"name"_qs, u"O'Neil"_qs);
    priced.open();
    QCOMPARE(column(priced, u"id"_qs), (QStringList{u"2"_qs, u"5"_qs}));
    priced.setParam(u"least"_qs, 2);
    priced.reopen();
    QCOMPARE(column(priced, u"id"_qs), (QStringList{u"2"_qs, u"4"_qs, u"5"_qs}));
    dm->connection.open(db->connectionString());
    priced.reopen();
    QCOMPARE(column(priced, u"id"_qs), (QStringList{u"2"_qs, u"4"_qs, u"5"_qs}));
    priced.setParam(u"name"_qs, QVariant());
    priced.reopen();
    QVERIFY(priced.isEmpty());
    // A run that fails after the server prepared the statement leaves it
    // prepared, and known to be: the next run works.
    Dataset divided(dm->connection, u"divided"_qs, u"select 10 / :by as q"_qs);
    divided.setPrepared(true);
    divided.setParam(u"by"_qs, 0);
    QVERIFY_THROWS_EXCEPTION(DbError, divided.open());
    divided.setParam(u"by"_qs, 5);
    divided.open();
    QCOMPARE(divided.integer(u"q"_qs), 2);
}

// A list one row either side of the first chunk and of a later one arrives
// whole, read at once or while the event loop runs; its values are sent
// apart from the statement, into the cursor.
void TestDataset::listsAroundTheChunksArriveWhole_data()
{
    QTest::addColumn<int>("rows");
    const int first = pg::ResultReader::FirstChunk, chunk = pg::ResultReader::Chunk,
              gradual = pg::ResultReader::GradualChunk;
    for (const int rows : {first - 1, first, first + 1, first + gradual, first + gradual + 1, first + chunk + 1})
        QTest::addRow("%d rows", rows) << rows;
}

void TestDataset::listsAroundTheChunksArriveWhole()
{
    QFETCH(int, rows);
    Dataset list(dm->connection, u"series"_qs, u"select n from generate_series(1, :rows) n order by n"_qs);
    list.setParam(u"rows"_qs, rows);
    // The list shares its connection's socket with what other workstations say.
    dm->connection.changes().follow();
    enum How { AtOnce, Gradually, InterruptedByAStatement, WhileAnotherWorkstationWrites };
    for (const How how : {AtOnce, Gradually, InterruptedByAStatement, WhileAnotherWorkstationWrites}) {
        list.close();
        if (how == AtOnce) {
            list.open();
        } else {
            list.openGradually();
            if (how == InterruptedByAStatement)
                QCOMPARE(db->scalar(u"select 7"_qs).toInt(), 7);
            if (how == WhileAnotherWorkstationWrites)
                db->execAsOwner(u"notify erp_changes, '{\"table\": \"stk_stocks.stock\", \"ids\": [1]}'"_qs);
            QTRY_VERIFY_WITH_TIMEOUT(!list.isReading(), 10000);
        }
        QCOMPARE(list.rowCount(), rows);
        QCOMPARE(list.value(rows - 1, 0).toLongLong(), rows);
        QVERIFY(!dm->connection.inTransaction());
        QCOMPARE(db->scalar(u"select count(*) from pg_cursors where name = 'vz_list'"_qs).toInt(), 0);
    }
}

// A list whose connection is cut while it arrives says so; the connection
// opened anew meanwhile (a statement run while the message is shown) still
// hears what other workstations write.
void TestDataset::aListCutOffWhileReadLeavesTheChangesHeard()
{
    dm->connection.changes().follow();
    Dataset list(dm->connection, u"series"_qs, u"select n from generate_series(1, 1000000) n"_qs);
    QString said;
    connect(&list, &Dataset::readFailed, this, [&](const QString& message) {
        said = message;
        QCOMPARE(db->scalar(u"select 7"_qs).toInt(), 7);
    });
    list.openGradually();
    QVERIFY(list.isReading());
    db->execAsOwner(u"select pg_terminate_backend(%1)"_qs.arg(dm->connection.serverProcess()));
    QTRY_VERIFY_WITH_TIMEOUT(!list.isReading(), 10000);
    QCOMPARE(said, QString::fromUtf8(ReadInterrupted));
    QVERIFY(!list.isOpen());
    QSignalSpy heard(&dm->connection.changes(), &ChangeListener::changed);
    db->execAsOwner(u"notify erp_changes, '{\"table\": \"stk_stocks.stock\", \"ids\": [1]}'"_qs);
    QTRY_COMPARE(heard.count(), 1);
}

QTEST_GUILESS_MAIN(TestDataset)
#include "tst_dataset.moc"

// Rows said changed are read again by their ids: a changed row keeps its
// place, a row that left the list goes, one that joined it takes its place in
// the sort (or comes last in a list of the server's order), and a row not
// asked for stays as it was read.
void TestDataset::readsAgainOnlyTheRowsAskedFor_data()
{
    QTest::addColumn<bool>("prepared");
    QTest::addColumn<QString>("sort");
    QTest::addColumn<QStringList>("ids");
    QTest::newRow("the server's order") << false << QString() << QStringList{u"3"_qs, u"5"_qs, u"2"_qs};
    QTest::newRow("prepared, the statement's sort") << true << u"id"_qs << QStringList{u"2"_qs, u"3"_qs, u"5"_qs};
}

void TestDataset::readsAgainOnlyTheRowsAskedFor()
{
    QFETCH(bool, prepared);
    QFETCH(QString, sort);
    QFETCH(QStringList, ids);
    // Two columns named "id": the key is the first.
    Dataset ds(dm->connection, u"flagged"_qs,
               u"select g.id, g.name, h.id from goods g left join goods h on h.id = g.id + 1 "
               "where g.flag = :flag order by g.id"_qs);
    ds.setPrepared(prepared);
    ds.setParam(u"flag"_qs, true);
    QVERIFY(!ds.rereadRows(u"id"_qs, {1}));   // closed
    ds.open();
    if (!sort.isEmpty())
        ds.setArrivedSort(sort);
    QCOMPARE(column(ds, u"id"_qs), (QStringList{u"1"_qs, u"3"_qs, u"5"_qs}));
    db->exec(u"update goods set name = 'Груша' where id = 3; update goods set flag = false where id = 1; "
             "update goods set flag = true where id in (2, 6)"_qs);
    QVERIFY(ds.rereadRows(u"id"_qs, {1, 2, 3, 99}));
    QCOMPARE(column(ds, u"id"_qs), ids);
    QVERIFY(ds.locate(u"id"_qs, 3));
    QCOMPARE(ds.text(u"name"_qs), u"Груша"_qs);
    QVERIFY(ds.locate(u"id"_qs, 2));
    QCOMPARE(ds.text(u"name"_qs), u"абрикос"_qs);
    QCOMPARE(ds.integer(u"id_1"_qs), 3);
    QVERIFY(!ds.rereadRows(u"name"_qs, {1}));   // not a whole number
}
