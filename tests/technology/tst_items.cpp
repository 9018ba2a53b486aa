// Inventory items: the editor's values, the list's modes, sorting and picks.

#include "DataModule.h"
#include "Dataset.h"
#include "DatasetModel.h"
#include "DateField.h"
#include "DbGrid.h"
#include "Errors.h"
#include "ItemEditor.h"
#include "ItemsScreen.h"
#include "NomenclatureKindsScreen.h"
#include "NumberEdit.h"
#include "Screens.h"
#include "ScriptedInteraction.h"
#include "TestDatabase.h"
#include "Widgets.h"

#include <QBrush>
#include <QClipboard>
#include <QGuiApplication>
#include <QPushButton>
#include <QTest>

#include <memory>

// Each test slot gets a fresh demo database from init and loses it in cleanup. The _data slots
// feed rows to the slot of the same name. person plays the user by running the script stored under
// a screen's name when that screen is shown.
class TestItems : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup();

    void editorWritesTheItem_data();
    void editorWritesTheItem();
    void unreadableNumberWritesNothing();
    void numberFieldsKeepWhatIsTyped_data();
    void numberFieldsKeepWhatIsTyped();
    void aDayTheMonthLacksIsMarkedUntilRetyped();
    void itemsOfOneKind();
    void titleClicksSortByNameOrKind();
    void productWithTwoProcessesIsListedTwice();
    void picks_data();
    void picks();

private:
    void showItems(const std::function<void(QDialog&)>& act);
    // Reads an item back by marka as kind|type|unit|length|thickness|mass|paint|painted. The marka
    // is only wrapped in quotes, so callers double any quote themselves. If any column is null,
    // PostgreSQL's || makes the whole text null and the result is an empty string.
    QString stored(const QString& marka);

    std::unique_ptr<DataModule> dm;
    std::unique_ptr<TestDatabase> db;
    ScriptedInteraction person;
    std::unique_ptr<Screens> screens;
};

void TestItems::init()
{
    dm = std::make_unique<DataModule>();
    db = std::make_unique<TestDatabase>(*dm, TestDatabase::Content::Demo);
    screens = std::make_unique<Screens>(*dm, person);
}

void TestItems::cleanup()
{
    // Torn down in reverse of init: screens and db were both built on *dm, and db keeps a
    // reference to it, so dm goes last.
    screens.reset();
    db.reset();
    dm.reset();
    // A new ScriptedInteraction drops the scripts, answers and recorded messages, so nothing of
    // one test reaches the next.
    person = ScriptedInteraction();
}

// Opens the item list as the main menu does and acts on it.
void TestItems::showItems(const std::function<void(QDialog&)>& act)
{
    // The list script is registered under TForm3 before showing, and prepareBrowse puts the list
    // into the main menu's mode first.
    person.screens[u"TForm3"_qs] = act;
    screens->get<ItemsScreen>().prepareBrowse();
    person.showModal(screens->get<ItemsScreen>());
}

QString TestItems::stored(const QString& marka)
{
    return db
        ->scalar(u"select id_nom || '|' || id_type || '|' || id_msm || '|' || width || '|' || thick || '|' || massa "
                 "|| '|' || ral_cons || '|' || ral from cmn_inventory_items.inventory_items where marka = %1"_qs.arg(
                     u"'"_qs + marka + u"'"_qs))
        .toString();
}

void TestItems::editorWritesTheItem_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QStringList>("numbers");   // length, thickness, mass, paint consumption
    QTest::addColumn<QString>("expected");      // kind|type|unit|length|thickness|mass|paint|painted
    // Металлоконструкции is stored as kind 4, and the type and unit as 1 and 4. A number typed
    // with a comma or a point is stored with a point, and a nonzero paint consumption stores
    // painted as true.
    QTest::newRow("comma and point") << "Металлоконструкции"
                                     << QStringList{u"1200,5"_qs, u"2.5"_qs, u"3,25"_qs, u"0,5"_qs}
                                     << "4|1|4|1200.5|2.5|3.25|0.5|true";
    // With no kind chosen the item is stored with kind 0, and empty number fields are stored as 0.
    QTest::newRow("empty fields are 0") << "" << QStringList{u""_qs, u""_qs, u""_qs, u""_qs} << "0|1|4|0|0|0|0|false";
    QTest::newRow("paint 0 is not painted")
        << "Металлоконструкции" << QStringList{u"1"_qs, u"1"_qs, u"1"_qs, u"0"_qs} << "4|1|4|1|1|1|0|false";
}

