// The purchase requirement and the purchase requests, from the main menu on
// the demo data.  Sheet "Лист 2 мм Ст3" (1.8 per bracket) is the material of
// row 1 (100 brackets, 60 of them cut: 108 taken out of stock) and of row 4 (40
// brackets, all cut); tube (2.0 per post) of row 3, not yet in work (50 posts);
// angle (4.2 per frame) of row 2, reserved (20 frames).

#include "CounterpartiesScreen.h"
#include "DemoProgram.h"
#include "PurchaseRequestsScreen.h"
#include "Widgets.h"
#include "WorkersScreen.h"

#include <QBrush>
#include <QDateEdit>
#include <QLineEdit>
#include <QTest>

#include <memory>

// Each test function gets its own DemoProgram, so whatever one test writes to the demo database
// never reaches the next.
class TestSupply : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup();

    void requirementCountsWhatIsStillToBeTaken();
    void requests();

private:
    std::unique_ptr<DemoProgram> program;
};

// Built before every test function: a fresh copy of the demo database, the screens and the main
// window, all sharing one scripted person.
void TestSupply::init()
{
    program = std::make_unique<DemoProgram>();
}

// Resetting destroys the members in reverse order (main window, screens, person, then the
// database), so the test database is dropped before the next test builds its own.
void TestSupply::cleanup()
{
    program.reset();
}

// The statements finish row 4 (state 3), add 30 sheets in a second warehouse, set the angle stock
// (id_ii 3) to 50 with all 50 reserved, and set the tube stock (id_ii 2) to 99.6.
void TestSupply::requirementCountsWhatIsStillToBeTaken()
{
    // Row 4 finished; sheet also in a second warehouse; angle short; tube 0.4 short.
    program->db.exec(u"update mnf_app.app_spec set state = 3 where id = 4; "
                     "insert into stk_stocks.stock (id_stock, id_ii, count) values (5, 1, 30); "
                     "update stk_stocks.stock set count = 50, reserve = 50 where id_ii = 3; "
                     "update stk_stocks.stock set count = 99.6 where id_ii = 2"_qs);
    // One string per grid row: its cells joined by " | ", then the background and the foreground
    // colour of the fourth column, "-" where the model gives none.
    QStringList lines;
    // The handler must be registered before the menu is chosen: showModal looks it up by object
    // name when the screen opens, and with none it returns Rejected without showing anything.
    program->person.screens[u"TForm59"_qs] = [&](QDialog& screen) {
        const QAbstractItemModel& grid = *child<DbGrid>(screen, u"grid"_qs).model();
        for (int row = 0; row < grid.rowCount(); ++row) {
            QStringList cells;
            for (int column = 0; column < grid.columnCount(); ++column)
                cells << grid.index(row, column).data().toString();
            // Column 3 holds the difference between need and stock; only its colours are checked.
            const QVariant ground = grid.index(row, 3).data(Qt::BackgroundRole);
            const QVariant ink = grid.index(row, 3).data(Qt::ForegroundRole);
            cells << (ground.isValid() ? ground.value<QBrush>().color().name() : u"-"_qs)
                  << (ink.isValid() ? ink.value<QBrush>().color().name() : u"-"_qs);
            lines << cells.join(u" | "_qs);
        }
    };
    program->menu(u"Снабжение"_qs, u"Потребность"_qs);
    // Sheet: 100 × 1.8 = 180, less the 108 already taken, gives 72; 72 − 1 100 in stock is −1 028.
    // Tube: 50 × 2.0 = 100 against 99.6, short 0.4. Angle: 20 × 4.2 = 84 against 50 in stock,
    // short 34; the reserve of 50 does not lower the stock column.
    QCOMPARE(lines, QStringList({
                        // 180 for row 1 less the 108 its cutting took; the finished row 4 needs nothing.
                        u"Лист 2 мм Ст3 | 72 | 1\u00A0100 | -1\u00A0028 | #eeffee | #008000"_qs,
                        u"Труба профильная 40х20х2 | 100 | 99,6 | 0,4 | - | -"_qs,
                        u"Уголок 50х50х5 | 84 | 50 | 34 | #ffeeee | #800000"_qs,
                    }));
}

