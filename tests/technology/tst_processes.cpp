// Technological processes: the list, the card with its header and operations,
// and the operation editor.

#include "DataModule.h"
#include "Dataset.h"
#include "DbGrid.h"
#include "ItemPicker.h"
#include "ItemsScreen.h"
#include "OperationTypesScreen.h"
#include "ProcessCard.h"
#include "ProcessesScreen.h"
#include "RowVersion.h"
#include "Screens.h"
#include "ScriptedInteraction.h"
#include "TestDatabase.h"
#include "Widgets.h"

#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QTest>

#include <memory>

// Each slot gets a fresh demo database. In it, process 3 starts with operations 1, 2 and 3 priced
// 14, 35.5 and 9.25, which several tests compare against.
class TestProcesses : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup();

    void operationPrice_data();
    void operationPrice();
    void operationNeedsTypeResultAndNumber();
    void sequenceNumberFollowsTheLastOne();
    void unchangedHeaderSendsNothing();
    void saveAndExitClosesOnlyOnceSaved();
    void aHeaderSavedElsewhereIsNotOverwritten();
    void newProcessGetsTheIdOfItsOwnRow();
    void deletingAProcessDeletesItsOperations();

private:
    // Opens the process list from the main menu and the card of process `id`
    // (0: a new process), where `act` plays the person.
    void onCard(long long id, const std::function<void(QDialog&)>& act);
    void addOperation(QDialog& card, const QString& type, const QString& price);
    QString operationsOf(long long process);

    std::unique_ptr<DataModule> dm;
    std::unique_ptr<TestDatabase> db;
    ScriptedInteraction person;
    std::unique_ptr<Screens> screens;
};

void TestProcesses::init()
{
    dm = std::make_unique<DataModule>();
    db = std::make_unique<TestDatabase>(*dm, TestDatabase::Content::Demo);
    screens = std::make_unique<Screens>(*dm, person);
}

void TestProcesses::cleanup()
{
    // Reverse of init: screens and db hold on to *dm, so dm is destroyed last, and a fresh person
    // drops the previous test's scripts and answers.
    screens.reset();
    db.reset();
    dm.reset();
    person = ScriptedInteraction();
}

void TestProcesses::onCard(long long id, const std::function<void(QDialog&)>& act)
{
    // The card script is installed first. The list script then opens either a new card with add or
    // the located process with second.
    person.screens[u"TForm33"_qs] = act;
    // id is captured by value because this script stays in person.screens after the call returns.
    person.screens[u"TForm4"_qs] = [&, id](QDialog& list) {
        if (id == 0) {
            click(list, u"add"_qs);
        } else {
            QVERIFY(screens->get<ProcessesScreen>().dataset().locate(u"id"_qs, id));
            click(list, u"second"_qs);
        }
    };
    // The list is prepared for browsing and its dataset is opened by hand before showing, then
    // closed afterwards, so the next call starts from a closed dataset.
    screens->get<ProcessesScreen>().prepareBrowse();
    screens->get<ProcessesScreen>().dataset().open();
    person.showModal(screens->get<ProcessesScreen>());
    screens->get<ProcessesScreen>().dataset().close();
}

// "Добавить" on the card, picking the type from the operation types.
void TestProcesses::addOperation(QDialog& card, const QString& type, const QString& price)
{
    // type and price are copied into the scripts because the scripts stay in person.screens after
    // this returns. Inside, the captured QString type hides the Widgets.h helper, which is
    // therefore called as ::type.
    person.screens[u"TForm10"_qs] = [&, type, price](QDialog& editor) {
        person.screens[u"TForm8"_qs] = [&, type](QDialog& types) {
            QVERIFY(child<QPushButton>(types, u"add"_qs).isHidden());
            QVERIFY(screens->get<OperationTypesScreen>().dataset().locate(u"s_caption"_qs, type));
            // The types list is in pick mode with add hidden. The double click carries no index,
            // and the type taken is the row that locate made current, as the typeName check
            // confirms.
            emit child<DbGrid>(types, u"grid"_qs).doubleClicked({});
        };
        click(editor, u"pickType"_qs);
        QCOMPARE(child<QLineEdit>(editor, u"typeName"_qs).text(), type);
        choose(editor, u"state"_qs, u"Заготовки"_qs);
        ::type(editor, u"price"_qs, price);
        click(editor, u"save"_qs);
    };
    click(card, u"add"_qs);
}

