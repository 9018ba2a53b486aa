// The order screens as the person uses them from the main menu and the
// production journal, on the demo data.

#include "CounterpartiesScreen.h"
#include "CurrentProductionScreen.h"
#include "CustomerOrdersScreen.h"
#include "DataModule.h"
#include "Dataset.h"
#include "DbGrid.h"
#include "DemoProgram.h"
#include "ItemsScreen.h"
#include "MainWindow.h"
#include "Orders.h"
#include "ProductReserveScreen.h"
#include "ProductionJournal.h"
#include "ProductionOrdersScreen.h"
#include "Screens.h"
#include "ScriptedInteraction.h"
#include "Widgets.h"
#include "WorkersScreen.h"

#include <QAction>
#include <QLabel>
#include <QPushButton>
#include <QTest>

#include <memory>

class TestOrderScreens : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup();

    void enterAnOrderWithTwoRows();
    void rowDialogRefuses_data();
    void rowDialogRefuses();
    void deleteOrdersAndRows();
    void takeIntoWorkFromProductionOrders();
    void reserveFromCurrentProduction();
    void clearWorksFromTheJournal();
    void orderToStockNeedsAPerson();

private:
    void menu(const QString& top, const QString& item) { program->menu(top, item); }
    // On an order's rows: a new row through the row dialog; whether the dialog
    // stayed open.
    bool addRow(QDialog& rowsScreen, const QString& item, const QString& quantity, const QString& paint,
                const QString& price);
    QString text(const QString& query) { return program->db.scalar(query).toString(); }

    std::unique_ptr<DemoProgram> program;
};

void TestOrderScreens::init()
{
    program = std::make_unique<DemoProgram>();
}

void TestOrderScreens::cleanup()
{
    program.reset();
}

// Installs a handler for the row dialog (TForm44) and only then clicks "add" on the rows screen,
// so the handler is in place when the dialog opens. Inside it, the item list's handler (TForm3) is
// set before "itemPick" is clicked, for the same reason. The dialog's visibility is read right
// after "save", while the handler still runs, because a refused save leaves the dialog visible.
// The result is copied out through the captured flag.
bool TestOrderScreens::addRow(QDialog& rowsScreen, const QString& item, const QString& quantity, const QString& paint,
                              const QString& price)
{
    bool stayedOpen = false;
    program->person.screens[u"TForm44"_qs] = [&](QDialog& dialog) {
        program->person.screens[u"TForm3"_qs] = [&](QDialog& items) {
            // Moves the item list's current row onto the wanted item, so the "second" click acts
            // on that item; the check fails the test if the item is not in the list.
            QVERIFY(program->screens.get<ItemsScreen>().dataset().locate(u"marka"_qs, item));
            click(items, u"second"_qs);
        };
        click(dialog, u"itemPick"_qs);
        type(dialog, u"quantity"_qs, quantity);
        choose(dialog, u"paint"_qs, paint);
        type(dialog, u"price"_qs, price);
        click(dialog, u"save"_qs);
        // Read here and not after the click on "add" returns, because the dialog has been closed
        // by then.
        stayedOpen = dialog.isVisible();
    };
    click(rowsScreen, u"add"_qs);
    return stayedOpen;
}

