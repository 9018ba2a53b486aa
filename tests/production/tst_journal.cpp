// The production journal and the work-record editor, as the person uses them.

#include "DataModule.h"
#include "Dataset.h"
#include "DbGrid.h"
#include "DemoWork.h"
#include "ProductionJournal.h"
#include "Recording.h"
#include "Screens.h"
#include "ScriptedInteraction.h"
#include "SearchField.h"
#include "ShiftRecords.h"
#include "TestDatabase.h"
#include "Widgets.h"
#include "WorkRecordEditor.h"
#include "WorkersScreen.h"

#include <QApplication>
#include <QCheckBox>
#include <QDateEdit>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QTest>

#include <memory>

// A Qt Test case: each private slot below is run as one test, with init before and cleanup after
// it. The slots ending in _data supply the rows that their partner slot fetches with QFETCH, so
// that slot runs once per row.
class TestJournal : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup();

    void openingReadsTodaysFourShifts();
    void dateChangeReadsEveryShift_data();
    void dateChangeReadsEveryShift();
    void changeOpensNothingForAnAcceptedRecordOrAnEmptyShift();
    void editorFollowsProductRowAndWorker();
    void recordBrigadeAndDivide();
    void exitDropsTheBrigadeAndKeepsTheRecord();
    void recordRefusesBadInput_data();
    void recordRefusesBadInput();
    void changeWorkerRejectsAndHours();
    void changeCanHandTheRecordToTheLastRecordedWorker();
    void changeChecksTheRecordsOwnRow();
    void failedDivisionLeavesNoBrigade();
    void recordOfAnotherDateShowsItsNumber();
    void aPriceOfFourDecimalsStaysExact();
    void divideByKtuAfterAPreview();
    void aRecordAcceptedMeanwhileIsNotChanged();
    void aTypedDateSearchedAndTotalled();
    void anotherForemansRecordAppears();
    void shiftRecordsListOneShiftOfOneDate();

private:
    // Registers act as the script for the dialog named "TForm45", then shows the ProductionJournal
    // modally. The scripted person runs act once that dialog appears, so every check inside act
    // sees the journal open.
    void openJournal(const std::function<void(QDialog&)>& act);
    // In the editor: the product and the order row whose captions begin so.
    void chooseRow(QDialog& editor, const QString& product, const QString& row);
    // The worker list is scripted to hand back name, then button is clicked on the editor. The
    // default button fills the record's own worker; passing "brigadeAdd" adds a brigade member
    // instead.
    void pickWorker(const QString& name, const QString& button = u"pickWorker"_qs);
    // Reads today's day column of the timesheet for one worker and shift. A null cell is turned
    // into "-", so an empty cell can be told apart from an hour count of 0.
    QString cellOf(long long worker, int shift);

    // Owns the connection that the database helper and the screens are built on, so it must
    // outlive both.
    std::unique_ptr<DataModule> dm;
    std::unique_ptr<TestDatabase> db;
    // Plays the user: screens maps a dialog name to the script run when that dialog is shown,
    // shown lists dialog names in the order they appeared, and messages collects what was told to
    // the user.
    ScriptedInteraction person;
    std::unique_ptr<Screens> screens;
};

// Every test starts from a fresh data module, the demo content and new screens, so no test depends
// on another.
void TestJournal::init()
{
    dm = std::make_unique<DataModule>();
    // TestDatabase and Screens both take the DataModule, so dm has to be created first.
    db = std::make_unique<TestDatabase>(*dm, TestDatabase::Content::Demo);
    screens = std::make_unique<Screens>(*dm, person);
}

// Teardown runs in the reverse order of init, so screens and the database go before the DataModule
// they refer to.
void TestJournal::cleanup()
{
    screens.reset();
    db.reset();
    dm.reset();
    // A fresh ScriptedInteraction drops the last test's scripts, shown list and messages, so later
    // comparisons of person.shown start empty.
    person = ScriptedInteraction();
}

void TestJournal::openJournal(const std::function<void(QDialog&)>& act)
{
    person.screens[u"TForm45"_qs] = act;
    person.showModal(screens->get<ProductionJournal>());
}

// Picks the product first and the order row second, the order a person would use. The row combo is
// only checked after the product has been activated.
void TestJournal::chooseRow(QDialog& editor, const QString& product, const QString& row)
{
    for (const auto& [lookup, caption] : {std::pair{u"product"_qs, product}, std::pair{u"row"_qs, row}}) {
        auto& combo = child<QComboBox>(editor, lookup);
        // Takes the first item whose text starts with the caption. The loop stops at the first
        // match, so a short prefix such as "Кронштейн" picks the first bracket listed.
        int index = -1;
        for (int i = 0; i < combo.count() && index < 0; ++i)
            if (combo.itemText(i).startsWith(caption))
                index = i;
        // A missing caption fails the test, and the caption that was not found is printed.
        QVERIFY2(index >= 0, qPrintable(caption));
        combo.setCurrentIndex(index);
        // setCurrentIndex does not emit activated, a signal Qt only sends for the user's own
        // choice, so it is emitted here to run the editor's handlers as a click would.
        emit combo.activated(index);
    }
}

// The editor's worker picker: the workers list hands back the named person.
void TestJournal::pickWorker(const QString& name, const QString& button)
{
    // Registered before the click, so the script is in place when the editor opens the workers
    // list. It positions the WorkersScreen dataset on the name and presses "second" to return that
    // row.
    person.screens[u"TForm5"_qs] = [this, name](QDialog& list) {
        QVERIFY(screens->get<WorkersScreen>().dataset().locate(u"s_caption"_qs, name));
        click(list, u"second"_qs);
    };
    click(screens->get<WorkRecordEditor>(), button);
}