// Lists a process's operations as orderby:price joined by spaces, ordered by orderby, then id. The
// result is an empty string when the process has no operations.
QString TestProcesses::operationsOf(long long process)
{
    return db
        ->scalar(u"select string_agg(orderby || ':' || price, ' ' order by orderby, id) from mnf_operation.operation "
                 "where id_proc_tech = %1"_qs.arg(process))
        .toString();
}

void TestProcesses::operationPrice_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("stored");
    // Process 3 already has numbers 1 to 3, so the new operation is number 4. The price is stored
    // with four decimals, and an empty field is stored as 0.
    QTest::newRow("comma") << "12,5"
                           << "4:12.5000";
    QTest::newRow("point") << "12.5"
                           << "4:12.5000";
    QTest::newRow("empty") << ""
                           << "4:0.0000";
}

void TestProcesses::operationPrice()
{
    QFETCH(QString, typed);
    QFETCH(QString, stored);
    QString total;
    onCard(3, [&](QDialog& card) {
        addOperation(card, u"Сверление"_qs, typed);
        total = child<QLabel>(card, u"total"_qs).text();
    });
    QVERIFY2(person.messages.empty(), qPrintable(person.lastText()));
    QCOMPARE(operationsOf(3), u"1:14.0000 2:35.5000 3:9.2500 "_qs + stored);
    QCOMPARE(
        db->scalar(u"select o.id_inventory_items || '|' || ot.s_caption from mnf_operation.operation o join "
                   "mnf_operation.operation_type ot on ot.id = o.id_type where o.id_proc_tech = 3 and orderby = 4"_qs)
            .toString(),
        u"9|Сверление"_qs);
    // Worked total: 14 + 35.5 + 9.25 = 58.75 for an empty price; adding 12.5 gives 71.25, shown
    // with a comma.
    QCOMPARE(total, typed.isEmpty() ? u"58,75"_qs : u"71,25"_qs);
}

void TestProcesses::operationNeedsTypeResultAndNumber()
{
    // Only the price is given, so saving is refused, the editor stays open and the operations stay
    // as they were.
    onCard(3, [&](QDialog& card) {
        person.screens[u"TForm10"_qs] = [](QDialog& editor) {
            type(editor, u"price"_qs, u"5"_qs);
            click(editor, u"save"_qs);   // no type, no result
            QVERIFY(editor.isVisible());
        };
        click(card, u"add"_qs);
    });
    QCOMPARE(person.lastText().section(u'\n', 0, 0), u"Все поля должны быть заполнены!"_qs);
    QCOMPARE(operationsOf(3), u"1:14.0000 2:35.5000 3:9.2500"_qs);
}

void TestProcesses::sequenceNumberFollowsTheLastOne()
{
    QStringList proposed;
    person.answers = {true, true};
    onCard(3, [&](QDialog& card) {
        // Deleting number 2 leaves 1 and 3. The proposed next number is 4, one past the last
        // number, not 3, one past the count.
        screens->get<ProcessCard>().operations().setCurrentRow(1);   // number 2 of 1, 2, 3
        click(card, u"delete"_qs);
        // This editor script only records the proposed number and saves nothing.
        person.screens[u"TForm10"_qs] = [&](QDialog& editor) {
            proposed << child<QLineEdit>(editor, u"orderby"_qs).text();
        };
        click(card, u"add"_qs);
    });
    QCOMPARE(operationsOf(3), u"1:14.0000 3:9.2500"_qs);

    // A new process: its first operation is number 1.
    onCard(0, [&](QDialog& card) {
        // A new card allows no operation until its header is saved; add becomes enabled only after
        // save.
        QVERIFY(!child<QPushButton>(card, u"add"_qs).isEnabled());
        person.screens[u"TForm3"_qs] = [&](QDialog& items) {
            QVERIFY(screens->get<ItemsScreen>().dataset().locate(u"marka"_qs, u"Заготовка кронштейна"_qs));
            click(items, u"second"_qs);
        };
        click(card, u"productPick"_qs);
        type(card, u"name"_qs, u"Заготовка из листа"_qs);
        person.screens[u"TForm3"_qs] = [&](QDialog& items) {
            QVERIFY(screens->get<ItemsScreen>().dataset().locate(u"marka"_qs, u"Лист 2 мм Ст3"_qs));
            click(items, u"second"_qs);
        };
        click(card, u"sourcePick"_qs);
        click(card, u"save"_qs);
        QVERIFY(child<QPushButton>(card, u"add"_qs).isEnabled());
        QCOMPARE(child<QLabel>(card, u"total"_qs).text(), QString());   // no operations: no total
        click(card, u"add"_qs);
    });
    QCOMPARE(proposed, QStringList({u"4"_qs, u"1"_qs}));
    QCOMPARE(db->scalar(u"select id_inventory_items || '|' || id_gds from mnf_proc_tech.proc_tech where s_caption = "
                        "'Заготовка из листа'"_qs)
                 .toString(),
             u"6|1"_qs);
    screens->get<ProcessesScreen>().dataset().open();
    QVERIFY(screens->get<ProcessesScreen>().dataset().locate(u"s_caption"_qs, u"Заготовка из листа"_qs));
    // A process with no operations lists a full price of 0, while its card showed no total at all.
    QCOMPARE(screens->get<ProcessesScreen>().dataset().decimal(u"full_price"_qs), Decimal(0));
}