// Drives the whole entry of a customer order from the marketing menu: the header with the
// counterparty and the executor picked from their lists, two rows through the row dialog, and then
// a second "add" that must start empty. The database is checked after the menu's screen has
// closed.
void TestOrderScreens::enterAnOrderWithTwoRows()
{
    // The handlers are nested: each one is registered inside the screen that opens the next one,
    // just before the click that opens it.
    program->person.screens[u"TForm41"_qs] = [&](QDialog& orders) {
        program->person.screens[u"TForm43"_qs] = [&](QDialog& header) {
            program->person.screens[u"TForm34"_qs] = [&](QDialog& list) {
                QVERIFY(
                    program->screens.get<CounterpartiesScreen>().dataset().locate(u"s_caption"_qs, u"Уралпрофиль"_qs));
                click(list, u"second"_qs);
            };
            // The counterparty list's handler must be registered before this click; the worker
            // list's handler is registered after it because that list is opened only by the next
            // click.
            click(header, u"counterpartyPick"_qs);
            program->person.screens[u"TForm5"_qs] = [&](QDialog& list) {
                QVERIFY(program->screens.get<WorkersScreen>().dataset().locate(u"s_caption"_qs,
                                                                               u"Новикова Ольга Игоревна"_qs));
                click(list, u"second"_qs);
            };
            click(header, u"executorPick"_qs);
            // The header shows the counterparty's full caption, not the name the list was searched
            // by.
            QCOMPARE(child<QLineEdit>(header, u"counterparty"_qs).text(), u"АО \"Уралпрофиль\""_qs);
            click(header, u"save"_qs);
        };
        click(orders, u"add"_qs);
        Dataset& list = program->screens.get<CustomerOrdersScreen>().dataset();
        // Three demo orders plus the one just saved; the deletion test shows three orders before
        // any change.
        QCOMPARE(list.rowCount(), 4);
        // Because the list is sorted newest first, the current row is the new order.
        QCOMPARE(list.text(u"s_jp_caption"_qs), u"АО \"Уралпрофиль\""_qs);   // newest first

        // The order's rows: a painted post and a frame sold below its cost price.
        program->person.screens[u"TForm42"_qs] = [&](QDialog& rows) {
            QCOMPARE(child<QLineEdit>(rows, u"executor"_qs).text(), u"Новикова Ольга Игоревна"_qs);
            addRow(rows, u"Стойка СТ-2000"_qs, u"10"_qs, u"RAL 9005 Черный"_qs, u"690"_qs);
            // The one queued answer is taken by the below-cost question of the second row; the
            // first row asks nothing.
            program->person.answers = {true};
            // An empty paint leaves the row unpainted, which the database keeps as id_ral 0. The
            // price is typed with a comma, "1000,5", and is stored as 1000.5, below the item's
            // cost price of 1150.
            addRow(rows, u"Рама РМ-600"_qs, u"5"_qs, QString(), u"1000,5"_qs);
            // The question's text shows that the below-cost check ran and that the answer "yes"
            // let the row be saved.
            QCOMPARE(program->person.lastText(), u"Цена ниже себестоимости! Принять цену?"_qs);
            auto& grid = child<DbGrid>(rows, u"grid"_qs);
            QCOMPARE(grid.model()->rowCount(), 2);
            // The grid's first row is tinted with the colour (255, 238, 238).
            QCOMPARE(grid.model()->index(0, 0).data(Qt::BackgroundRole).value<QBrush>().color(), QColor(255, 238, 238));
        };
        // Opens the new order's rows by double-clicking its row, which runs the TForm42 handler
        // above.
        doubleClickRow(orders, list, u"s_jp_caption"_qs, u"АО \"Уралпрофиль\""_qs);

        // Adding right after starts clean: no order goes to the last customer unnoticed.
        program->person.screens[u"TForm43"_qs] = [&](QDialog& header) {
            QVERIFY(child<QLineEdit>(header, u"counterparty"_qs).text().isEmpty());
            QVERIFY(child<QLineEdit>(header, u"executor"_qs).text().isEmpty());
            click(header, u"save"_qs);
            // Only the message's first line is compared, because further lines name the empty
            // fields, as in the "no quantity" case of rowDialogRefuses.
            QCOMPARE(program->person.lastText().section(u'\n', 0, 0), u"Все поля должны быть заполнены!"_qs);
            click(header, u"cancel"_qs);
        };
        click(orders, u"add"_qs);
    };
    // Every handler above runs inside this call, and the orders screen is closed when it returns.
    menu(u"Маркетинг"_qs, u"Заявки"_qs);
    // Rows of the new order 4 in id order: item, quantity, paint id, price, cost price and
    // process. For example, the frame reads 5 pieces, paint 0, price 1000.5000 against a cost
    // price of 1150.0000.
    QCOMPARE(
        text(u"select string_agg(ii.marka || ' ' || s.cnt || ' ' || s.id_ral || ' ' || s.price || ' ' || s.cost_price "
             "|| ' ' || s.id_proc_tech, '; ' order by s.id) from mnf_app.app_spec s join "
             "cmn_inventory_items.inventory_items ii on ii.id = s.id_ii where s.id_app_doc = 4"_qs),
        u"Стойка СТ-2000 10 5 690.0000 420.0000 2; Рама РМ-600 5 0 1000.5000 1150.0000 3"_qs);
    // Exactly one order was created, with counterparty 3 and executor 10. The refused second
    // header saved nothing.
    QCOMPARE(text(u"select string_agg(id_jur_person || ' ' || id_person, '; ' order by id) from mnf_app.app_doc "
                  "where id > 3"_qs),
             u"3 10"_qs);
    // The orders list's dataset is closed once its screen has closed.
    QVERIFY(!program->screens.get<CustomerOrdersScreen>().dataset().isOpen());
}

