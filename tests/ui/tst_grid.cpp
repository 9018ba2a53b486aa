// The grid over a dataset, and the seam through which the person is told of errors.

#include "Connection.h"
#include "DataModule.h"
#include "Dataset.h"
#include "DatasetModel.h"
#include "DbGrid.h"
#include "Errors.h"
#include "Export.h"
#include "RowWrites.h"
#include "ScriptedInteraction.h"
#include "TestDatabase.h"

#include <QAbstractItemModelTester>
#include <QAction>
#include <QApplication>
#include <QFile>
#include <QHeaderView>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

class TestGrid : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup();

    void modelStaysConsistentThroughEveryChange();
    void showsValuesAsPeopleRead();
    void numbersAsPeopleRead_data();
    void numbersAsPeopleRead();
    void colorsRowsByCallback();
    void gridAndCurrentRowFollowEachOther();
    void performShowsTheDatabasesMessage();
    void hiddenGridCatchesUpWhenShown();
    void longListArrivesWhileItIsShown();

private:
    std::unique_ptr<DataModule> dm;
    std::unique_ptr<TestDatabase> db;
    std::unique_ptr<Dataset> items;
    std::vector<GridColumn> columns{{u"marka"_qs, u"Марка"_qs},
                                    {u"cost_price"_qs, u"Цена"_qs, Qt::AlignRight | Qt::AlignVCenter},
                                    {u"made"_qs, u"Дата"_qs, Qt::AlignCenter}};
};

void TestGrid::init()
{
    dm = std::make_unique<DataModule>();
    db = std::make_unique<TestDatabase>(*dm, TestDatabase::Content::Demo);
    items = std::make_unique<Dataset>(
        dm->connection, u"items"_qs,
        u"select id, marka, cost_price, case when id = 1 then date '2024-03-12' end as made, ral "
        "from cmn_inventory_items.inventory_items where id > 0 order by id"_qs);
    items->open();
}

void TestGrid::cleanup()
{
    items.reset();
    db.reset();
    dm.reset();
}

void TestGrid::modelStaysConsistentThroughEveryChange()
{
    DatasetModel model(*items, columns);
    QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::QtTest);
    QSignalSpy resets(&model, &QAbstractItemModel::modelReset);

    QCOMPARE(model.rowCount(), 10);
    QCOMPARE(model.columnCount(), 3);
    items->setSort(u"marka DESC"_qs);
    items->setFilter(Dataset::startsWith(u"marka"_qs, u"RAL"_qs));
    QCOMPARE(model.rowCount(), 2);
    items->reopen();
    items->close();
    QCOMPARE(model.rowCount(), 0);
    items->open();
    QCOMPARE(model.rowCount(), 2);   // the filter stays until it is cleared
    items->setFilter({});
    QCOMPARE(model.rowCount(), 10);
    QCOMPARE(resets.count(), 7);   // sort, filter, close + open, close, open, filter
}

void TestGrid::showsValuesAsPeopleRead()
{
    DatasetModel model(*items, columns);
    QCOMPARE(model.headerData(1, Qt::Horizontal).toString(), u"Цена"_qs);
    QVERIFY(model.headerData(1, Qt::Horizontal, Qt::FontRole).value<QFont>().bold());
    QCOMPARE(model.headerData(1, Qt::Horizontal, Qt::TextAlignmentRole).value<Qt::Alignment>(), Qt::AlignCenter);

    QCOMPARE(model.data(model.index(0, 0)).toString(), u"Лист 2 мм Ст3"_qs);
    QCOMPARE(model.data(model.index(0, 1)).toString(), u"85,50"_qs);
    QCOMPARE(model.data(model.index(0, 2)).toString(), u"12.03.2024"_qs);
    QVERIFY(!model.data(model.index(1, 2)).isValid());   // NULL shows nothing
    QCOMPARE(model.data(model.index(0, 1), Qt::TextAlignmentRole).value<Qt::Alignment>(),
             Qt::AlignRight | Qt::AlignVCenter);
}

