// The list-and-editor pattern every reference book shares, through one of them
// (the positions and their editor).

#include "DataModule.h"
#include "DbGrid.h"
#include "PositionEditor.h"
#include "PositionsScreen.h"
#include "ScriptedInteraction.h"
#include "SearchField.h"
#include "TestDatabase.h"
#include "Widgets.h"

#include <QPushButton>
#include <QTest>

#include <memory>

// Each test function gets its own demo database, data module, editor and list, because Qt Test
// runs init before and cleanup after every test function. Writes made by one test therefore never
// reach the next.
class TestListScreen : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup();

    void searchKeepsNamesBeginningWithTheText();
    void upAndDownMoveTheList();
    void deleteAsksFirst_data();
    void deleteAsksFirst();
    void refusedDeleteShowsTheDatabasesMessage();
    void changeComesBackToTheRememberedRow();
    void editorRefusesAnEmptyRequiredField();
    void changeOnAnEmptyListDoesNothing();

private:
    QStringList names();

    std::unique_ptr<DataModule> dm;
    std::unique_ptr<TestDatabase> db;
    // Holds the scripted answers to questions and the scripts for shown screens, and records the
    // messages and screens the code under test shows. Tests read it afterwards.
    ScriptedInteraction person;
    std::unique_ptr<PositionEditor> editor;
    std::unique_ptr<PositionsScreen> list;
};

// The database fixture is built on dm before the editor and the list that use it. Opening the
// dataset here means each test starts with the eight demo positions on the list.
void TestListScreen::init()
{
    dm = std::make_unique<DataModule>();
    db = std::make_unique<TestDatabase>(*dm, TestDatabase::Content::Demo);
    editor = std::make_unique<PositionEditor>(*dm, person);
    list = std::make_unique<PositionsScreen>(*dm, person, *editor);
    list->dataset().open();
}

void TestListScreen::cleanup()
{
    // Reset in the reverse order of construction, so the list goes before the editor it holds and
    // the database before dm.
    list.reset();
    editor.reset();
    db.reset();
    dm.reset();
    // A fresh object, so answers, screen scripts and recorded messages do not carry into the next
    // test.
    person = ScriptedInteraction();
}

// Captions in the list's current row order, which is what the comparisons below expect.
QStringList TestListScreen::names()
{
    QStringList result;
    for (int row = 0; row < list->dataset().rowCount(); ++row)
        result << list->dataset().text(row, list->dataset().columnIndex(u"s_caption"_qs));
    return result;
}

void TestListScreen::searchKeepsNamesBeginningWithTheText()
{
    // The filter matches the start of the name regardless of case: lowercase "ма" keeps both names
    // beginning with "Ма".
    type(*list, u"search"_qs, u"ма"_qs);
    QCOMPARE(names(), QStringList({u"Маляр"_qs, u"Мастер участка"_qs}));
    type(*list, u"search"_qs, u"Мас"_qs);
    QCOMPARE(names(), QStringList({u"Мастер участка"_qs}));
    type(*list, u"search"_qs, u"О'Коннор"_qs);   // a quote cannot break the search
    QVERIFY(names().isEmpty());
    // A quote in the text shows no error message either.
    QVERIFY(person.messages.empty());
    type(*list, u"search"_qs, QString());
    // Empty text removes the filter: all eight demo positions again.
    QCOMPARE(names().size(), 8);

    // The search stays for the next opening, until the text changes.
    type(*list, u"search"_qs, u"С"_qs);
    // Closing and reopening keeps the last typed text as the filter, so only the two names
    // beginning with "С" come back.
    list->dataset().close();
    list->dataset().open();
    QCOMPARE(names(), QStringList({u"Сварщик"_qs, u"Слесарь"_qs}));
}

void TestListScreen::upAndDownMoveTheList()
{
    SearchField& search = child<SearchField>(*list, u"search"_qs);
    // Typing and then clearing the text refilters the list and leaves row 0 current. The key
    // presses below are counted from there.
    search.setText(u"с"_qs);
    search.setText(QString());
    QCOMPARE(list->dataset().currentRow(), 0);
    QTest::keyClick(&search, Qt::Key_Down);
    QTest::keyClick(&search, Qt::Key_Down);
    QCOMPARE(list->dataset().currentRow(), 2);
    QTest::keyClick(&search, Qt::Key_Up);
    QCOMPARE(list->dataset().currentRow(), 1);
    QCOMPARE(search.text(), QString());   // the keys only move the list
    // A second Up at row 0 stays at 0. The list does not wrap.
    QTest::keyClick(&search, Qt::Key_Up);
    QTest::keyClick(&search, Qt::Key_Up);
    QCOMPARE(list->dataset().currentRow(), 0);
    // Row 7 is the last of eight, so Down there leaves it at 7.
    list->dataset().setCurrentRow(7);
    QTest::keyClick(&search, Qt::Key_Down);
    QCOMPARE(list->dataset().currentRow(), 7);
}