// Each row is a set of inputs the row dialog must refuse, together with the last message the
// person must see. The dialog must stay open and no row may be saved.
void TestOrderScreens::rowDialogRefuses_data()
{
    QTest::addColumn<QString>("item");
    QTest::addColumn<QString>("quantity");
    QTest::addColumn<QString>("paint");
    QTest::addColumn<QString>("price");
    QTest::addColumn<QString>("message");
    QTest::newRow("no quantity") << "Рама РМ-600"
                                 << ""
                                 << ""
                                 << "1800"
                                 << "Все поля должны быть заполнены!\nНе заполнено: «Количество».";
    QTest::newRow("a fraction of a piece") << "Рама РМ-600"
                                           << "2,5"
                                           << ""
                                           << "1800" << QString::fromUtf8(WholePiecesOnly);
    QTest::newRow("no pieces") << "Рама РМ-600"
                               << "0"
                               << ""
                               << "1800" << QString::fromUtf8(WholePiecesOnly);
    // A post row is expected to exist in order 2 already, so adding the post again there is
    // refused.
    QTest::newRow("twice in the order") << "Стойка СТ-2000"
                                        << "5"
                                        << "RAL 9005 Черный"
                                        << "700" << QString::fromUtf8(ItemAlreadyInOrder);
    // The bracket needs a paint, so leaving the paint empty is refused.
    QTest::newRow("painted without a colour") << "Кронштейн КР-120"
                                              << "5"
                                              << ""
                                              << "500"
                                              << "Необходимо указать RAL!";
    // 1149,99 is just under the frame's cost price of 1150. The question is answered "no", so the
    // row is not saved.
    QTest::newRow("below cost, not accepted") << "Рама РМ-600"
                                              << "5"
                                              << ""
                                              << "1149,99"
                                              << "Цена ниже себестоимости! Принять цену?";
    QTest::newRow("no price") << "Рама РМ-600"
                              << "5"
                              << ""
                              << "0"
                              << "Цена должна быть больше нуля!";
    QTest::newRow("price not a number") << "Рама РМ-600"
                                        << "5"
                                        << ""
                                        << "1,2,3"
                                        << "«Цена»: введите число цифрами, с одной запятой, например 12,5.";
}