void TestItems::editorWritesTheItem()
{
    QFETCH(QString, kind);
    QFETCH(QStringList, numbers);
    QFETCH(QString, expected);
    // The editor script fills every field and saves; an empty kind leaves the combo with no
    // choice.
    person.screens[u"TForm7"_qs] = [&](QDialog& editor) {
        type(editor, u"name"_qs, u"Уголок 'А'"_qs);
        choose(editor, u"kind"_qs, kind);
        choose(editor, u"type"_qs, u"Готовая продукция"_qs);
        choose(editor, u"unit"_qs, u"шт"_qs);
        const QStringList fields{u"width"_qs, u"thick"_qs, u"massa"_qs, u"ralCons"_qs};
        for (int i = 0; i < 4; ++i)
            type(editor, fields[i], numbers[i]);
        click(editor, u"save"_qs);
    };
    showItems([](QDialog& list) { click(list, u"add"_qs); });
    QVERIFY2(person.messages.empty(), qPrintable(person.lastText()));
    // stored() needs the marka in SQL form, so Уголок 'А' is passed with its quotes doubled.
    QCOMPARE(stored(u"Уголок ''А''"_qs), expected);

    // Changing it: the editor shows the stored values; the list keeps its sort.
    person.screens[u"TForm7"_qs] = [&](QDialog& editor) {
        QCOMPARE(child<QLineEdit>(editor, u"name"_qs).text(), u"Уголок 'А'"_qs);
        QCOMPARE(child<QComboBox>(editor, u"kind"_qs).currentText(), kind);
        type(editor, u"ralCons"_qs, u"0,5"_qs);
        click(editor, u"save"_qs);
    };
    // locate makes the new item current, so second opens it in the editor script above, which
    // changes only the paint consumption.
    showItems([&](QDialog& list) {
        QVERIFY(screens->get<ItemsScreen>().dataset().locate(u"marka"_qs, u"Уголок 'А'"_qs));
        click(list, u"second"_qs);
        QCOMPARE(screens->get<ItemsScreen>().dataset().sort(), u"marka, s_nom ASC"_qs);
        QCOMPARE(screens->get<ItemsScreen>().dataset().text(u"s_ral"_qs), u"+"_qs);
        QCOMPARE(screens->get<ItemsScreen>().dataset().text(u"s_nom"_qs), kind);   // no kind: empty "Вид номенклатуры"
        const auto* model = screens->get<ItemsScreen>().grid()->datasetModel();
        QCOMPARE(model->data(model->index(screens->get<ItemsScreen>().dataset().currentRow(), 0), Qt::BackgroundRole)
                     .value<QBrush>()
                     .color(),
                 QColor(238, 255, 238));
    });
    // Only the tail is checked: 0,5 typed again must arrive as 0.5 and keep painted true.
    QVERIFY(stored(u"Уголок ''А''"_qs).endsWith(u"|0.5|true"_qs));
}

// 1,2,5 has two commas, so the save is refused with a message naming «Масса». The editor stays
// open and no row with that marka is inserted.
void TestItems::unreadableNumberWritesNothing()
{
    person.screens[u"TForm7"_qs] = [](QDialog& editor) {
        type(editor, u"name"_qs, u"Проволока"_qs);
        choose(editor, u"type"_qs, u"Сырье и материалы"_qs);
        choose(editor, u"unit"_qs, u"кг"_qs);
        type(editor, u"massa"_qs, u"1,2,5"_qs);
        click(editor, u"save"_qs);
        QVERIFY(editor.isVisible());
    };
    showItems([](QDialog& list) { click(list, u"add"_qs); });
    QCOMPARE(person.lastText(), u"«Масса»: введите число цифрами, с одной запятой, например 12,5."_qs);
    QCOMPARE(
        db->scalar(u"select count(*) from cmn_inventory_items.inventory_items where marka = 'Проволока'"_qs).toInt(),
        0);
}