// Runs deleteAsksFirst twice, once answering No and once Yes.
void TestListScreen::deleteAsksFirst_data()
{
    QTest::addColumn<bool>("yes");
    QTest::newRow("No keeps the row") << false;
    QTest::newRow("Yes deletes it") << true;
}

void TestListScreen::deleteAsksFirst()
{
    QFETCH(bool, yes);
    // "Менеджер по снабжению" (row 4) has one worker; take him elsewhere first.
    db->exec(u"update cmn_contractor.person set id_staffpos = 1 where id_staffpos = 7"_qs);
    list->dataset().reopen();
    list->dataset().setCurrentRow(4);
    QCOMPARE(list->dataset().text(u"s_caption"_qs), u"Менеджер по снабжению"_qs);
    // The single answer is taken by the confirmation question.
    person.answers = {yes};

    click(*list, u"delete"_qs);

    QCOMPARE(person.messages.size(), size_t(1));
    QCOMPARE(person.messages[0].kind, u"question"_qs);
    QCOMPARE(person.messages[0].caption, u"Удаление"_qs);
    QCOMPARE(person.messages[0].text, u"Удалить строку?"_qs);
    QCOMPARE(names().contains(u"Менеджер по снабжению"_qs), !yes);
    QCOMPARE(list->dataset().currentRow(), 4);   // the remembered row number, in both cases
    QCOMPARE(db->scalar(u"select count(*) from hrms_staffpos.staffpos"_qs).toInt(), yes ? 7 : 8);
}

void TestListScreen::refusedDeleteShowsTheDatabasesMessage()
{
    // The confirmation is answered Yes, but the database refuses. The question and then the error
    // make two messages, and the row and current caption stay.
    list->dataset().setCurrentRow(6);   // "Слесарь": two workers hold it
    person.answers = {true};
    click(*list, u"delete"_qs);
    QCOMPARE(person.messages.size(), size_t(2));
    QCOMPARE(person.messages[1].kind, u"error"_qs);
    QCOMPARE(person.lastText(), u"Запись используется в других данных и не может быть удалена."_qs);
    QCOMPARE(names().size(), 8);
    QCOMPARE(list->dataset().text(u"s_caption"_qs), u"Слесарь"_qs);
}

void TestListScreen::changeComesBackToTheRememberedRow()
{
    list->dataset().setCurrentRow(5);   // "Сварщик"
    // The script runs while the editor dialog named TForm27 is shown. It checks the loaded name,
    // renames it and saves.
    person.screens[u"TForm27"_qs] = [](QDialog& editor) {
        QCOMPARE(child<QLineEdit>(editor, u"name"_qs).text(), u"Сварщик"_qs);
        type(editor, u"name"_qs, u"Электросварщик"_qs);
        click(editor, u"save"_qs);
    };
    // The signal is emitted directly rather than through a simulated mouse click.
    emit list->grid()->doubleClicked(list->grid()->model()->index(5, 0));   // a double click does what "Изменить" does
    QCOMPARE(person.shown, std::vector<QString>{u"TForm27"_qs});
    QCOMPARE(db->scalar(u"select count(*) from hrms_staffpos.staffpos where s_caption = 'Электросварщик'"_qs).toInt(),
             1);
    // After saving, the list is re-sorted, yet the current row number stays 5.
    QCOMPARE(list->dataset().currentRow(), 5);   // re-sorted list, same row number
    QVERIFY(names().contains(u"Электросварщик"_qs));
}

void TestListScreen::editorRefusesAnEmptyRequiredField()
{
    // A name of spaces only counts as not filled. The dialog stays open with focus on that field
    // until cancel.
    person.screens[u"TForm27"_qs] = [](QDialog& editor) {
        type(editor, u"name"_qs, u"   "_qs);
        click(editor, u"save"_qs);
        QVERIFY(editor.isVisible());   // still open, on the field to fill
        QCOMPARE(editor.focusWidget(), &child<QLineEdit>(editor, u"name"_qs));
        click(editor, u"cancel"_qs);
    };
    click(*list, u"add"_qs);
    QCOMPARE(person.messages.size(), size_t(1));
    QCOMPARE(person.messages[0].caption, u"Ошибка"_qs);
    QCOMPARE(person.lastText(), u"Все поля должны быть заполнены!\nНе заполнено: «Наименование»."_qs);
    // Still the eight demo rows: nothing was added.
    QCOMPARE(db->scalar(u"select count(*) from hrms_staffpos.staffpos"_qs).toInt(), 8);
}

void TestListScreen::changeOnAnEmptyListDoesNothing()
{
    // No demo name begins with "Ъ", so the list is empty.
    type(*list, u"search"_qs, u"Ъ"_qs);
    // On the empty list these buttons show no screen and no message.
    click(*list, u"second"_qs);
    click(*list, u"delete"_qs);
    QVERIFY(person.shown.empty());
    QVERIFY(person.messages.empty());
}

// QTEST_MAIN creates a full application object because the tests use widgets.
QTEST_MAIN(TestListScreen)
#include "tst_listscreen.moc"
