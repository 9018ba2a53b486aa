// The workers list and editor, and the ways other screens pick a worker.

#include "DataModule.h"
#include "Dataset.h"
#include "ScriptedInteraction.h"
#include "TestDatabase.h"
#include "Widgets.h"
#include "WorkerEditor.h"
#include "WorkersScreen.h"

#include <QPushButton>
#include <QTest>

#include <memory>

// Exercises the worker list and its editor against a fresh demo database, driving them through
// scripted dialog answers instead of a real user. Each test fills the interaction's screen scripts
// before clicking a button, so the script runs when the list opens that dialog. The tests then
// check the list's dataset, the stored rows, or the messages the interaction collected. The list
// is built once in browse mode, and the picking tests check that a pick leaves it usable for
// editing afterwards.
class TestWorkers : public QObject {
    Q_OBJECT
private slots:
    // Builds the editor before the list because the list keeps a reference to it, then opens the
    // list in browse mode so every test starts from the demo's listed workers.
    void init();
    // Tears down in reverse order of construction so nothing outlives what it references, and
    // replaces the interaction so no script, answer or message carries into the next test.
    void cleanup();

    void listsOnlyWorkersWithPositionDepartmentAndRole();
    void addAndChangeAWorker();
    void editorNeedsEveryField();
    void personnelNumbersAreUnique();
    void deleteAsksAboutTheWorker();
    void pickForAnotherScreen_data();
    void pickForAnotherScreen();
    void afterAPickTheMenuStillChangesWorkers();

private:
    std::unique_ptr<DataModule> dm;
    std::unique_ptr<TestDatabase> db;
    // Holds the scripts run for each named dialog, the queued answers to questions, and every
    // message and dialog shown, for the tests to inspect.
    ScriptedInteraction person;
    std::unique_ptr<WorkerEditor> editor;
    std::unique_ptr<WorkersScreen> list;
};

void TestWorkers::init()
{
    dm = std::make_unique<DataModule>();
    db = std::make_unique<TestDatabase>(*dm, TestDatabase::Content::Demo);
    editor = std::make_unique<WorkerEditor>(*dm, person);
    list = std::make_unique<WorkersScreen>(*dm, person, *editor);
    list->prepareBrowse();
    list->dataset().open();
}

void TestWorkers::cleanup()
{
    list.reset();
    editor.reset();
    db.reset();
    dm.reset();
    person = ScriptedInteraction();
}

void TestWorkers::listsOnlyWorkersWithPositionDepartmentAndRole()
{
    // One worker has no role and one is later marked as no longer employed, so neither may appear
    // and the count stays at the demo's 12.
    db->exec(u"insert into cmn_contractor.person (s_caption, id_staffpos, id_department, id_role) values "
             "('Без роли', 3, 2, null), ('Уволенный', 3, 2, 3)"_qs);
    db->exec(u"update cmn_contractor.person set b_employee = false where s_caption = 'Уволенный'"_qs);
    list->dataset().reopen();
    QCOMPARE(list->dataset().rowCount(), 12);
    // After the failed search the current row is expected to be the demo worker checked on the
    // next lines.
    QVERIFY(!list->dataset().locate(u"s_caption"_qs, u"Без роли"_qs));
    QCOMPARE(list->dataset().text(u"s_caption"_qs), u"Васильев Михаил Юрьевич"_qs);
    QCOMPARE(list->dataset().text(u"s_staffpos"_qs), u"Слесарь"_qs);
}