// A number field keeps every keystroke: what is no number of its kind is
// marked at once and refused with the field's name, never changed unnoticed.
void TestItems::numberFieldsKeepWhatIsTyped_data()
{
    // The kind travels as int and is turned back with NumberEdit::Kind(kind) in the test.
    QTest::addColumn<int>("kind");   // NumberEdit::Kind
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("shown");
    QTest::addColumn<QString>("outcome");   // the value, or why not
    // Every refused outcome starts with «, which is how the test tells refusals from values.
    const int decimal = int(NumberEdit::Kind::Decimal), whole = int(NumberEdit::Kind::Whole),
              comma = int(NumberEdit::Kind::Comma);
    QTest::newRow("a decimal with a comma") << decimal << "12,5"
                                            << "12,5"
                                            << "12.5";
    QTest::newRow("a decimal with a point") << decimal << "12.5"
                                            << "12.5"
                                            << "12.5";
    QTest::newRow("letters among digits") << decimal << "1a2,b"
                                          << "1a2,b"
                                          << "«Цена»: введите число цифрами, с одной запятой, например 12,5.";
    QTest::newRow("a minus") << decimal << "-1"
                             << "-1"
                             << "«Цена»: число не может быть отрицательным.";
    QTest::newRow("an exponent") << decimal << "1e20"
                                 << "1e20"
                                 << "«Цена»: введите число цифрами, с одной запятой, например 12,5.";
    QTest::newRow("five decimals") << decimal << "0,12345"
                                   << "0,12345"
                                   << "«Цена»: не больше 4 знаков после запятой.";
    // Forty nines are all digits, yet the number is refused as too large.
    QTest::newRow("beyond every number") << decimal << QString(40, u'9') << QString(40, u'9')
                                         << "«Цена»: слишком большое число.";
    QTest::newRow("a whole number") << whole << "34"
                                    << "34"
                                    << "34";
    QTest::newRow("a whole with a comma") << whole << "3,4"
                                          << "3,4"
                                          << "«Цена»: введите целое число цифрами, например 12.";
    // A Comma field shows 2.5 as 2,5 while typing, yet its value still prints with a point.
    QTest::newRow("a point turned to a comma, in sight") << comma << "2.5"
                                                         << "2,5"
                                                         << "2.5";
    // An empty field is not refused: its value is 0.
    QTest::newRow("nothing") << decimal << ""
                             << ""
                             << "0";
}

// "31.04" shows as 30.04 and is marked; typing the day again, or the program
// showing a date of its own, takes the mark away.
void TestItems::aDayTheMonthLacksIsMarkedUntilRetyped()
{
    DateField day;
    // The date starts at 15.03.2026 with the day section selected, so keys 3 and 1 go to the day
    // and 0 and 4 to the month. April has 30 days, so 31.04 is shown as 30.04 while the problem
    // text keeps the typed 31.
    day.show(QDate(2026, 3, 15));
    day.setSelectedSection(QDateTimeEdit::DaySection);
    QTest::keyClicks(&day, u"3104"_qs);
    QCOMPARE(day.text().left(5), u"30.04"_qs);
    QVERIFY(day.property("wrong").toBool());
    QVERIFY(day.problem().startsWith(u"Даты 31.04.2026 не существует"_qs));
    // Selecting the day section again makes the next keys replace the day.
    day.setSelectedSection(QDateTimeEdit::DaySection);
    QTest::keyClicks(&day, u"30"_qs);
    QVERIFY2(day.problem().isEmpty(), qPrintable(day.problem()));
    QVERIFY(!day.property("wrong").toBool());
    day.setSelectedSection(QDateTimeEdit::DaySection);
    QTest::keyClicks(&day, u"3104"_qs);
    QVERIFY(!day.problem().isEmpty());
    day.show(QDate(2026, 4, 30));
    QVERIFY(day.problem().isEmpty());
}