QString TestJournal::cellOf(long long worker, int shift)
{
    // The column is d plus today's day of the month: on the 9th it reads d9, on the 23rd d23.
    // Month and year pick the timesheet row for this month.
    return db
        ->scalar(u"select coalesce(d%1::text, '-') from accounts_dep.h_tabel where w_id = %2 and smena = %3 and "
                 "month = %4 and year = %5"_qs.arg(QDate::currentDate().day())
                     .arg(worker)
                     .arg(shift)
                     .arg(QDate::currentDate().month())
                     .arg(QDate::currentDate().year()))
        .toString();
}

void TestJournal::openingReadsTodaysFourShifts()
{
    // Adds a shift 4 record for today: 3 pieces with 1 reject at 12.345 each, 2 hours, not
    // accepted ('no').
    db->exec(u"insert into accounts_dep.smena (w_id, i_id, o_id, cena, kol_vo, brak, data, smena, time, ok, id_doc, "
             "id_doc_item, id_gds_use) values (6, 7, 2, 12.345, 3, 1, current_date, 4, 2, 'no', 3, 4, 1)"_qs);
    openJournal([&](QDialog& journal) {
        QCOMPARE(child<QDateEdit>(journal, u"date"_qs).date(), QDate::currentDate());
        // The demo content already holds one shift 1 record for today.
        QCOMPARE(screens->get<ProductionJournal>().records().shift(1).rowCount(), 1);
        click(journal, u"shift4"_qs);
        // Pressing a shift button makes that shift current, and its records fill the grid.
        QCOMPARE(screens->get<ProductionJournal>().currentShift, 4);
        QCOMPARE(child<DbGrid>(journal, u"grid"_qs).model()->rowCount(), 1);   // read with the day
        // Only the chosen shift's button is drawn in bold.
        QVERIFY(child<QPushButton>(journal, u"shift4"_qs).font().bold());
        QVERIFY(!child<QPushButton>(journal, u"shift1"_qs).font().bold());
        click(journal, u"refresh"_qs);
        QCOMPARE(child<DbGrid>(journal, u"grid"_qs).model()->rowCount(), 1);
        QCOMPARE(screens->get<ProductionJournal>().records().shift(4).decimal(u"summa"_qs).toString(),
                 u"24.69"_qs);   // (3 − 1) × 12.345
        // Whether the record is in finished goods, in words.
        const auto& model = *child<DbGrid>(journal, u"grid"_qs).datasetModel();
        // The column is found by its field name, since its position in the grid is not fixed.
        // taken stays -1 if no column is bound to "ok".
        int taken = -1;
        for (int c = 0; c < int(model.columns().size()); ++c)
            if (model.columns()[c].field == u"ok"_qs)
                taken = c;
        QCOMPARE(model.headerData(taken, Qt::Horizontal).toString(), u"Принято"_qs);
        // The stored 'no' is shown to the user as a word, not as the raw value.
        QCOMPARE(model.data(model.index(0, taken)).toString(), u"Нет"_qs);
        QCOMPARE(screens->get<ProductionJournal>().records().shift(1).rowCount(), 1);   // overtime is not shift 1
        QCOMPARE(screens->get<ProductionJournal>().records().shift(2).rowCount(), 1);
    });
    // Next time: today again, the last shift still chosen.
    openJournal([&](QDialog&) { QCOMPARE(screens->get<ProductionJournal>().currentShift, 4); });
}

void TestJournal::dateChangeReadsEveryShift_data()
{
    QTest::addColumn<QDate>("date");
    QTest::addColumn<bool>("dayOff");
    // A Saturday should tick the day-off box and a Monday should clear it.
    QTest::newRow("a Saturday") << QDate(2026, 12, 5) << true;
    QTest::newRow("a Monday") << QDate(2026, 12, 7) << false;
}

void TestJournal::dateChangeReadsEveryShift()
{
    QFETCH(QDate, date);
    QFETCH(bool, dayOff);
    openJournal([&](QDialog& journal) {
        // The box is first set to the opposite of what is expected, so the comparison after the
        // date change proves the date itself set it.
        child<QCheckBox>(journal, u"dayOff"_qs).setChecked(!dayOff);
        child<QDateEdit>(journal, u"date"_qs).setDate(date);
        QCOMPARE(child<QCheckBox>(journal, u"dayOff"_qs).isChecked(), dayOff);
        // A new date reopens all four shift datasets with that date as their "data" parameter, not
        // just the shift on screen.
        for (int shift = 1; shift <= 4; ++shift) {
            QVERIFY(screens->get<ProductionJournal>().records().shift(shift).isOpen());
            QCOMPARE(screens->get<ProductionJournal>().records().shift(shift).param(u"data"_qs).toDate(), date);
        }
    });
}

void TestJournal::changeOpensNothingForAnAcceptedRecordOrAnEmptyShift()
{
    // Today's shift 1 record is marked accepted, so editing it must open nothing.
    db->exec(u"update accounts_dep.smena set ok = 'ok' where data = current_date and smena = 1"_qs);
    openJournal([&](QDialog& journal) {
        QCOMPARE(screens->get<ProductionJournal>().records().shift(1).rowCount(), 1);
        // The first "edit" targets the accepted record. The second targets shift 3, which holds no
        // record.
        click(journal, u"edit"_qs);
        click(journal, u"shift3"_qs);
        click(journal, u"edit"_qs);
    });
    // Only the journal was ever shown: neither press opened the editor.
    QVERIFY(person.shown == std::vector<QString>{u"TForm45"_qs});
}