// The handlers nest: each is registered just before the click that opens its screen. The inner
// ones run while the outer screen is still shown.
void TestSupply::requests()
{
    program->person.screens[u"TForm60"_qs] = [&](QDialog& list) {
        Dataset& rows = program->screens.get<PurchaseRequestsScreen>().dataset();
        // The demo data holds one request before anything is added.
        QCOMPARE(rows.rowCount(), 1);
        program->person.screens[u"TForm61"_qs] = [&](QDialog& dialog) {
            // The new request's delivery date defaults to tomorrow.
            QCOMPARE(child<QDateEdit>(dialog, u"delivery"_qs).date(), QDate::currentDate().addDays(1));
            program->person.screens[u"TForm5"_qs] = [&](QDialog& workers) {
                // locate makes this worker the current row before the screen's "second" control is
                // clicked.
                QVERIFY(program->screens.get<WorkersScreen>().dataset().locate(u"s_caption"_qs,
                                                                               u"Новикова Ольга Игоревна"_qs));
                click(workers, u"second"_qs);
            };
            click(dialog, u"employeePick"_qs);
            // Saving without a supplier must keep the dialog open and record the message that all
            // fields must be filled.
            click(dialog, u"save"_qs);   // no supplier yet
            QVERIFY(dialog.isVisible());
            QCOMPARE(program->person.lastText().section(u'\n', 0, 0), u"Все поля должны быть заполнены!"_qs);
            program->person.screens[u"TForm34"_qs] = [&](QDialog& counterparties) {
                QVERIFY(
                    program->screens.get<CounterpartiesScreen>().dataset().locate(u"s_caption"_qs, u"ТехноКраска"_qs));
                click(counterparties, u"second"_qs);
            };
            click(dialog, u"supplierPick"_qs);
            click(dialog, u"save"_qs);
        };
        // The click runs the TForm61 handler above to its end; only then is the row count checked.
        click(list, u"add"_qs);
        QCOMPARE(rows.rowCount(), 2);

        // Changed by a double click: another delivery date.
        program->person.screens[u"TForm61"_qs] = [&](QDialog& dialog) {
            QCOMPARE(child<QLineEdit>(dialog, u"supplier"_qs).text(), u"ООО \"ТехноКраска\""_qs);
            child<QDateEdit>(dialog, u"delivery"_qs).setDate(QDate(2027, 1, 15));
            click(dialog, u"save"_qs);
        };
        doubleClickRow(list, rows, u"jp_s_full_caption"_qs, u"ООО \"ТехноКраска\""_qs);

        // One scripted Yes answers the delete confirmation; without it, question throws
        // std::logic_error.
        program->person.answers = {true};
        // The located row is the pre-existing request, and delete acts on the current row.
        QVERIFY(rows.locate(u"jp_s_full_caption"_qs, u"АО \"Уралпрофиль\""_qs));
        click(list, u"delete"_qs);
        QCOMPARE(rows.rowCount(), 1);
    };
    program->menu(u"Снабжение"_qs, u"Закупка"_qs);
    // After the handler returns and the list screen closes, its dataset is closed too.
    QVERIFY(!program->screens.get<PurchaseRequestsScreen>().dataset().isOpen());
    // The one request left is the one added here: counterparty 4, worker 10, and the delivery date
    // set by the edit.
    QCOMPARE(
        program->db.scalar(u"select id_jur_person || ' ' || id_person || ' ' || d_in from stk_purchase.purchase_doc"_qs)
            .toString(),
        u"4 10 2027-01-15"_qs);
}

QTEST_MAIN(TestSupply)
#include "tst_supply.moc"