void TestWorkers::addAndChangeAWorker()
{
    person.screens[u"TForm2"_qs] = [](QDialog& screen) {
        QCOMPARE(screen.windowTitle(), u"Заведение данных нового работника"_qs);
        // The padding and the apostrophe check that the surname is trimmed and stored intact; the
        // SQL below doubles the quote to match it.
        type(screen, u"surname"_qs, u" О'Брайен "_qs);
        type(screen, u"firstName"_qs, u"Патрик"_qs);
        type(screen, u"patronymic"_qs, u"Иванович"_qs);
        choose(screen, u"department"_qs, u"Участок покраски"_qs);
        choose(screen, u"position"_qs, u"Маляр"_qs);
        choose(screen, u"role"_qs, u"Рабочий"_qs);
        click(screen, u"save"_qs);
    };
    click(*list, u"add"_qs);
    QVERIFY2(person.messages.empty(), qPrintable(person.lastText()));
    // The new worker must be findable without reopening the list.
    QVERIFY(list->dataset().locate(u"s_caption"_qs, u"О'Брайен Патрик Иванович"_qs));   // listed at once
    QCOMPARE(list->dataset().text(u"s_department"_qs), u"Участок покраски"_qs);
    // Remembered so the edit below can be shown to leave the cursor on the same worker.
    const int row = list->dataset().currentRow();

    // The edit dialog must open filled from the stored worker before any of its fields are
    // changed.
    person.screens[u"TForm2"_qs] = [](QDialog& screen) {
        QCOMPARE(screen.windowTitle(), u"Изменение данных работника"_qs);
        QCOMPARE(child<QLineEdit>(screen, u"surname"_qs).text(), u"О'Брайен"_qs);
        QCOMPARE(child<QComboBox>(screen, u"position"_qs).currentText(), u"Маляр"_qs);
        QCOMPARE(child<QComboBox>(screen, u"role"_qs).currentText(), u"Рабочий"_qs);
        choose(screen, u"position"_qs, u"Слесарь"_qs);
        type(screen, u"firstName"_qs, u"Пётр"_qs);
        click(screen, u"save"_qs);
    };
    click(*list, u"second"_qs);
    // The caption is rebuilt from the parts, so the new first name shows in both columns; the
    // position is stored as its id, and 3 is the value expected for "Слесарь".
    QCOMPARE(db->scalar(u"select s_caption || '|' || s_first_name || '|' || id_staffpos from cmn_contractor.person "
                        "where s_second_name = 'О''Брайен'"_qs)
                 .toString(),
             u"О'Брайен Пётр Иванович|Пётр|3"_qs);
    // Saving an edit must not leave the editor in adding mode.
    QVERIFY(!editor->adding());
    QCOMPARE(list->dataset().currentRow(), row);
}

// A number another worker has is refused and nothing is written; workers
// without a number are many.
void TestWorkers::personnelNumbersAreUnique()
{
    // The dialog script captures the surname and number by value because it runs later, when the
    // list opens the editor.
    const auto add = [this](const QString& surname, const QString& number) {
        person.screens[u"TForm2"_qs] = [=](QDialog& screen) {
            type(screen, u"surname"_qs, surname);
            type(screen, u"firstName"_qs, u"Иван"_qs);
            type(screen, u"patronymic"_qs, u"Иванович"_qs);
            type(screen, u"tabNumber"_qs, number);
            choose(screen, u"department"_qs, u"Участок покраски"_qs);
            choose(screen, u"position"_qs, u"Маляр"_qs);
            choose(screen, u"role"_qs, u"Рабочий"_qs);
            click(screen, u"save"_qs);
        };
        click(*list, u"add"_qs);
    };
    const QString count = u"select count(*) from cmn_contractor.person"_qs;
    const int before = db->scalar(count).toInt();
    // Stored padded, the number collides with the demo's "0003" only after trimming.
    add(u"Первый"_qs, u" 0003 "_qs);   // Сидоров's
    QCOMPARE(person.lastText(), u"Такой табельный номер уже есть у другого работника."_qs);
    QCOMPARE(db->scalar(count).toInt(), before);
    // Cleared so the later check sees only messages from the three adds that should succeed.
    person.messages.clear();
    add(u"Второй"_qs, u""_qs);
    add(u"Третий"_qs, u" 0101 "_qs);
    add(u"Четвертый"_qs, u""_qs);
    QVERIFY2(person.messages.empty(), qPrintable(person.lastText()));
    // Ids above 12 are the rows added in this test; two blank numbers are both stored as null
    // (shown as "-"), and " 0101 " is stored trimmed.
    QCOMPARE(db->scalar(u"select string_agg(s_second_name || ':' || coalesce(s_tab_number, '-'), ' ' order by id) from "
                        "cmn_contractor.person where id > 12"_qs)
                 .toString(),
             u"Второй:- Третий:0101 Четвертый:-"_qs);
}

void TestWorkers::editorNeedsEveryField()
{
    person.screens[u"TForm2"_qs] = [](QDialog& screen) {
        type(screen, u"surname"_qs, u"Орлов"_qs);
        type(screen, u"firstName"_qs, u"Олег"_qs);
        type(screen, u"patronymic"_qs, u"Олегович"_qs);
        // The role is left empty while every other required field is filled.
        choose(screen, u"role"_qs, QString());
        click(screen, u"save"_qs);
        // A refused save keeps the dialog open, so the test must cancel it itself.
        QVERIFY(screen.isVisible());
        click(screen, u"cancel"_qs);
    };
    click(*list, u"add"_qs);
    // Only the message's first line is compared, since the message may carry more lines.
    QCOMPARE(person.lastText().section(u'\n', 0, 0), u"Все поля должны быть заполнены!"_qs);
    QCOMPARE(db->scalar(u"select count(*) from cmn_contractor.person"_qs).toInt(), 12);
}