void TestJournal::editorFollowsProductRowAndWorker()
{
    // All operations of order row 4 are set to finished, which leaves that row with no operation
    // to record.
    db->exec(u"update mnf_proc_tech.tp_operation set done = cnt where app_spec_id = 4"_qs);
    openJournal([&](QDialog& journal) {
        person.screens[u"TForm11"_qs] = [&](QDialog& editor) {
            // Opened by "add", the editor carries the new-record title, and the brigade stays
            // locked until a record exists.
            QCOMPARE(editor.windowTitle(), u"Заведение новой позиции"_qs);
            QVERIFY(!child<QPushButton>(editor, u"brigadeAdd"_qs).isEnabled());
            chooseRow(editor, u"Кронштейн КР-120 - 65 шт"_qs, u"Кронштейн КР-120 - 40 шт, ЗВП №1"_qs);
            // Choosing a row fills the quantity with that row's count, here 40.
            QCOMPARE(child<QLineEdit>(editor, u"quantity"_qs).text(), u"40"_qs);
            QCOMPARE(child<QLabel>(editor, u"operation"_qs).text(), u"Резка"_qs);
            pickWorker(u"Сидоров Алексей Петрович"_qs);
            QCOMPARE(child<QLineEdit>(editor, u"workerName"_qs).text(), u"Сидоров Алексей Петрович"_qs);

            // editingFinished is emitted as leaving the field would, so the price and sum are
            // checked after the editor has recalculated: 3 × 12,5 = 37,5, shown with a decimal
            // comma.
            type(editor, u"quantity"_qs, u"3"_qs);
            emit child<QLineEdit>(editor, u"quantity"_qs).editingFinished();
            QCOMPARE(child<QLineEdit>(editor, u"basePrice"_qs).text(), u"12,5"_qs);
            QCOMPARE(child<QLineEdit>(editor, u"sum"_qs).text(), u"37,5"_qs);

            // Another row clears the worker; a row with no unfinished operation has none.
            chooseRow(editor, u"Кронштейн КР-120 - 65 шт"_qs, u"Кронштейн КР-120 - 25 шт, ЗВП №3"_qs);
            QCOMPARE(child<QLineEdit>(editor, u"workerName"_qs).text(), QString());
            // Changing the row also resets the worker id, not just the visible name.
            QCOMPARE(screens->get<WorkRecordEditor>().workerId(), 0);
            QCOMPARE(child<QLabel>(editor, u"operation"_qs).text(), QString());
        };
        click(journal, u"add"_qs);
    });
    // The worker list opened once (TForm5), from the single pickWorker call.
    QCOMPARE(person.shown, (std::vector<QString>{u"TForm45"_qs, u"TForm11"_qs, u"TForm5"_qs}));
}

void TestJournal::recordBrigadeAndDivide()
{
    long long recordId = 0;
    openJournal([&](QDialog& journal) {
        person.screens[u"TForm11"_qs] = [&](QDialog& editor) {
            chooseRow(editor, u"Кронштейн"_qs, u"Кронштейн КР-120 - 40 шт, ЗВП №1"_qs);
            pickWorker(u"Сидоров Алексей Петрович"_qs);
            type(editor, u"quantity"_qs, u"10"_qs);
            type(editor, u"hours"_qs, u"8"_qs);
            type(editor, u"rejects"_qs, u"1"_qs);
            // "record" writes the record but keeps the editor open. The new id is then shown and
            // becomes the journal's current shift 1 row.
            click(editor, u"record"_qs);
            QVERIFY2(person.messages.empty(), qPrintable(person.lastText()));
            recordId = screens->get<WorkRecordEditor>().recordId();
            QVERIFY(recordId > 0);
            QCOMPARE(child<QLabel>(editor, u"number"_qs).text(), QString::number(recordId));
            QCOMPARE(screens->get<ProductionJournal>().records().shift(1).integer(u"id"_qs),
                     recordId);   // the journal stands on it
            // After a record is written its fields are locked and it cannot be written twice,
            // while the brigade opens up.
            QVERIFY(!child<QGroupBox>(editor, u"group"_qs).isEnabled());
            QVERIFY(!child<QPushButton>(editor, u"record"_qs).isEnabled());
            QVERIFY(child<QPushButton>(editor, u"brigadeAdd"_qs).isEnabled());

            // The record's own worker heads the list, with its hours and a full share.
            auto& brigade = *child<DbGrid>(editor, u"brigade"_qs).model();
            QCOMPARE(brigade.rowCount(), 1);
            // Column 1 holds the member's hours and column 2 his share.
            QCOMPARE(brigade.index(0, 1).data().toString(), u"8"_qs);
            QCOMPARE(brigade.index(0, 2).data().toString(), u"1"_qs);
            pickWorker(u"Сидоров Алексей Петрович"_qs, u"brigadeAdd"_qs);   // the record's own worker: refused
            QCOMPARE(brigade.rowCount(), 1);
            QCOMPARE(person.lastText(), u"Это работник самой записи: выберите другого."_qs);
            person.messages.clear();
            pickWorker(u"Кузнецов Дмитрий Андреевич"_qs, u"brigadeAdd"_qs);
            // The same worker can be added twice, so there are 3 rows. Row 2 is then removed and
            // Смирнов takes its place, again 3 rows: Сидоров, Кузнецов, Смирнов.
            pickWorker(u"Кузнецов Дмитрий Андреевич"_qs, u"brigadeAdd"_qs);
            QCOMPARE(brigade.rowCount(), 3);
            child<DbGrid>(editor, u"brigade"_qs).selectRow(2);
            click(editor, u"brigadeRemove"_qs);
            pickWorker(u"Смирнов Николай Викторович"_qs, u"brigadeAdd"_qs);
            QCOMPARE(brigade.rowCount(), 3);
            person.screens[u"BrigadePreview"_qs] = [&](QDialog& preview) {
                // Totals of the brigade: 10 pieces, 1 reject, 3 members × 8 h = 24 h, (10 − 1) ×
                // 12,50 = 112,50.
                QCOMPARE(child<QLabel>(preview, u"totals"_qs).text(), u"Итого: 10 шт., брак 1, 24 ч., 112,50 р."_qs);
                click(preview, u"divide"_qs);
            };
            click(editor, u"save"_qs);
            // Dividing closes the editor.
            QVERIFY(!editor.isVisible());
        };
        click(journal, u"add"_qs);
    });
    QVERIFY2(person.messages.empty(), qPrintable(person.lastText()));
    // 10 pieces split over 3 members gives 4, 3 and 3, with the extra piece going to the record's
    // own worker 3, who also keeps the single reject. Each member is written with 8 hours.
    QCOMPARE(db->scalar(u"select string_agg(w_id || ':' || kol_vo || '/' || brak || ' ' || time || 'h', ', ' order by "
                        "w_id) from accounts_dep.smena where data = current_date and smena = 1 and id_doc_item = 1"_qs)
                 .toString(),
             u"3:4/1 8h, 4:3/0 8h, 5:3/0 8h"_qs);
    // The row's done count is compared after the division has been written.
    QCOMPARE(db->scalar(u"select done from mnf_app.app_spec where id = 1"_qs).toInt(), 70);
    QCOMPARE(cellOf(3, 1), u"8"_qs);
    QCOMPARE(cellOf(5, 1), u"8"_qs);
    QCOMPARE(cellOf(4, 1), u"12"_qs);   // his own 4 hours of the demo, and 8 in the brigade
    // The brigade's working rows in person_temp are removed once the division is done.
    QCOMPARE(db->scalar(u"select count(*) from accounts_dep.person_temp"_qs).toInt(), 0);
}