// Opens order 2's rows and tries to add one row from the data table. The row dialog must stay
// open, must show the expected message last, and must leave the demo's four rows in app_spec.
void TestOrderScreens::rowDialogRefuses()
{
    QFETCH(QString, item);
    QFETCH(QString, quantity);
    QFETCH(QString, paint);
    QFETCH(QString, price);
    QFETCH(QString, message);
    bool stayedOpen = false;
    program->person.screens[u"TForm41"_qs] = [&](QDialog& orders) {
        program->person.screens[u"TForm42"_qs] = [&](QDialog& rows) {
            // The queued "no" is used only by the below-cost question; the other cases refuse
            // before asking anything.
            program->person.answers = {false};
            stayedOpen = addRow(rows, item, quantity, paint, price);
        };
        // Order 2 is chosen by id, not by the row it happens to sit on.
        doubleClickRow(orders, program->screens.get<CustomerOrdersScreen>().dataset(), u"id"_qs, 2);
    };
    menu(u"Маркетинг"_qs, u"Заявки"_qs);
    QVERIFY(stayedOpen);
    QCOMPARE(program->person.lastText(), message);
    // Four rows in app_spec, the same as in the demo: nothing was written.
    QCOMPARE(text(u"select count(*) from mnf_app.app_spec"_qs), u"4"_qs);
}

// Covers deleting a whole order and deleting a row of an order. An order or a row that has work in
// progress is refused without a question. Any other delete asks first and goes ahead only on
// "yes".
void TestOrderScreens::deleteOrdersAndRows()
{
    program->person.screens[u"TForm41"_qs] = [&](QDialog& orders) {
        Dataset& list = program->screens.get<CustomerOrdersScreen>().dataset();
        QVERIFY(list.locate(u"id"_qs, 1));
        click(orders, u"delete"_qs);   // rows in work: refused before any question
        QCOMPARE(program->person.lastText(), QString::fromUtf8(OrderHasRowsInWork));

        // Order 2's new row: deleted from the order's rows, after the question.
        program->person.screens[u"TForm42"_qs] = [&](QDialog& rows) {
            // Answers the single row-delete question with "yes".
            program->person.answers = {true};
            click(rows, u"delete"_qs);
            QCOMPARE(program->person.messages.back().caption, u"Удаление"_qs);
            // The orders list stays open under the rows screen while that screen is shown.
            QVERIFY(program->screens.get<CustomerOrdersScreen>().dataset().isOpen());
            QCOMPARE(child<DbGrid>(rows, u"grid"_qs).model()->rowCount(), 0);
            // With the grid empty, "delete" adds no message, as the message count checked next
            // shows.
            click(rows, u"delete"_qs);   // nothing left: nothing asked
        };
        doubleClickRow(orders, list, u"id"_qs, 2);
        // Two messages so far: the refusal for order 1 and the question for order 2's row.
        QCOMPARE(program->person.messages.size(), size_t(2));

        // The first delete of order 2 is answered "no" and leaves 3 orders. The second is answered
        // "yes" and leaves 2.
        program->person.answers = {false, true};
        QVERIFY(list.locate(u"id"_qs, 2));
        click(orders, u"delete"_qs);
        QCOMPARE(list.rowCount(), 3);
        click(orders, u"delete"_qs);
        QCOMPARE(program->person.lastText(), u"Удалить заявку (будут удалены все строки спецификации)?"_qs);
        QCOMPARE(list.rowCount(), 2);
    };
    menu(u"Маркетинг"_qs, u"Заявки"_qs);
    // Order 2 is gone from the database and order 1, which was refused, remains.
    QCOMPARE(text(u"select count(*) from mnf_app.app_doc where id = 2"_qs), u"0"_qs);
    QCOMPARE(text(u"select count(*) from mnf_app.app_doc where id = 1"_qs), u"1"_qs);

    // A row in work cannot be deleted from its order.
    program->person.screens[u"TForm41"_qs] = [&](QDialog& orders) {
        program->person.screens[u"TForm42"_qs] = [&](QDialog& rows) { click(rows, u"delete"_qs); };
        doubleClickRow(orders, program->screens.get<CustomerOrdersScreen>().dataset(), u"id"_qs, 1);
    };
    menu(u"Маркетинг"_qs, u"Заявки"_qs);
    QCOMPARE(program->person.lastText(), QString::fromUtf8(RowInWorkCannotBeDeleted));
}