void TestWorkers::deleteAsksAboutTheWorker()
{
    db->exec(u"insert into cmn_contractor.person (s_caption, id_staffpos, id_department, id_role) values "
             "('Аксенов Ян Ильич', 3, 2, 3)"_qs);
    list->dataset().reopen();
    // Scripts a "yes" to the confirmation the delete asks.
    person.answers = {true};
    click(*list, u"delete"_qs);
    QCOMPARE(person.messages[0].text, u"Удалить работника?"_qs);
    // The insert raised the list to 13 rows, so 12 shows exactly one row was removed.
    QCOMPARE(list->dataset().rowCount(), 12);
    QCOMPARE(list->dataset().currentRow(), 0);
}

// Another screen picks a worker: the chosen one's id and name are handed
// back, nothing from an empty list.  For a brigade, a worker not yet in the
// list may be added first.
void TestWorkers::pickForAnotherScreen_data()
{
    QTest::addColumn<int>("caller");
    QTest::addColumn<QString>("search");
    QTest::addColumn<QString>("handedBack");
    QTest::addColumn<bool>("mayAdd");
    QTest::newRow("work record") << int(PickFor::WorkRecord) << "Сидоров"
                                 << "3 Сидоров Алексей Петрович" << false;
    QTest::newRow("brigade member") << int(PickFor::BrigadeMember) << "Кузнецов"
                                    << "4 Кузнецов Дмитрий Андреевич" << true;
    QTest::newRow("order header") << int(PickFor::OrderHeader) << "Петров"
                                  << "2 Петров Сергей Николаевич" << false;
    QTest::newRow("purchase request") << int(PickFor::PurchaseRequest) << "Новикова"
                                      << "10 Новикова Ольга Игоревна" << false;
    // No worker's name matches "Ъ", so nothing is picked and the callback never runs.
    QTest::newRow("empty list") << int(PickFor::PurchaseRequest) << "Ъ"
                                << "" << false;
}

void TestWorkers::pickForAnotherScreen()
{
    QFETCH(int, caller);
    QFETCH(QString, search);
    QFETCH(QString, handedBack);
    QFETCH(bool, mayAdd);
    // The references stay valid because pickFor runs the dialog and its script before returning.
    person.screens[u"TForm5"_qs] = [&](QDialog& shown) {
        QCOMPARE(child<QPushButton>(shown, u"add"_qs).isHidden(), !mayAdd);
        QCOMPARE(child<QPushButton>(shown, u"second"_qs).text(), u"Выбрать"_qs);
        type(shown, u"search"_qs, search);
        click(shown, u"second"_qs);
        // Choosing must close the dialog as accepted, not rejected.
        QCOMPARE(shown.result(), int(QDialog::Accepted));
    };
    QString got;
    list->pickFor(PickFor(caller), [&](long long id, const QString& name) { got = QString::number(id) + u' ' + name; });
    QCOMPARE(got, handedBack);
    // Picking is done in a separate dialog, so the list itself stays hidden.
    QVERIFY(!list->isVisible());
}

void TestWorkers::afterAPickTheMenuStillChangesWorkers()
{
    person.screens[u"TForm5"_qs] = [&](QDialog& shown) { click(shown, u"second"_qs); };
    // The callback ignores the pick; only the list's state afterwards matters.
    list->pickFor(PickFor::BrigadeMember, [](long long, const QString&) {});

    // Returning to browse mode must restore what picking hid or relabelled: both buttons shown and
    // "second" reading "Изменить" again.
    list->prepareBrowse();
    list->dataset().open();
    QVERIFY(!child<QPushButton>(*list, u"add"_qs).isHidden());
    QVERIFY(!child<QPushButton>(*list, u"delete"_qs).isHidden());
    QCOMPARE(child<QPushButton>(*list, u"second"_qs).text(), u"Изменить"_qs);
    click(*list, u"second"_qs);
    // The click on "second" now opens the editor rather than choosing, so the editor is the second
    // dialog shown, after the pick.
    QCOMPARE(person.shown, (std::vector<QString>{u"TForm5"_qs, u"TForm2"_qs}));
}

QTEST_MAIN(TestWorkers)
#include "tst_workers.moc"