// Leaving with "exit" after adding a brigade member: the member is dropped, and the record already
// written stays as it is.
void TestJournal::exitDropsTheBrigadeAndKeepsTheRecord()
{
    openJournal([&](QDialog& journal) {
        person.screens[u"TForm11"_qs] = [&](QDialog& editor) {
            chooseRow(editor, u"Кронштейн"_qs, u"Кронштейн КР-120 - 25 шт"_qs);
            pickWorker(u"Попов Андрей Сергеевич"_qs);
            type(editor, u"quantity"_qs, u"5"_qs);
            click(editor, u"record"_qs);
            pickWorker(u"Волков Игорь Дмитриевич"_qs, u"brigadeAdd"_qs);
            click(editor, u"exit"_qs);
        };
        click(journal, u"add"_qs);
    });
    QCOMPARE(db->scalar(u"select count(*) from accounts_dep.person_temp"_qs).toInt(), 0);
    // Worker 6 keeps his one record of 5 pieces, and no row was written for the member added.
    QCOMPARE(db->scalar(u"select string_agg(w_id || ':' || kol_vo, ',') from accounts_dep.smena where id_doc_item = 4 "
                        "and w_id = 6 and o_id = 2"_qs)
                 .toString(),
             u"6:5"_qs);
}

void TestJournal::recordRefusesBadInput_data()
{
    QTest::addColumn<QString>("worker");
    QTest::addColumn<QString>("quantity");
    QTest::addColumn<QString>("rejects");
    QTest::addColumn<QString>("message");
    // Each row gives a worker, a quantity, a reject count and the exact message "record" must
    // show.
    QTest::newRow("no worker") << ""
                               << "5"
                               << "0"
                               << "Все поля должны быть заполнены!\nНе заполнено: «ФИО».";
    QTest::newRow("above the limit") << "Попов Андрей Сергеевич"
                                     << "41"
                                     << "0"
                                     << "Количество изделий не может быть больше требуемого!";
    QTest::newRow("more rejects than pieces") << "Попов Андрей Сергеевич"
                                              << "2"
                                              << "3"
                                              << "Брак не может быть больше количества изделий!";
    QTest::newRow("not a number") << "Попов Андрей Сергеевич"
                                  << "1,2,3"
                                  << "0"
                                  << "«Кол-во»: введите число цифрами, с одной запятой, например 12,5.";
    QTest::newRow("not whole") << "Попов Андрей Сергеевич"
                               << "2,5"
                               << "0"
                               << "Количество изделий должно быть целым числом больше нуля";
    QTest::newRow("zero") << "Попов Андрей Сергеевич"
                          << "0"
                          << "0"
                          << "Количество изделий должно быть целым числом больше нуля";
}

void TestJournal::recordRefusesBadInput()
{
    QFETCH(QString, worker);
    QFETCH(QString, quantity);
    QFETCH(QString, rejects);
    QFETCH(QString, message);
    openJournal([&](QDialog& journal) {
        person.screens[u"TForm11"_qs] = [&](QDialog& editor) {
            chooseRow(editor, u"Кронштейн"_qs, u"Кронштейн КР-120 - 40 шт"_qs);
            // An empty worker skips the picker, leaving the worker field blank.
            if (!worker.isEmpty())
                pickWorker(worker);
            type(editor, u"quantity"_qs, quantity);
            type(editor, u"rejects"_qs, rejects);
            click(editor, u"record"_qs);
            // A refused record leaves "record" enabled so the input can be corrected.
            QVERIFY(child<QPushButton>(editor, u"record"_qs).isEnabled());   // still open for a correction
        };
        click(journal, u"add"_qs);
    });
    QCOMPARE(person.lastText(), message);
    // The count of records is still what the demo content holds, so none of the refused inputs
    // wrote a row.
    QCOMPARE(db->scalar(u"select count(*) from accounts_dep.smena"_qs).toInt(), 5);
}