void TestProcesses::unchangedHeaderSendsNothing()
{
    onCard(1, [&](QDialog& card) { click(card, u"save"_qs); });
    QVERIFY(person.messages.empty());   // not even the question
}

void TestProcesses::saveAndExitClosesOnlyOnceSaved()
{
    bool openAfterError = false, closedAfterSave = false;
    onCard(1, [&](QDialog& card) {
        // A name of two spaces counts as empty: saveAndExit refuses, the card stays open and the
        // stored name is unchanged.
        type(card, u"name"_qs, u"  "_qs);
        click(card, u"saveAndExit"_qs);
        openAfterError = card.isVisible();
        QCOMPARE(person.lastText().section(u'\n', 0, 0), u"Все поля должны быть заполнены."_qs);
        QCOMPARE(db->scalar(u"select s_caption from mnf_proc_tech.proc_tech where id = 1"_qs).toString(),
                 u"Кронштейн КР-120 из листа"_qs);

        type(card, u"name"_qs, u"Кронштейн из листа 2 мм"_qs);
        // Yes to the save question lets the second saveAndExit write the name and close the card.
        person.answers = {true};
        click(card, u"saveAndExit"_qs);
        closedAfterSave = !card.isVisible();
    });
    QVERIFY(openAfterError);
    QVERIFY(closedAfterSave);
    QCOMPARE(db->scalar(u"select s_caption from mnf_proc_tech.proc_tech where id = 1"_qs).toString(),
             u"Кронштейн из листа 2 мм"_qs);
}

// Another workstation renames the process while the card is open: the card's
// name is not written over it; the person is told and sees the name it has now.
void TestProcesses::aHeaderSavedElsewhereIsNotOverwritten()
{
    QString shown;
    onCard(1, [&](QDialog& card) {
        // The rename goes through erp_save directly rather than through the card, so the card's
        // loaded header is out of date when save is clicked.
        db->exec(u"select public.erp_save('mnf_proc_tech.proc_tech', 1, "
                 "'{\"s_caption\": \"Кронштейн другого мастера\"}'::jsonb, null)"_qs);
        type(card, u"name"_qs, u"Кронштейн из листа 2 мм"_qs);
        person.answers = {true};
        click(card, u"save"_qs);
        shown = child<QLineEdit>(card, u"name"_qs).text();
    });
    QCOMPARE(person.lastText(), QString::fromUtf8(ChangedElsewhere));
    QCOMPARE(shown, u"Кронштейн другого мастера"_qs);
    QCOMPARE(db->scalar(u"select s_caption from mnf_proc_tech.proc_tech where id = 1"_qs).toString(),
             u"Кронштейн другого мастера"_qs);
}