// Takes order row 3 into work from the production orders screen using only the keyboard. It checks
// the question, the report message, that the current row does not move, and the stock bookings
// written.
void TestOrderScreens::takeIntoWorkFromProductionOrders()
{
    program->person.screens[u"TForm55"_qs] = [&](QDialog& screen) {
        // Opened from the menu, the screen hides "clearWorks"; opened from the journal in
        // clearWorksFromTheJournal, it shows it.
        QVERIFY(!child<QPushButton>(screen, u"clearWorks"_qs).isVisible());
        Dataset& rows = program->screens.get<ProductionOrdersScreen>().dataset();
        // From the keyboard: the list has the focus, Space closes nothing,
        // and Ctrl+Enter takes the row after its question (Enter says yes).
        DbGrid& grid = child<DbGrid>(screen, u"grid"_qs);
        QCOMPARE(screen.focusWidget(), &grid);
        // Space on the grid must not close the screen.
        QTest::keyClick(&grid, Qt::Key_Space);
        QVERIFY(screen.isVisible());
        QVERIFY(rows.locate(u"id"_qs, 3));
        program->person.answers = {true};
        // Ctrl+Return is what takes the row; the queued "yes" answers its question.
        QTest::keyClick(&grid, Qt::Key_Return, Qt::ControlModifier);
        QCOMPARE(program->person.messages.size(), size_t(2));
        QCOMPARE(program->person.messages[0].kind, u"question"_qs);
        // The question defaults to "yes", so a plain Enter in the message box would accept it.
        QVERIFY(program->person.messages[0].yesByDefault);
        // What it did is said.
        QVERIFY2(program->person.lastText().startsWith(u"Позиция № 3 принята в работу: зарезервировано "_qs),
                 qPrintable(program->person.lastText()));
        QVERIFY2(program->person.lastText().contains(u" на «"_qs), qPrintable(program->person.lastText()));
        // The row position is kept to prove that refreshing the row's "yesno" column does not move
        // the cursor.
        const int at = rows.currentRow();
        QCOMPARE(rows.text(u"yesno"_qs), u"Да"_qs);
        QCOMPARE(rows.currentRow(), at);
        // Taking the same row again is refused with AlreadyInWork.
        doubleClickRow(screen, rows, u"id"_qs, 3);
        QCOMPARE(program->person.lastText(), QString::fromUtf8(AlreadyInWork));
    };
    menu(u"Производство"_qs, u"Заявки"_qs);
    // Two issue lines are booked for row 3, and stock 2 ends with a reserve of 100.
    QCOMPARE(text(u"select count(*) from stk_stocks.spec_out where id_app_spec = 3"_qs), u"2"_qs);
    QCOMPARE(text(u"select reserve from stk_stocks.stock where id = 2"_qs), u"100"_qs);
}

// Reserves the post from the current production screen. Then, after cutting the stock of item 3 to
// half a unit, asking to reserve for the frame must report that no stock is left.
void TestOrderScreens::reserveFromCurrentProduction()
{
    program->person.screens[u"TForm46"_qs] = [&](QDialog& screen) {
        Dataset& products = program->screens.get<CurrentProductionScreen>().dataset();
        QCOMPARE(products.rowCount(), 4);   // the bracket in two paints, the post, the frame
        program->person.screens[u"TForm48"_qs] = [&](QDialog& reserve) {
            QCOMPARE(child<QLineEdit>(reserve, u"product"_qs).text(), u"Стойка СТ-2000"_qs);
            QVERIFY(program->screens.get<ProductReserveScreen>().dataset().locate(u"id"_qs, 3));
            click(reserve, u"reserve"_qs);
            QCOMPARE(program->screens.get<ProductReserveScreen>().dataset().text(u"yesno"_qs), u"Да"_qs);
        };
        doubleClickRow(screen, products, u"ii_s_caption"_qs, u"Стойка СТ-2000"_qs);
        // The reserve screen's dataset is closed once its dialog closes.
        QVERIFY(!program->screens.get<ProductReserveScreen>().dataset().isOpen());

        // Half a unit of tube left: nothing to reserve from.
        program->db.exec(u"update stk_stocks.stock set count = 0.5, reserve = 0 where id_ii = 3"_qs);
        products.reopen();
        doubleClickRow(screen, products, u"ii_s_caption"_qs, u"Рама РМ-600"_qs);
        QCOMPARE(program->person.lastText(), u"Нет ТМЦ на складе!"_qs);
    };
    menu(u"Производство"_qs, u"Номенклатура"_qs);
    // Order row 3 is in state 1 after the reservation.
    QCOMPARE(text(u"select state from mnf_app.app_spec where id = 3"_qs), u"1"_qs);
    // Only the two screens were opened. The frame's refusal came before any reserve screen could
    // open.
    QCOMPARE(program->person.shown, (std::vector<QString>{u"TForm46"_qs, u"TForm48"_qs}));
}