void TestJournal::changeWorkerRejectsAndHours()
{
    openJournal([&](QDialog& journal) {
        // Today's shift 1 record belongs to Кузнецов, and it is the one "edit" opens.
        QCOMPARE(screens->get<ProductionJournal>().records().shift(1).text(u"fio"_qs),
                 u"Кузнецов Дмитрий Андреевич"_qs);
        person.screens[u"TForm11"_qs] = [&](QDialog& editor) {
            QCOMPARE(editor.windowTitle(), u"Изменение данных о позиции"_qs);
            // When an existing record is changed, the product, quantity and date are locked; only
            // the worker, hours and rejects can change.
            QVERIFY(!child<QComboBox>(editor, u"product"_qs).isEnabled());
            QVERIFY(!child<QLineEdit>(editor, u"quantity"_qs).isEnabled());
            QVERIFY(!child<QDateEdit>(editor, u"date"_qs).isEnabled());
            // The row combo shows the record's own order row, whose caption begins "Заявка № ".
            QCOMPARE(child<QComboBox>(editor, u"row"_qs).currentText().left(9), u"Заявка № "_qs);
            QCOMPARE(child<QLineEdit>(editor, u"sum"_qs).text(), u"87,5"_qs);
            pickWorker(u"Смирнов Николай Викторович"_qs);
            type(editor, u"hours"_qs, u"6"_qs);
            type(editor, u"rejects"_qs, u"1"_qs);
            click(editor, u"record"_qs);
            QVERIFY(!editor.isVisible());
        };
        click(journal, u"edit"_qs);
    });
    QVERIFY2(person.messages.empty(), qPrintable(person.lastText()));
    // The record now reads worker 5, 6 hours, 1 reject, and still 10 pieces.
    QCOMPARE(db->scalar(u"select w_id || ' ' || time || ' ' || brak || ' ' || kol_vo from accounts_dep.smena where "
                        "data = current_date and smena = 1"_qs)
                 .toString(),
             u"5 6 1 10"_qs);
    QCOMPARE(cellOf(5, 1), u"6"_qs);
    // The hours move with the record: the former worker's cell drops to 0 and the new worker's
    // cell reads 6.
    QCOMPARE(cellOf(4, 1), u"0"_qs);   // the former worker keeps no hours that are not his
}

void TestJournal::changeCanHandTheRecordToTheLastRecordedWorker()
{
    openJournal([&](QDialog& journal) {
        person.screens[u"TForm11"_qs] = [&](QDialog& editor) {
            chooseRow(editor, u"Кронштейн"_qs, u"Кронштейн КР-120 - 40 шт"_qs);
            pickWorker(u"Сидоров Алексей Петрович"_qs);
            type(editor, u"quantity"_qs, u"2"_qs);
            // First a new shift 1 record of 2 pieces for Сидоров is written, then the editor is
            // left.
            click(editor, u"record"_qs);
            click(editor, u"exit"_qs);
        };
        click(journal, u"add"_qs);
        // The journal stays on Кузнецов's record after the add, so the following "edit" opens his
        // record, not the new one.
        QCOMPARE(screens->get<ProductionJournal>().records().shift(1).text(u"fio"_qs),
                 u"Кузнецов Дмитрий Андреевич"_qs);
        person.screens[u"TForm11"_qs] = [&](QDialog& editor) {
            pickWorker(u"Сидоров Алексей Петрович"_qs);
            QCOMPARE(child<QLineEdit>(editor, u"workerName"_qs).text(), u"Сидоров Алексей Петрович"_qs);
            click(editor, u"record"_qs);
        };
        click(journal, u"edit"_qs);
    });
    QVERIFY2(person.messages.empty(), qPrintable(person.lastText()));
    // Both records now belong to worker 3. Handing a record to a worker who already has one on
    // this shift is allowed.
    QCOMPARE(
        db->scalar(u"select count(*) from accounts_dep.smena where data = current_date and smena = 1 and w_id = 3"_qs)
            .toInt(),
        2);
}

void TestJournal::changeChecksTheRecordsOwnRow()
{
    // Order 3 holds the bracket twice, in two paints (written before an item was
    // once per order).  Today's record belongs to row 4, which is finished
    // meanwhile; the other row is still open.
    db->execAsOwner(
        u"set session_replication_role = replica; insert into mnf_app.app_spec (id, id_app_doc, id_ii, cnt, done, id_ral, id_gds, price, cost_price, state, "
        "accept, id_proc_tech) values (5, 3, 7, 30, 0, 4, 1, 450, 310, 2, true, 1); "
        "insert into mnf_proc_tech.tp_operation (app_spec_id, tp_id, operation_id, cnt, done, orderby) values "
        "(5, 1, 1, 30, 0, 1); update mnf_app.app_spec set state = 3 where id = 4"_qs);
    openJournal([&](QDialog& journal) {
        person.screens[u"TForm11"_qs] = [&](QDialog& editor) {
            type(editor, u"hours"_qs, u"6"_qs);
            click(editor, u"record"_qs);
        };
        click(journal, u"edit"_qs);
    });
    // The record's own row is not open for work any more: nothing is left of it to record.
    QCOMPARE(person.lastText(), QString::fromUtf8(QuantityAboveLimit));
    // The hours stay at the stored 4.
    QCOMPARE(db->scalar(u"select time from accounts_dep.smena where data = current_date and smena = 1"_qs).toInt(), 4);
}