void TestItems::numberFieldsKeepWhatIsTyped()
{
    QFETCH(int, kind);
    QFETCH(QString, typed);
    QFETCH(QString, shown);
    QFETCH(QString, outcome);
    NumberEdit field{NumberEdit::Kind(kind)};
    field.setWhat(u"Цена"_qs);
    QTest::keyClicks(&field, typed);
    QCOMPARE(field.text(), shown);
    const bool refused = outcome.startsWith(u'«');
    QCOMPARE(field.property("wrong").toBool(), refused);
    QCOMPARE(field.toolTip(), refused ? outcome : QString());
    // value() either gives the number, compared as text, or throws InputError with the tooltip's
    // message. A refused row that returns a value fails at QVERIFY(!refused). For example, 12,5
    // gives 12.5, while 1a2,b throws.
    try {
        QCOMPARE(field.value().toString(), outcome);
        QVERIFY(!refused);
    } catch (const InputError& e) {
        QCOMPARE(e.message(), outcome);
    }
}

void TestItems::itemsOfOneKind()
{
    // Opened from the kinds list, the items list holds only that kind's three rows, and add
    // proposes the kind in the editor.
    person.screens[u"TForm3"_qs] = [&](QDialog& list) {
        QCOMPARE(screens->get<ItemsScreen>().dataset().rowCount(), 3);   // the metal structures only
        person.screens[u"TForm7"_qs] = [](QDialog& editor) {
            QCOMPARE(child<QComboBox>(editor, u"kind"_qs).currentText(), u"Металлоконструкции"_qs);
        };
        click(list, u"add"_qs);
        type(list, u"search"_qs, u"лист"_qs);   // the search takes the kind's place
        QCOMPARE(screens->get<ItemsScreen>().dataset().rowCount(), 1);
        QCOMPARE(screens->get<ItemsScreen>().dataset().text(u"marka"_qs), u"Лист 2 мм Ст3"_qs);
        type(list, u"search"_qs, QString());
    };
    // The kinds dataset is opened by hand so that locate can find Металлоконструкции. The ellipsis
    // signal on its row then opens the items list for that kind.
    screens->get<NomenclatureKindsScreen>().dataset().open();
    QVERIFY(screens->get<NomenclatureKindsScreen>().dataset().locate(u"s_caption"_qs, u"Металлоконструкции"_qs));
    emit screens->get<NomenclatureKindsScreen>().grid()->ellipsisClicked(
        screens->get<NomenclatureKindsScreen>().dataset().currentRow());
    // shown records the screens in the order they appeared: the list, then the editor that add
    // opened.
    QCOMPARE(person.shown, (std::vector<QString>{u"TForm3"_qs, u"TForm7"_qs}));
    // Closing the list leaves its dataset closed and without the kind filter, which is why the
    // later main-menu opening proposes no kind.
    QVERIFY(!screens->get<ItemsScreen>().dataset().isOpen());
    QVERIFY(!screens->get<ItemsScreen>().dataset().isFiltered());

    // From the main menu afterwards: no kind proposed.
    person.screens[u"TForm7"_qs] = [](QDialog& editor) {
        QCOMPARE(child<QComboBox>(editor, u"kind"_qs).currentIndex(), -1);
    };
    showItems([](QDialog& list) { click(list, u"add"_qs); });
}

void TestItems::titleClicksSortByNameOrKind()
{
    showItems([&](QDialog&) {
        DbGrid& grid = *screens->get<ItemsScreen>().grid();
        QStringList orders;
        // Worked sequence from the default marka, s_nom ASC: two marka clicks go descending, then
        // back. Two s_nom clicks do the same with marka as the tie-breaker. An s_type click leaves
        // the sort unchanged.
        for (const QString& field : {u"marka"_qs, u"marka"_qs, u"s_nom"_qs, u"s_nom"_qs, u"s_type"_qs}) {
            emit grid.titleClicked(field);
            orders << screens->get<ItemsScreen>().dataset().sort();
        }
        QCOMPARE(orders, QStringList({u"marka DESC, s_nom ASC"_qs, u"marka, s_nom ASC"_qs, u"s_nom DESC, marka ASC"_qs,
                                      u"s_nom, marka ASC"_qs, u"s_nom, marka ASC"_qs}));
        QCOMPARE(screens->get<ItemsScreen>().dataset().text(u"s_nom"_qs), u"Заготовки"_qs);   // kinds ascending
        QVERIFY(
            !screens->get<ItemsScreen>().dataset().locate(u"id"_qs, 0));   // the item that stands for none is no entry
    });
}