// Opens the production orders screen from the journal, where "clearWorks" is visible. There it
// clears the work records of order row 4, first answering "no" and then "yes". It checks the
// journal, the records and the row's state afterwards.
void TestOrderScreens::clearWorksFromTheJournal()
{
    program->person.screens[u"TForm45"_qs] = [&](QDialog& journal) {
        program->person.screens[u"TForm55"_qs] = [&](QDialog& screen) {
            QVERIFY(child<QPushButton>(screen, u"clearWorks"_qs).isVisible());
            QVERIFY(program->screens.get<ProductionOrdersScreen>().dataset().locate(u"id"_qs, 4));
            // The first clearWorks click is answered "no" and leaves row 4's three records in
            // place; the second is answered "yes" and removes them.
            program->person.answers = {false, true};
            click(screen, u"clearWorks"_qs);
            QCOMPARE(text(u"select count(*) from accounts_dep.smena where id_doc_item = 4"_qs), u"3"_qs);
            click(screen, u"clearWorks"_qs);
        };
        // One record for row 4 in the journal's first shift before the clearing.
        QCOMPARE(program->screens.get<ProductionJournal>().records().shift(1).rowCount(), 1);
        click(journal, u"orders"_qs);
        QCOMPARE(program->screens.get<ProductionJournal>().records().shift(1).rowCount(),
                 0);   // read again: today's record of row 4 is gone
    };
    menu(u"Производство"_qs, u"Табель"_qs);
    QCOMPARE(text(u"select count(*) from accounts_dep.smena where id_doc_item = 4"_qs), u"0"_qs);
    // Row 4 is back in state 2 with nothing done.
    QCOMPARE(text(u"select state || ' ' || done from mnf_app.app_spec where id = 4"_qs), u"2 0"_qs);
    // Once the screen is reused from outside the journal, "clearWorks" is hidden again.
    // isVisibleTo is used because the screen itself is closed by now, so isVisible would be false
    // in either case.
    QVERIFY(!child<QPushButton>(program->screens.get<ProductionOrdersScreen>(), u"clearWorks"_qs)
                 .isVisibleTo(&program->screens.get<ProductionOrdersScreen>()));
}

// An order to stock is refused while the session has no person. Once a person and an account are
// set, the order is created as order 4 with counterparty 1, that person, that account and today's
// date.
void TestOrderScreens::orderToStockNeedsAPerson()
{
    program->person.screens[u"TForm55"_qs] = [&](QDialog& screen) {
        click(screen, u"toStock"_qs);
        QCOMPARE(program->person.lastText(), u"Нет данных о работнике?"_qs);
        // The session is changed from inside the open screen, so the second click on the same
        // screen sees the new person.
        program->dm.session.person = 9;
        program->dm.session.account = 2;
        click(screen, u"toStock"_qs);
    };
    menu(u"Производство"_qs, u"Заявки"_qs);
    QCOMPARE(text(u"select id_jur_person || ' ' || id_person || ' ' || m_id || ' ' || (d_mnf = current_date) from "
                  "mnf_app.app_doc where id = 4"_qs),
             u"1 9 2 true"_qs);
}

QTEST_MAIN(TestOrderScreens)
#include "tst_orderscreens.moc"