void TestJournal::failedDivisionLeavesNoBrigade()
{
    // A trigger function that refuses every row with the message 'refused'.
    db->execAsOwner(u"create function test_refuse() returns trigger language plpgsql as $$ begin "
                    "raise exception 'refused'; end $$"_qs);
    openJournal([&](QDialog& journal) {
        person.screens[u"TForm11"_qs] = [&](QDialog& editor) {
            chooseRow(editor, u"Кронштейн"_qs, u"Кронштейн КР-120 - 40 шт, ЗВП №1"_qs);
            pickWorker(u"Сидоров Алексей Петрович"_qs);
            type(editor, u"quantity"_qs, u"10"_qs);
            click(editor, u"record"_qs);
            pickWorker(u"Кузнецов Дмитрий Андреевич"_qs, u"brigadeAdd"_qs);
            // The trigger is created only after the record is written, so only the brigade
            // division's inserts reach it.
            db->execAsOwner(u"create trigger test_refuse before insert on accounts_dep.smena "
                            "for each row execute function test_refuse()"_qs);
            person.screens[u"BrigadePreview"_qs] = [&](QDialog& preview) { click(preview, u"divide"_qs); };
            click(editor, u"save"_qs);
        };
        click(journal, u"add"_qs);
    });
    // The division fails, and the brigade rows in person_temp are removed anyway.
    QCOMPARE(person.lastText(), u"refused"_qs);   // the database's own reason
    QCOMPARE(db->scalar(u"select count(*) from accounts_dep.person_temp"_qs).toInt(), 0);
    // The original record keeps its 10 pieces: nothing of the division remains.
    QCOMPARE(db->scalar(u"select kol_vo from accounts_dep.smena where data = current_date and w_id = 3"_qs).toInt(),
             10);
}

void TestJournal::recordOfAnotherDateShowsItsNumber()
{
    openJournal([&](QDialog& journal) {
        person.screens[u"TForm11"_qs] = [&](QDialog& editor) {
            chooseRow(editor, u"Кронштейн"_qs, u"Кронштейн КР-120 - 40 шт, ЗВП №1"_qs);
            pickWorker(u"Сидоров Алексей Петрович"_qs);
            type(editor, u"quantity"_qs, u"3"_qs);
            // The record is dated three days back instead of today.
            child<QDateEdit>(editor, u"date"_qs).setDate(QDate::currentDate().addDays(-3));
            click(editor, u"record"_qs);
            const long long id = screens->get<WorkRecordEditor>().recordId();
            QCOMPARE(db->scalar(u"select data from accounts_dep.smena where id = %1"_qs.arg(id)).toDate(),
                     QDate::currentDate().addDays(-3));
            QCOMPARE(child<QLabel>(editor, u"number"_qs).text(), QString::number(id));
            // The journal shows today, so the new record is not its current shift 1 row.
            QVERIFY(screens->get<ProductionJournal>().records().shift(1).integer(u"id"_qs)
                    != id);   // not in today's journal
        };
        click(journal, u"add"_qs);
    });
}

void TestJournal::aPriceOfFourDecimalsStaysExact()
{
    // Operation 2 is given a price with four decimals.
    db->exec(u"update mnf_operation.operation set price = 12.3456 where id = 2"_qs);
    openJournal([&](QDialog& journal) {
        person.screens[u"TForm11"_qs] = [&](QDialog& editor) {
            chooseRow(editor, u"Кронштейн"_qs, u"Кронштейн КР-120 - 25 шт"_qs);
            pickWorker(u"Попов Андрей Сергеевич"_qs);
            type(editor, u"quantity"_qs, u"3"_qs);
            emit child<QLineEdit>(editor, u"quantity"_qs).editingFinished();
            // The price shows all four decimals, and the sum is 3 × 12,3456 = 37,0368 with no
            // rounding.
            QCOMPARE(child<QLineEdit>(editor, u"basePrice"_qs).text(), u"12,3456"_qs);
            QCOMPARE(child<QLineEdit>(editor, u"sum"_qs).text(), u"37,0368"_qs);
            click(editor, u"record"_qs);
        };
        click(journal, u"add"_qs);
    });
    // The stored price keeps all four decimals too.
    QCOMPARE(db->scalar(u"select cena from accounts_dep.smena where w_id = 6 and o_id = 2"_qs).toString(),
             u"12.3456"_qs);
}