void TestGrid::numbersAsPeopleRead_data()
{
    QTest::addColumn<QString>("field");
    QTest::addColumn<QString>("value");
    QTest::addColumn<QString>("shown");
    QTest::newRow("money to two places") << "summa"
                                         << "56.7"
                                         << "56,70";
    QTest::newRow("a price of four places") << "cena"
                                            << "12.3456"
                                            << "12,3456";
    QTest::newRow("a price of six places") << "price"
                                           << "12.345650"
                                           << "12,3456";   // halves to the even neighbour
    QTest::newRow("digit groups") << "cost_price"
                                  << "-1234567.5"
                                  << "-1\u00A0234\u00A0567,50";
    QTest::newRow("a quantity as it is") << "massa"
                                         << "1.8"
                                         << "1,8";
    QTest::newRow("a large quantity") << "count"
                                      << "1070"
                                      << "1\u00A0070";
    // One money format whatever the column keeps: a price's trailing zeros
    // are not its decimals, and a sum is in kopecks.
    QTest::newRow("a price kept with four places") << "price"
                                                   << "12.5000"
                                                   << "12,50";
    QTest::newRow("a sum of three places") << "summa"
                                           << "24.345"
                                           << "24,34";
}

void TestGrid::numbersAsPeopleRead()
{
    QFETCH(QString, field);
    QFETCH(QString, value);
    QFETCH(QString, shown);
    QCOMPARE(gridText(field, QVariant::fromValue(*Decimal::parse(value))), shown);
    QCOMPARE(gridText(u"marka"_qs, u"(нет)"_qs), QString());   // a row standing for nothing
}

void TestGrid::colorsRowsByCallback()
{
    DatasetModel model(*items, columns);
    QSignalSpy changes(&model, &QAbstractItemModel::dataChanged);
    const QColor lightGreen(0xCC, 0xFF, 0xCC);
    model.setRowColor([&](const Dataset& ds, int row) {
        return ds.text(row, ds.columnIndex(u"ral"_qs)) == u"1" ? lightGreen : QColor();
    });
    QCOMPARE(changes.count(), 1);
    QVERIFY(items->locate(u"marka"_qs, u"Кронштейн КР-120"_qs));
    const int painted = items->currentRow();
    QCOMPARE(model.data(model.index(painted, 0), Qt::BackgroundRole).value<QBrush>().color(), lightGreen);
    QVERIFY(!model.data(model.index(0, 0), Qt::BackgroundRole).isValid());
}

void TestGrid::gridAndCurrentRowFollowEachOther()
{
    DbGrid grid;
    grid.setDatasetModel(new DatasetModel(*items, columns));
    grid.resize(500, 300);
    grid.show();
    QSignalSpy titles(&grid, &DbGrid::titleClicked);

    QCOMPARE(grid.currentIndex().row(), 0);
    items->setCurrentRow(4);
    QCOMPARE(grid.currentIndex().row(), 4);
    QVERIFY(grid.selectionModel()->isRowSelected(4, {}));

    grid.setCurrentIndex(grid.model()->index(7, 1));
    QCOMPARE(items->currentRow(), 7);

    items->reopen();   // a re-read puts both on the first row
    QCOMPARE(grid.currentIndex().row(), 0);

    QTest::mouseClick(grid.horizontalHeader()->viewport(), Qt::LeftButton, {},
                      QPoint(grid.horizontalHeader()->sectionViewportPosition(1) + 5, 5));
    QCOMPARE(titles.count(), 1);
    QCOMPARE(titles.at(0).at(0).toString(), u"cost_price"_qs);
}

void TestGrid::performShowsTheDatabasesMessage()
{
    ScriptedInteraction person;
    QVERIFY(person.perform(nullptr, [&] {
        dm->connection.write(u"update cmn_department.department set s_description = 'ok' where id = 2"_qs);
    }));
    QVERIFY(person.messages.empty());

    QVERIFY(!person.perform(nullptr, [&] { deleteRow(dm->connection, u"cmn_department.department"_qs, 2); }));
    QCOMPARE(person.messages.size(), size_t(1));
    QCOMPARE(person.messages[0].caption, u"Ошибка"_qs);
    QVERIFY2(person.lastText().contains(u"не может быть удалена"_qs), qPrintable(person.lastText()));

    // What the program itself refuses is said as it is.
    QVERIFY(!person.perform(nullptr, [] { throw InputError(u"«два» не является числом"_qs); }));
    QCOMPARE(person.lastText(), u"«два» не является числом"_qs);
}