// A trigger is created as the superuser through execAsOwner. After each inserted process it draws
// one more sequence number, so the sequence's last value runs ahead of the new row's id.
void TestProcesses::newProcessGetsTheIdOfItsOwnRow()
{
    // Another workstation takes a process number right after each insert.
    db->execAsOwner(u"create function other_workstation() returns trigger language plpgsql as $$ begin "
                    "perform nextval('mnf_proc_tech.proc_tech_id_seq'); return new; end $$; "
                    "create trigger other_workstation after insert on mnf_proc_tech.proc_tech "
                    "for each row execute function other_workstation()"_qs);
    long long shown = 0;
    QString title;
    person.answers = {true};
    // From the item list: a new process of that item, the source item from the second list.
    person.screens[u"TForm3"_qs] = [&](QDialog&) {
        // The ellipsis on Рама РМ-600 opens the process list limited to that item. Its add opens a
        // card with the product already filled in.
        QVERIFY(screens->get<ItemsScreen>().dataset().locate(u"marka"_qs, u"Рама РМ-600"_qs));
        emit screens->get<ItemsScreen>().grid()->ellipsisClicked(screens->get<ItemsScreen>().dataset().currentRow());
    };
    person.screens[u"TForm4"_qs] = [&](QDialog& list) {
        QCOMPARE(screens->get<ProcessesScreen>().dataset().rowCount(), 1);   // the frame's processes only
        click(list, u"add"_qs);
    };
    person.screens[u"TForm33"_qs] = [&](QDialog& card) {
        QCOMPARE(child<QLineEdit>(card, u"product"_qs).text(), u"Рама РМ-600"_qs);
        person.screens[u"TForm303"_qs] = [&](QDialog& items) {
            QVERIFY(
                !screens->get<ItemPicker>().dataset().locate(u"marka"_qs, u"RAL 9005 Черный"_qs));   // no paints here
            QVERIFY(screens->get<ItemPicker>().dataset().locate(u"marka"_qs, u"Уголок 50х50х5"_qs));
            click(items, u"second"_qs);
        };
        click(card, u"sourcePick"_qs);
        type(card, u"name"_qs, u"Рама сварная"_qs);
        click(card, u"save"_qs);
        // Asked first, with "Да" as Enter's answer: what was typed is kept.
        QCOMPARE(person.messages.front().text, u"Сохранить изменения?"_qs);
        QCOMPARE(person.messages.front().caption, u"Сохранение"_qs);
        QVERIFY(person.messages.front().yesByDefault);
        // processId and the frame's title are read right after the save, for comparison with the
        // id actually stored.
        shown = screens->get<ProcessCard>().processId();
        title = child<QGroupBox>(card, u"frame"_qs).title();
    };
    screens->get<ItemsScreen>().prepareBrowse();
    person.showModal(screens->get<ItemsScreen>());

    const long long id =
        db->scalar(u"select id from mnf_proc_tech.proc_tech where s_caption = 'Рама сварная'"_qs).toLongLong();
    QCOMPARE(shown, id);
    QCOMPARE(title, u"Техпроцесс № "_qs + QString::number(id));
    // last_value above id proves the trigger ran, so a card that read the sequence would show a
    // wrong number.
    QVERIFY(db->scalar(u"select last_value from mnf_proc_tech.proc_tech_id_seq"_qs).toLongLong() > id);
    // 9 is Рама РМ-600's id, the same id picks_data hands back for it.
    QCOMPARE(
        db->scalar(u"select id_inventory_items || '|' || id_gds from mnf_proc_tech.proc_tech where id = %1"_qs.arg(id))
            .toString(),
        u"9|3"_qs);
}

void TestProcesses::deletingAProcessDeletesItsOperations()
{
    // Yes answers the deletion question, whose text is checked below.
    person.answers = {true};
    person.screens[u"TForm4"_qs] = [&](QDialog& list) {
        QVERIFY(screens->get<ProcessesScreen>().dataset().locate(u"id"_qs, 2));
        click(list, u"delete"_qs);
    };
    screens->get<ProcessesScreen>().prepareBrowse();
    screens->get<ProcessesScreen>().dataset().open();
    person.showModal(screens->get<ProcessesScreen>());
    QCOMPARE(person.messages[0].text, u"Удалить строку (будет удалена вся спецификация ТП)?"_qs);
    QCOMPARE(db->scalar(u"select count(*) from mnf_proc_tech.proc_tech where id = 2"_qs).toInt(), 0);
    // No operations of the deleted process remain, while process 3's operations are untouched.
    QCOMPARE(operationsOf(2), QString());
    QCOMPARE(operationsOf(3), u"1:14.0000 2:35.5000 3:9.2500"_qs);
}

// QTEST_MAIN supplies main with an application object and runs every private slot between init and
// cleanup. The moc include is needed because the Q_OBJECT class is declared in this .cpp file.
QTEST_MAIN(TestProcesses)
#include "tst_processes.moc"