void TestJournal::divideByKtuAfterAPreview()
{
    openJournal([&](QDialog& journal) {
        person.screens[u"TForm11"_qs] = [&](QDialog& editor) {
            chooseRow(editor, u"Кронштейн"_qs, u"Кронштейн КР-120 - 40 шт, ЗВП №1"_qs);
            pickWorker(u"Сидоров Алексей Петрович"_qs);
            type(editor, u"quantity"_qs, u"10"_qs);
            type(editor, u"hours"_qs, u"8"_qs);
            click(editor, u"record"_qs);
            pickWorker(u"Кузнецов Дмитрий Андреевич"_qs, u"brigadeAdd"_qs);

            // The leader's КТУ 1.5; nonsense refused first.
            child<DbGrid>(editor, u"brigade"_qs).selectRow(0);
            // Each of these is refused with the same message: zero, a doubled comma, and a value
            // above 100.
            for (const QString& ktu : {u"0"_qs, u"1,,5"_qs, u"100,5"_qs}) {
                type(editor, u"memberKtu"_qs, ktu);
                click(editor, u"applyMember"_qs);
                QCOMPARE(person.lastText(), u"КТУ должен быть числом больше нуля и не больше 100!"_qs);
            }
            // Hours above 24 are refused before the KTU is considered.
            type(editor, u"memberHours"_qs, u"25"_qs);
            click(editor, u"applyMember"_qs);
            QCOMPARE(person.lastText(), u"Часы работы должны быть от 0 до 24!"_qs);
            type(editor, u"memberHours"_qs, u"8"_qs);
            type(editor, u"memberKtu"_qs, u"1,5"_qs);
            click(editor, u"applyMember"_qs);
            // The rule for dividing is switched to КТУ, after the leader's 8 h and 1,5 have been
            // applied.
            choose(editor, u"rule"_qs, u"по КТУ"_qs);

            // Looked at and declined: nothing written, the editor stays.
            QStringList shares;
            // The preview script collects each row's name and share, then declines with "back".
            person.screens[u"BrigadePreview"_qs] = [&](QDialog& preview) {
                const auto& grid = *child<DbGrid>(preview, u"grid"_qs).model();
                for (int row = 0; row < grid.rowCount(); ++row)
                    shares << grid.index(row, 0).data().toString() + u' ' + grid.index(row, 1).data().toString();
                click(preview, u"back"_qs);
            };
            click(editor, u"save"_qs);
            // With KTU 1,5 and 1 the shares are 10 × 1,5 / 2,5 = 6 and 10 × 1 / 2,5 = 4.
            QCOMPARE(shares, QStringList({u"Сидоров Алексей Петрович 6"_qs, u"Кузнецов Дмитрий Андреевич 4"_qs}));
            QVERIFY(editor.isVisible());
            // Declining wrote nothing: the original record is still the only one on the row.
            QCOMPARE(db->scalar(u"select count(*) from accounts_dep.smena where data = current_date and smena = 1 and "
                                "id_doc_item = 1"_qs)
                         .toInt(),
                     1);

            // This time the preview divides, so the second save writes the brigade.
            person.screens[u"BrigadePreview"_qs] = [&](QDialog& preview) { click(preview, u"divide"_qs); };
            click(editor, u"save"_qs);
        };
        click(journal, u"add"_qs);
    });
    // The division by KTU gives 6 pieces to worker 3 and 4 to worker 4, each with 8 h.
    QCOMPARE(db->scalar(u"select string_agg(w_id || ':' || kol_vo || ' ' || time || 'h', ', ' order by w_id) from "
                        "accounts_dep.smena where data = current_date and smena = 1 and id_doc_item = 1"_qs)
                 .toString(),
             u"3:6 8h, 4:4 8h"_qs);
    QCOMPARE(cellOf(4, 1), u"12"_qs);   // his own 4 hours of the demo, and 8 in the brigade
}

void TestJournal::aRecordAcceptedMeanwhileIsNotChanged()
{
    QStringList told;
    openJournal([&](QDialog& journal) {
        person.screens[u"TForm11"_qs] = [&](QDialog& editor) {
            // The finished goods take the record's row in while it is open here.
            db->exec(u"update accounts_dep.smena set ok = 'ok' where data = current_date and smena = 1"_qs);
            type(editor, u"hours"_qs, u"6"_qs);
            click(editor, u"record"_qs);   // changed since it was read: shown as it is now
            told << person.lastText();
            // Refused as changed since it was read, the editor reloads the record, putting back
            // the stored 4 hours.
            QCOMPARE(child<QLineEdit>(editor, u"hours"_qs).text(), u"4"_qs);
            type(editor, u"hours"_qs, u"6"_qs);
            click(editor, u"record"_qs);   // and it is accepted: refused in the write itself
            told << person.lastText();
            QVERIFY(editor.isVisible());
        };
        click(journal, u"edit"_qs);
    });
    // Exactly two messages were told, one for each press of "record".
    QCOMPARE(told.size(), 2);
    QVERIFY(told[0].startsWith(u"Данные изменил другой пользователь"_qs));
    QCOMPARE(told[1], u"Запись принята на склад готовой продукции и не может быть изменена!"_qs);
    // Neither attempt changed the stored hours.
    QCOMPARE(db->scalar(u"select time from accounts_dep.smena where data = current_date and smena = 1"_qs).toInt(), 4);
}

// A date typed digit by digit shows that day once it is whole; the search
// keeps one worker's records, in every shift; the totals row sums what is shown.
void TestJournal::aTypedDateSearchedAndTotalled()
{
    // A day of another month and year: every section of the date is typed.
    const QDate day = QDate::currentDate().addDays(-400);
    // Two records of 30 pieces on that day's shift 1, one for worker 3 and one for worker 7.
    db->exec(u"insert into accounts_dep.smena (w_id, i_id, o_id, cena, kol_vo, brak, data, smena, time, ok, id_doc, "
             "id_doc_item, id_gds_use) values (3, 7, 1, 12.5, 30, 0, current_date - 400, 1, 8, 'no', 1, 1, 1), "
             "(7, 7, 1, 12.5, 30, 0, current_date - 400, 1, 8, 'no', 1, 1, 1)"_qs);
    QStringList totals;
    openJournal([&](QDialog& journal) {
        // The window has to be active, or the key clicks sent to the focused widget would not
        // reach the date editor.
        journal.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&journal));
        const auto& line = child<QLabel>(journal, u"totals"_qs);
        totals << line.text();
        auto& date = child<QDateEdit>(journal, u"date"_qs);
        date.setFocus();
        // Typing starts in the day section, and the digits in ddMMyyyy order run through day,
        // month and year.
        date.setSelectedSection(QDateTimeEdit::DaySection);
        // Each key goes where the keyboard is, as a person's would.
        for (const QChar digit : day.toString(u"ddMMyyyy"_qs))
            QTest::keyClick(QApplication::focusWidget(), char(digit.unicode()));
        // Return completes the typed date, and the journal reads that day.
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
        QCOMPARE(date.date(), day);
        totals << line.text();
        auto* search = journal.findChild<SearchField*>();
        // The search narrows the shown records to the worker whose name matches.
        typeKeys(search, u"Сидор"_qs);
        totals << line.text();
        // Moving to shift 2 and back to shift 1 keeps the search applied to the shift that is
        // shown.
        click(journal, u"shift2"_qs);
        click(journal, u"shift1"_qs);
        totals << line.text();
    });
    // The totals line is read four times: on opening, after the date, after the search, and after
    // the shift switch.
    QCOMPARE(totals.size(), 4);
    // Today: Кузнецов's 10 pieces; the day typed: 30 + 30; Сидоров's 30 of them.
    for (const auto& [at, rows, pieces] : {std::tuple{0, 1, u"10"_qs}, std::tuple{1, 2, u"60"_qs},
                                           std::tuple{2, 1, u"30"_qs}, std::tuple{3, 1, u"30"_qs}})
        QVERIFY2(totals[at].contains(u"Строк: %1"_qs.arg(rows)) && totals[at].contains(u"Кол-во: %1"_qs.arg(pieces)),
                 qPrintable(totals[at]));
}