// A grid whose dataset is re-read while it is hidden fits its columns to the
// new rows when it is shown.
// A grid hidden while its list opens catches up when it is shown: its columns
// fit what came, and the current row placed meanwhile is scrolled into view.
void TestGrid::hiddenGridCatchesUpWhenShown()
{
    DbGrid grid;
    grid.setDatasetModel(new DatasetModel(*items, columns));
    grid.resize(500, 300);
    const QString longName = u"Профиль гнутый замкнутый сварной квадратный 100х100х4"_qs;
    items->setStatement(u"select n as id, :name::text || n as marka, 1.5 as cost_price, null::date as made, false as "
                        "ral from generate_series(1, 200) n"_qs);
    items->setParam(u"name"_qs, longName);
    items->open();
    items->setCurrentRow(150);
    QCOMPARE(grid.currentIndex().row(), 150);
    grid.show();
    QVERIFY(QTest::qWaitForWindowExposed(&grid));
    QVERIFY2(grid.columnWidth(0) >= grid.fontMetrics().horizontalAdvance(longName),
             qPrintable(QString::number(grid.columnWidth(0))));
    QVERIFY(grid.viewport()->rect().contains(grid.visualRect(grid.currentIndex())));
}

// A long list shows its first rows at once and takes the rest as the event loop
// runs; another statement on the connection, a sort of its own or a search
// has the rest read first, and a list closed meanwhile leaves the connection free.
void TestGrid::longListArrivesWhileItIsShown()
{
    db->exec(u"create table many as select n as id, 'Строка ' || lpad(n::text, 5, '0') as marka, n * 1.5 as "
             "cost_price, null::date as made, false as ral from generate_series(1, 3000) n"_qs);
    Dataset many(dm->connection, u"many"_qs, u"select * from many order by marka"_qs);
    DatasetModel model(many, columns);
    QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::QtTest);

    many.openGradually();
    QCOMPARE(model.rowCount(), pg::ResultReader::FirstChunk);
    QVERIFY(many.isReading());
    QTRY_VERIFY(!many.isReading());
    QCOMPARE(model.rowCount(), 3000);
    QCOMPARE(many.text(2999, 1), u"Строка 03000"_qs);

    many.close();
    many.openGradually();
    QCOMPARE(firstValue(dm->connection.read(u"select count(*) from many"_qs)).toInt(), 3000);
    QVERIFY(!many.isReading());
    QCOMPARE(model.rowCount(), 3000);

    many.close();
    many.openGradually();
    QVERIFY(many.locate(u"id"_qs, 2999));
    many.close();
    many.openGradually();
    many.setFilter(Dataset::contains(u"marka"_qs, u"0299"_qs));
    QCOMPARE(model.rowCount(), 11);   // 2990 … 2999 and 299

    // What is saved is the whole list, not the rows read so far.
    many.setFilter({});
    many.close();
    many.openGradually();
    DbGrid grid;
    grid.setDatasetModel(new DatasetModel(many, columns));
    ScriptedInteraction person;
    offerExport(grid, person, &grid, u"many"_qs);
    QTemporaryDir dir;
    person.files = {dir.filePath(u"many.csv"_qs)};
    grid.findChild<QAction*>(u"exportCsv"_qs)->trigger();
    QFile saved(dir.filePath(u"many.csv"_qs));
    QVERIFY(saved.open(QIODevice::ReadOnly));
    QCOMPARE(saved.readAll().count('\n'), 1 + 3000);                                             // titles and every row
    QCOMPARE(person.lastText(), u"Записано строк: 3000 — в файл %1"_qs.arg(saved.fileName()));   // and said where

    many.close();
    many.openGradually();
    many.close();
    QVERIFY(!many.isReading());
    QCOMPARE(firstValue(dm->connection.read(u"select count(*) from many"_qs)).toInt(), 3000);

    // A sort of the person's own, kept from before: the list is read whole, sorted.
    many.setSort(u"marka DESC"_qs);
    many.close();
    many.openGradually();
    QVERIFY(!many.isReading());
    QCOMPARE(model.rowCount(), 3000);
    QCOMPARE(many.text(0, 1), u"Строка 03000"_qs);
    many.setSort({});
    many.close();

    // Inside a transaction the list is read whole.
    Transaction tx(dm->connection);
    many.openGradually();
    QVERIFY(!many.isReading());
    QCOMPARE(model.rowCount(), 3000);
}

QTEST_MAIN(TestGrid)
#include "tst_grid.moc"