void TestItems::productWithTwoProcessesIsListedTwice()
{
    // This adds a second process for item 7; the loop below expects Кронштейн КР-120 to appear on
    // two rows.
    db->exec(
        u"insert into mnf_proc_tech.proc_tech (s_caption, id_inventory_items, id_gds) values ('Из заготовки', 7, 6)"_qs);
    showItems([&](QDialog&) {
        int rows = 0;
        // Every row is visited with setCurrentRow, because locate would stop at the first match;
        // each matching row must report tp_cnt 2.
        for (int row = 0; row < screens->get<ItemsScreen>().dataset().rowCount(); ++row) {
            screens->get<ItemsScreen>().dataset().setCurrentRow(row);
            if (screens->get<ItemsScreen>().dataset().text(u"marka"_qs) == u"Кронштейн КР-120") {
                ++rows;
                QCOMPARE(screens->get<ItemsScreen>().dataset().integer(u"tp_cnt"_qs), 2);
            }
        }
        QCOMPARE(rows, 2);
    });
}

void TestItems::picks_data()
{
    QTest::addColumn<int>("mode");
    QTest::addColumn<QString>("item");
    // An empty handedBack means the pick is refused and the callback is never called.
    QTest::addColumn<QString>("handedBack");   // marka|id|id_msm|s_identification|ral|id_gds, or empty
    QTest::newRow("product") << int(PickFor::ProcessProduct) << "Рама РМ-600"
                             << "Рама РМ-600|9|4|шт|0|3";
    QTest::newRow("source item") << int(PickFor::ProcessSource) << "Лист 2 мм Ст3"
                                 << "Лист 2 мм Ст3|1|1|кг|0|";
    QTest::newRow("receipt line") << int(PickFor::ReceiptLine) << "RAL 9005 Черный"
                                  << "RAL 9005 Черный|5|1|кг|0|";
    QTest::newRow("order row, with a process") << int(PickFor::OrderRow) << "Стойка СТ-2000"
                                               << "Стойка СТ-2000|8|4|шт|1|2";
    // An order row needs an item with a process. Болт М10х40 has none, so the list stays open and
    // shows Техпроцесс не найден!.
    QTest::newRow("order row, without a process") << int(PickFor::OrderRow) << "Болт М10х40"
                                                  << "";
}

void TestItems::picks()
{
    QFETCH(int, mode);
    QFETCH(QString, item);
    QFETCH(QString, handedBack);
    ItemsScreen& list = screens->get<ItemsScreen>();
    QString got;
    // preparePick sets the list to pick for the given mode and calls back with the chosen row. The
    // callback joins six fields in handedBack's order.
    list.preparePick(PickFor(mode), [&](const Dataset& row) {
        got = QStringList{row.text(u"marka"_qs).trimmed(),
                          row.text(u"id"_qs),
                          row.text(u"id_msm"_qs),
                          row.text(u"s_identification"_qs).trimmed(),
                          row.text(u"ral"_qs),
                          row.text(u"id_gds"_qs)}
                  .join(u'|');
    });
    person.screens[u"TForm3"_qs] = [&](QDialog& screen) {
        QVERIFY(child<QPushButton>(screen, u"add"_qs).isHidden());
        QVERIFY(screens->get<ItemsScreen>().dataset().locate(u"marka"_qs, item));
        click(screen, u"second"_qs);
        QCOMPARE(screen.isVisible(), handedBack.isEmpty());   // a refused pick stays open
    };
    person.showModal(list);
    // endPick restores browsing, which the checks below confirm: add is shown again and second
    // reads Изменить.
    list.endPick();
    QCOMPARE(got, handedBack);
    if (handedBack.isEmpty())
        QCOMPARE(person.lastText(), u"Техпроцесс не найден!"_qs);
    QVERIFY(!child<QPushButton>(list, u"add"_qs).isHidden());
    QCOMPARE(child<QPushButton>(list, u"second"_qs).text(), u"Изменить"_qs);
}

// QTEST_MAIN supplies main with an application object and runs every private slot between init and
// cleanup. The moc include is needed because the Q_OBJECT class is declared in this .cpp file.
QTEST_MAIN(TestItems)
#include "tst_items.moc"