// Another foreman records work on today's first shift: the open journal shows
// it within a second, on the record the person had chosen.
void TestJournal::anotherForemansRecordAppears()
{
    openJournal([&](QDialog& journal) {
        // Keeps a reference to the shift 1 dataset, which is checked across the refreshes that
        // follow.
        Dataset& shift = screens->get<ProductionJournal>().records().shift(1);
        const int before = shift.rowCount();
        QVERIFY(before >= 1);
        // The last row is chosen, so the check below shows the choice survives new rows.
        shift.setCurrentRow(before - 1);
        const QVariant chosen = shift.value(u"id"_qs);
        // A second DataModule with its own connection writes as another foreman would.
        DataModule other;
        other.connection.open(db->connectionString());
        const long long id = recordWork(other, demo_work::cutRow1(1));
        // Polls for up to 3000 ms until the new record appears in the open journal.
        QTRY_COMPARE_WITH_TIMEOUT(shift.rowCount(), before + 1, 3000);
        // The row chosen before the refresh is still the current one.
        QCOMPARE(shift.value(u"id"_qs), chosen);
        QVERIFY(child<QLabel>(journal, u"updated"_qs).isVisible());
        // The other foreman changes the new record's hours: the row shows them.
        QVERIFY(shift.locate(u"id"_qs, id));
        // Same worker as before and after, so only the hours change, to 3.
        changeWorkRecord(other, {.id = id,
                                 .worker = shift.integer(u"w_id"_qs),
                                 .formerWorker = shift.integer(u"w_id"_qs),
                                 .hours = 3,
                                 .date = shift.date(u"data"_qs),
                                 .shift = 1});
        // Polls until the same record id shows 3 hours.
        QTRY_VERIFY_WITH_TIMEOUT(shift.locate(u"id"_qs, id) && shift.integer(u"time"_qs) == 3, 3000);
        // The changed record is updated in place and is not listed twice.
        QCOMPARE(shift.rowCount(), before + 1);   // in place, not twice
    });
}

// A record without a mark, one marked "ta", and one whose order row is of
// another item are never listed; the day's four shifts come in one round trip.
void TestJournal::shiftRecordsListOneShiftOfOneDate()
{
    // Four records for today: three on shift 1 (no mark, mark 'ta', item 8) and one on shift 4 of
    // 3 pieces with 1 reject at 8,75.
    db->exec(u"insert into accounts_dep.smena (w_id, i_id, o_id, cena, kol_vo, brak, data, smena, time, ok, id_doc, "
             "id_doc_item, id_gds_use) values (6, 7, 2, 8.75, 1, 0, current_date, 1, 1, null, 3, 4, 1), "
             "(6, 7, 2, 8.75, 1, 0, current_date, 1, 1, 'ta', 3, 4, 1), "
             "(6, 8, 2, 8.75, 1, 0, current_date, 1, 1, 'no', 3, 4, 1), "
             "(6, 7, 2, 8.75, 3, 1, current_date, 4, 2, 'no', 3, 4, 1)"_qs);
    // ShiftRecords is used directly on the module's connection, without the journal screen.
    ShiftRecords records(dm->connection);
    records.openDay(QDate::currentDate());
    // Of the three shift 1 records inserted, none is listed: the one row is the demo's own record.
    QCOMPARE(records.shift(1).rowCount(), 1);
    QCOMPARE(records.shift(1).text(u"fio"_qs), u"Кузнецов Дмитрий Андреевич"_qs);
    QCOMPARE(records.shift(1).text(u"vid_oper"_qs), u"Гибка"_qs);
    QCOMPARE(records.shift(1).text(u"s_caption_color"_qs), u"RAL 9005 Черный"_qs);
    QCOMPARE(records.shift(2).rowCount(), 1);
    // Shift 3 has no record on this day.
    QCOMPARE(records.shift(3).rowCount(), 0);
    QCOMPARE(records.shift(4).rowCount(), 1);
    // The shift 4 sum is (3 − 1) × 8,75 = 17,5.
    QCOMPARE(records.shift(4).decimal(u"summa"_qs).toString(), u"17.5"_qs);
    QCOMPARE(records.shift(4).integer(u"id_1"_qs), 2);   // the operation's id beside the record's
    // Shift 7 is not a separate list: it gives back the same object as shift 1.
    QCOMPARE(&records.shift(7), &records.shift(1));
}

QTEST_MAIN(TestJournal)
#include "tst_journal.moc"
