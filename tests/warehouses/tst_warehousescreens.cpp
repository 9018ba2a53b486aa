// The warehouse screens as the storekeeper uses them from the main menu, on
// the demo data.

#include "Bounds.h"
#include "DataModule.h"
#include "Dataset.h"
#include "DbGrid.h"
#include "DemoProgram.h"
#include "FinishedGoodsReceiptScreen.h"
#include "FinishedGoodsReceiptsScreen.h"
#include "FinishedGoodsStockScreen.h"
#include "ItemsScreen.h"
#include "MainWindow.h"
#include "ProductionOrdersScreen.h"
#include "RawReceiptLinesScreen.h"
#include "RawReceiptsScreen.h"
#include "RawStockScreen.h"
#include "RequirementScreen.h"
#include "Screens.h"
#include "ScriptedInteraction.h"
#include "StockCountScreen.h"
#include "StockCountsScreen.h"
#include "TransferLinesScreen.h"
#include "TransfersScreen.h"
#include "Warehouses.h"
#include "Widgets.h"

#include <QAction>
#include <QCheckBox>
#include <QDateEdit>
#include <QLabel>
#include <QPushButton>
#include <QStyle>
#include <QStyleOptionComboBox>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

// Drives the warehouse screens end to end through a scripted DemoProgram. Each test puts handlers
// in program->person.screens under a dialog's name, then opens a menu item; when the program shows
// that dialog, the handler runs against it. Handlers nest, so one dialog's handler registers the
// next before clicking the button that opens it. Answers to questions are queued in
// person.answers, and what the program says is read back through person.messages and lastText.
// After the menu call returns, each test checks the database through text(). init builds a fresh
// program before every test and cleanup drops it, so each test starts from the same demo data and
// no handler carries over.
class TestWarehouseScreens : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup();

    void receiveMaterial();
    void receiptRefusals();
    void chooseWarehousesAndIssue();
    void postFinishedGoods();
    void moveAndCountFromTheMenu();
    void aSplitNeedIsMadeWholeByOneMove();
    void emptiedStockRowsCanBeShown();
    void issueLinesAreThoseToIssueAndTheLastMonths();
    void typedValuesAreKeptOrRefused_data();
    void typedValuesAreKeptOrRefused();

private:
    // Opens an item of the warehouse menu; the call returns only after the handlers for the
    // screens it opens have run.
    void menu(const QString& item) { program->menu(u"Склады"_qs, item); }
    // Picks the item by its name with the line dialog's "…".
    void pickItem(QDialog& dialog, const QString& item)
    {
        // Replaces any earlier TForm3 handler, so the item list picks this item. The lambda
        // captures item by reference, which holds only because the click below runs the dialog
        // before pickItem returns.
        program->person.screens[u"TForm3"_qs] = [&](QDialog& items) {
            QVERIFY(program->screens.get<ItemsScreen>().dataset().locate(u"marka"_qs, item));
            click(items, u"second"_qs);
        };
        click(dialog, u"itemPick"_qs);
    }
    // Reads the single value of a query as text, so database checks can be compared with plain
    // strings.
    QString text(const QString& query) { return program->db.scalar(query).toString(); }

    // Recreated by init and destroyed by cleanup, so no test sees another's edits or leftover
    // handlers.
    std::unique_ptr<DemoProgram> program;
};

void TestWarehouseScreens::init()
{
    program = std::make_unique<DemoProgram>();
}

void TestWarehouseScreens::cleanup()
{
    program.reset();
}

void TestWarehouseScreens::receiveMaterial()
{
    program->person.screens[u"TForm36"_qs] = [&](QDialog& stock) {
        // The demo raw stock holds five rows; the first row's caption shows the list's sort order.
        QCOMPARE(program->screens.get<RawStockScreen>().dataset().rowCount(), 5);
        QCOMPARE(program->screens.get<RawStockScreen>().dataset().text(u"ii_caption"_qs),
                 u"Лист 2 мм Ст3"_qs);   // by item, Cyrillic first
        program->person.screens[u"TForm37"_qs] = [&](QDialog& receipts) {
            program->person.screens[u"TForm39"_qs] = [&](QDialog& header) {
                choose(header, u"supplier"_qs, u"АО \"Уралпрофиль\""_qs);
                choose(header, u"warehouse"_qs, u"Склад сырья"_qs);
                click(header, u"save"_qs);
            };
            click(receipts, u"add"_qs);
            Dataset& list = program->screens.get<RawReceiptsScreen>().dataset();
            QCOMPARE(list.rowCount(), 3);
            // The largest id is the receipt the add just saved; its document field reads 0 because
            // the header was saved without one.
            const long long receipt = program->db.scalar(u"select max(id) from stk_stocks.stock_in"_qs).toLongLong();
            QCOMPARE(text(u"select id_accomp_doc from stk_stocks.stock_in where id = %1"_qs.arg(receipt)), u"0"_qs);

            program->person.screens[u"TForm38"_qs] = [&](QDialog& lines) {
                program->person.screens[u"TForm40"_qs] = [&](QDialog& dialog) {
                    pickItem(dialog, u"Уголок 50х50х5"_qs);
                    QCOMPARE(child<QLabel>(dialog, u"quantityUnit"_qs).text(), u"м"_qs);
                    type(dialog, u"quantity"_qs, u"400"_qs);
                    type(dialog, u"price"_qs, u"235,5"_qs);
                    click(dialog, u"save"_qs);
                };
                click(lines, u"add"_qs);
                // The new line starts as not in stock (plus is Нет); double-clicking it posts it
                // to stock and reports the quantity with the unit shown in the dialog.
                Dataset& rows = program->screens.get<RawReceiptLinesScreen>().dataset();
                QCOMPARE(rows.rowCount(), 1);
                QCOMPARE(rows.text(u"plus"_qs), u"Нет"_qs);
                doubleClickRow(lines, rows, u"marka"_qs, u"Уголок 50х50х5"_qs);
                QCOMPARE(rows.text(u"plus"_qs), u"Да"_qs);
                QCOMPARE(program->person.lastText(), u"Оприходовано на склад: «Уголок 50х50х5» 400 м."_qs);
                // Clearing the messages makes the check after the menu call prove that the second
                // double-click said nothing.
                program->person.messages.clear();
                doubleClickRow(lines, rows, u"marka"_qs, u"Уголок 50х50х5"_qs);   // in stock already: nothing
            };
            doubleClickRow(receipts, list, u"id"_qs, receipt);
            QVERIFY(list.locate(u"id"_qs, receipt));
            QCOMPARE(list.integer(u"cnt_accept"_qs), 0);
        };
        click(stock, u"receipts"_qs);
        // Back on the stock: the angle's new quantity and price, without reopening it.
        QVERIFY(program->screens.get<RawStockScreen>().dataset().locate(u"ii_caption"_qs, u"Уголок 50х50х5"_qs));
        // 600 already on hand plus the 400 received gives 1000.
        QCOMPARE(program->screens.get<RawStockScreen>().dataset().decimal(u"count"_qs), Decimal(1000));
    };
    menu(u"Склад сырья и заготовок"_qs);
    QVERIFY2(program->person.messages.empty(), qPrintable(program->person.lastText()));
    // (600 × 210 + 400 × 235.5) / 1000
    QCOMPARE(text(u"select count || '@' || price from stk_stocks.stock where id_ii = 3"_qs), u"1000@220.2"_qs);
}

void TestWarehouseScreens::receiptRefusals()
{
    program->person.screens[u"TForm36"_qs] = [&](QDialog& stock) {
        program->person.screens[u"TForm37"_qs] = [&](QDialog& receipts) {
            program->person.screens[u"TForm39"_qs] = [&](QDialog& header) {
                // The supplier is left empty, so save must be refused and the header must stay
                // open.
                choose(header, u"warehouse"_qs, u"Склад сырья"_qs);
                click(header, u"save"_qs);
                QVERIFY(header.isVisible());
            };
            click(receipts, u"add"_qs);
            // Only the first line of the refusal is compared; anything after the first newline is
            // ignored.
            QCOMPARE(program->person.lastText().section(u'\n', 0, 0), u"Все поля должны быть заполнены!"_qs);

            // Receipt 2 of the demo data has an accepted line, RAL 9005, which both the receipt
            // delete and the line delete below must refuse.
            QVERIFY(program->screens.get<RawReceiptsScreen>().dataset().locate(u"id"_qs, 2));
            click(receipts, u"delete"_qs);   // one of its lines is in stock: refused before any question
            QCOMPARE(program->person.lastText(), QString::fromUtf8(ReceiptHasAcceptedLines));

            program->person.screens[u"TForm38"_qs] = [&](QDialog& lines) {
                doubleClickRow(lines, program->screens.get<RawReceiptLinesScreen>().dataset(), u"marka"_qs,
                               u"RAL 9005 Черный"_qs);
                click(lines, u"delete"_qs);
            };
            doubleClickRow(receipts, program->screens.get<RawReceiptsScreen>().dataset(), u"id"_qs, 2);
            QCOMPARE(program->person.lastText(), QString::fromUtf8(AcceptedLineCannotBeDeleted));
        };
        click(stock, u"receipts"_qs);
    };
    menu(u"Склад сырья и заготовок"_qs);
    // Nothing was added or deleted: the refused header saved no receipt and the refused deletes
    // kept receipt 2, so the demo's three receipts remain.
    QCOMPARE(text(u"select count(*) from stk_stocks.stock_in"_qs), u"3"_qs);
}

void TestWarehouseScreens::chooseWarehousesAndIssue()
{
    program->person.screens[u"TForm36"_qs] = [&](QDialog& stock) {
        program->person.screens[u"TForm47"_qs] = [&](QDialog& requirement) {
            Dataset& lines = program->screens.get<RequirementScreen>().dataset();
            // The line of app_spec 2 must be current, because both the issue button and the
            // ellipsis act on the current row.
            QVERIFY(lines.locate(u"id_app_spec"_qs, 2));
            click(requirement, u"issue"_qs);
            // Issuing before a warehouse is chosen is refused with this message, and the line
            // stays unissued.
            QCOMPARE(program->person.lastText(), u"Необходимо указать склад отгрузки ТМЦ!"_qs);

            program->person.screens[u"TForm57"_qs] = [&](QDialog& dialog) {
                QCOMPARE(child<QComboBox>(dialog, u"warehouse"_qs).itemText(0),
                         u"Склад сырья - Уголок 50х50х5 - 600 м"_qs);   // the line's own 84 counted
                // The list drops below the field: no warehouse under the pointer that opened it.
                QComboBox& warehouses = child<QComboBox>(dialog, u"warehouse"_qs);
                QStyleOptionComboBox look;
                look.initFrom(&warehouses);
                // A true hint would open the list over the field with the current item under the
                // pointer; false makes the list drop below the field instead.
                QVERIFY(!warehouses.style()->styleHint(QStyle::SH_ComboBox_Popup, &look, &warehouses));
                click(dialog, u"choose"_qs);   // nothing chosen: the first listed
            };
            // Emitting the signal with the current row does what the grid's … button does: it
            // opens the warehouse choice, TForm57.
            emit child<DbGrid>(requirement, u"grid"_qs).ellipsisClicked(lines.currentRow());
            QCOMPARE(lines.text(u"s_caption"_qs), u"Склад сырья"_qs);
            click(requirement, u"issue"_qs);
            QCOMPARE(lines.text(u"yesno"_qs), u"Да"_qs);
            // The line is issued now, so no chooser opens; the shown list at the end proves
            // TForm57 opened once.
            emit child<DbGrid>(requirement, u"grid"_qs).ellipsisClicked(lines.currentRow());   // issued: nothing
        };
        click(stock, u"requirement"_qs);
    };
    menu(u"Склад сырья и заготовок"_qs);
    // State 2 is what the issue leaves on the requirement line.
    QCOMPARE(text(u"select state from mnf_app.app_spec where id = 2"_qs), u"2"_qs);
    QCOMPARE(program->person.shown, (std::vector<QString>{u"TForm36"_qs, u"TForm47"_qs, u"TForm57"_qs}));
}

void TestWarehouseScreens::postFinishedGoods()
{
    // Marks production row 4 with state 3 and 40 done, so that there is something to receive as
    // finished goods; the finished stock starts empty.
    program->db.exec(u"update mnf_app.app_spec set state = 3, done = 40 where id = 4"_qs);
    program->person.screens[u"TForm50"_qs] = [&](QDialog& stock) {
        QCOMPARE(program->screens.get<FinishedGoodsStockScreen>().dataset().rowCount(), 0);
        program->person.screens[u"TForm51"_qs] = [&](QDialog& receipts) {
            program->person.screens[u"TForm54"_qs] = [&](QDialog& dialog) {
                choose(dialog, u"department"_qs, u"Цех металлообработки"_qs);
                choose(dialog, u"warehouse"_qs, u"Склад готовой продукции"_qs);
                click(dialog, u"save"_qs);
            };
            click(receipts, u"add"_qs);
            Dataset& list = program->screens.get<FinishedGoodsReceiptsScreen>().dataset();
            // The add leaves the new receipt in the list of two, and locating the largest id makes
            // it the current row.
            QCOMPARE(list.rowCount(), 2);
            QVERIFY(list.locate(u"id"_qs, program->db.scalar(u"select max(id) from stk_stocks.stock_in"_qs)));
            program->person.screens[u"TForm53"_qs] = [&](QDialog& receipt) {
                Dataset& rows = program->screens.get<FinishedGoodsReceiptScreen>().dataset();
                QCOMPARE(rows.rowCount(), 1);
                // Mark sets the plus column to "+" on the single line; save then posts it and
                // closes the dialog.
                click(receipt, u"mark"_qs);
                QCOMPARE(rows.text(u"plus"_qs), u"+"_qs);
                click(receipt, u"save"_qs);
                QVERIFY(!receipt.isVisible());
                // Its title said which receipt; what it posted is said.
                QCOMPARE(receipt.windowTitle(), u"Приход готовой продукции № %1"_qs.arg(list.integer(u"id"_qs)));
                QCOMPARE(program->person.lastText(),
                         u"Оприходовано позиций по приходу № %1: 1."_qs.arg(list.integer(u"id"_qs)));
            };
            // Emits doubleClicked on column 0 of the current row, which opens the new receipt in
            // TForm53.
            emit child<DbGrid>(receipts, u"grid"_qs)
                .doubleClicked(child<DbGrid>(receipts, u"grid"_qs).model()->index(list.currentRow(), 0));

            // Filled: only viewed now.
            program->person.screens[u"TForm53"_qs] = [&](QDialog& receipt) {
                // isVisibleTo is checked against the dialog itself, so the button counts as hidden
                // even though the dialog is open at the time.
                QVERIFY(!child<QPushButton>(receipt, u"save"_qs).isVisibleTo(&receipt));
                QCOMPARE(child<DbGrid>(receipt, u"posted"_qs).model()->rowCount(), 1);
            };
            // Id 4 is the receipt just added, because the demo data holds three receipts. Once
            // posted, it opens read-only, and deleting it is refused like any receipt with
            // accepted lines.
            doubleClickRow(receipts, list, u"id"_qs, 4);
            click(receipts, u"delete"_qs);
            QCOMPARE(program->person.lastText(), QString::fromUtf8(ReceiptHasAcceptedLines));
        };
        click(stock, u"receipts"_qs);
        // The posted line is now the one row of the finished-goods stock.
        QCOMPARE(program->screens.get<FinishedGoodsStockScreen>().dataset().rowCount(), 1);
    };
    menu(u"Склад ГП и заготовок"_qs);
    // A value of 2 in accept_stock is what receiving the production row leaves.
    QCOMPARE(text(u"select accept_stock from mnf_app.app_spec where id = 4"_qs), u"2"_qs);
}

// 100 of angle moved to a second raw-material warehouse, then that warehouse
// counted: 98 found, typed with the keyboard, and the shortfall posted.  Each
// action says what it did.
void TestWarehouseScreens::moveAndCountFromTheMenu()
{
    // Adds department 8 with type 2 as the second raw-material warehouse; stock rows later refer
    // to it as id_stock 8.
    program->db.exec(u"insert into cmn_department.department (id, s_caption, type) values (8, 'Склад сырья №2', 2)"_qs);
    QStringList said;
    // Numbers of the move and count documents, filled inside the handlers and used in the expected
    // messages at the end.
    long long move = 0, count = 0;
    program->person.screens[u"Transfers"_qs] = [&](QDialog& moves) {
        program->person.screens[u"Transfer"_qs] = [&](QDialog& header) {
            choose(header, u"from"_qs, u"Склад сырья"_qs);
            choose(header, u"to"_qs, u"Склад сырья №2"_qs);
            click(header, u"save"_qs);
        };
        click(moves, u"add"_qs);
        Dataset& list = program->screens.get<TransfersScreen>().dataset();
        // The largest transfer id is the draft this add just made.
        move = program->db.scalar(u"select max(id) from stk_stocks.transfer"_qs).toLongLong();
        program->person.screens[u"TransferLines"_qs] = [&](QDialog& lines) {
            program->person.screens[u"TransferLine"_qs] = [&](QDialog& dialog) {
                program->person.screens[u"TForm3"_qs] = [&](QDialog& items) {
                    QVERIFY(program->screens.get<ItemsScreen>().dataset().locate(u"marka"_qs, u"Уголок 50х50х5"_qs));
                    click(items, u"second"_qs);
                };
                click(dialog, u"itemPick"_qs);
                type(dialog, u"quantity"_qs, u"100"_qs);
                click(dialog, u"save"_qs);
            };
            click(lines, u"add"_qs);
            Dataset& rows = program->screens.get<TransferLinesScreen>().dataset();
            QCOMPARE(rows.rowCount(), 1);
            // Free on the source warehouse reads 516: the 600 on hand less 84 that is not free.
            QCOMPARE(rows.decimal(u"free"_qs), Decimal(516));
        };
        doubleClickRow(moves, list, u"id"_qs, move);
        QVERIFY(list.locate(u"id"_qs, move));
        // Queues the yes for the confirmation that posting asks.
        program->person.answers = {true};
        click(moves, u"post"_qs);
        // Each action's report is collected here and compared as a whole after the count.
        said << program->person.lastText();
        QVERIFY(list.locate(u"id"_qs, move));
        QCOMPARE(list.text(u"state_caption"_qs), u"Проведено"_qs);
    };
    menu(u"Перемещения"_qs);
    // Moving 100 leaves 500 in warehouse 4 and puts 100 in warehouse 8.
    QCOMPARE(text(u"select string_agg(id_stock || ': ' || count, ', ' order by id_stock) from stk_stocks.stock "
                  "where id_ii = 3"_qs),
             u"4: 500, 8: 100"_qs);

    program->person.screens[u"StockCounts"_qs] = [&](QDialog& counts) {
        program->person.screens[u"StockCount"_qs] = [&](QDialog& header) {
            choose(header, u"warehouse"_qs, u"Склад сырья №2"_qs);
            click(header, u"save"_qs);
        };
        click(counts, u"add"_qs);
        Dataset& list = program->screens.get<StockCountsScreen>().dataset();
        count = program->db.scalar(u"select max(id) from stk_stocks.stock_count"_qs).toLongLong();
        program->person.screens[u"StockCountLines"_qs] = [&](QDialog& lines) {
            // Fill makes one count line from the warehouse's stock, the 100 of angle, and reports
            // it.
            click(lines, u"fill"_qs);
            said << program->person.lastText();
            auto& counted = child<QLineEdit>(lines, u"counted"_qs);
            // Selecting first makes the typed 98 replace the filled 100 instead of adding to it.
            // Return commits it, and the query below shows it is stored at once.
            counted.selectAll();
            QTest::keyClicks(&counted, u"98"_qs);
            QTest::keyClick(&counted, Qt::Key_Return);
            QCOMPARE(text(u"select counted from stk_stocks.stock_count_line where id_stock_count = %1"_qs.arg(count)),
                     u"98"_qs);
            program->person.answers = {true};
            click(lines, u"post"_qs);
            said << program->person.lastText();
            // Posting leaves the lines open, so printing can follow from the same screen.
            QVERIFY(lines.isVisible());
            // The count list printed, with its difference on the collation sheet.
            QTemporaryDir dir;
            // The scripted person answers the file question with this path; the temporary
            // directory and the file go when dir leaves scope.
            program->person.files = {dir.filePath(u"count.pdf"_qs)};
            click(lines, u"print"_qs);
            QCOMPARE(program->person.printedTexts.size(), size_t(1));
            const QString printed = program->person.printedTexts.front().simplified();
            for (const QString& expected :
                 {u"ИНВЕНТАРИЗАЦИОННАЯ ОПИСЬ"_qs, u"Склад сырья №2"_qs, u"Уголок 50х50х5"_qs,
                  u"СЛИЧИТЕЛЬНАЯ ВЕДОМОСТЬ"_qs, u"420,00"_qs, u"Материально ответственное лицо"_qs})
                QVERIFY2(printed.contains(expected), qPrintable(expected));
        };
        doubleClickRow(counts, list, u"id"_qs, count);
        QVERIFY(list.locate(u"id"_qs, count));
        // Differing is 1, matching the one line whose count differs.
        QCOMPARE(list.text(u"differing"_qs), u"1"_qs);
    };
    menu(u"Инвентаризации"_qs);
    QCOMPARE(
        said,
        (QStringList{
            u"Перемещение № %1 проведено: строк 1, со склада «Склад сырья» на склад «Склад сырья №2»."_qs.arg(move),
            u"Инвентаризация № %1 заполнена: строк 1 по остаткам склада «Склад сырья №2»."_qs.arg(count),
            u"Инвентаризация № %1 проведена: расхождений 1 на сумму -420,00 р."_qs.arg(count)}));
    // After posting, warehouse 8 holds the 98 found; the 2 missing are written off.
    QCOMPARE(text(u"select count from stk_stocks.stock where id_stock = 8 and id_ii = 3"_qs), u"98"_qs);
}

// Row 3 needs 100 of tube: 60 lie free in the raw-material warehouse, 40 in a
// second one.  Taking it into work is refused with where to move the rest and
// an offer to prepare the move; yes opens the moves on the draft made, which
// is posted, and the row is taken.
void TestWarehouseScreens::aSplitNeedIsMadeWholeByOneMove()
{
    // Splits item 2 into 60 on warehouse 4 and 40 on the new warehouse 8, so neither alone covers
    // the 100 that row 3 needs.
    program->db.exec(u"insert into cmn_department.department (id, s_caption, type) values (8, 'Склад сырья №2', 2); "
                     "update stk_stocks.stock set count = 60 where id_stock = 4 and id_ii = 2; "
                     "insert into stk_stocks.stock (id_stock, id_ii, count, price) values (8, 2, 40, 120)"_qs);
    program->person.screens[u"TForm55"_qs] = [&](QDialog& screen) {
        doubleClickRow(screen, program->screens.get<ProductionOrdersScreen>().dataset(), u"id"_qs, 3);
    };
    // This yes answers the offer to prepare the move. The moves handler queues its own yes,
    // because the first one is used up by then.
    program->person.answers = {true};
    program->person.screens[u"Transfers"_qs] = [&](QDialog& moves) {
        Dataset& list = program->screens.get<TransfersScreen>().dataset();
        // The draft runs from the warehouse holding the 40 to the one holding the 60, with one
        // line.
        QCOMPARE(list.text(u"from_caption"_qs) + u" → "_qs + list.text(u"to_caption"_qs) + u": "_qs
                     + list.text(u"lines"_qs),
                 u"Склад сырья №2 → Склад сырья: 1"_qs);
        program->person.answers = {true};
        click(moves, u"post"_qs);
    };
    program->menu(u"Производство"_qs, u"Заявки"_qs);
    // The first message is the refusal, which ends with the offer to prepare the move.
    QVERIFY2(
        program->person.messages.front().text.contains(
            u"Переместите недостающее на склад «Склад сырья» («Склады → Перемещения»).\n\nПодготовить перемещение?"_qs),
        qPrintable(program->person.messages.front().text));
    QCOMPARE(text(u"select string_agg(id_stock || ': ' || count, ', ' order by id_stock) from stk_stocks.stock "
                  "where id_ii = 2"_qs),
             u"4: 100, 8: 0"_qs);
    // Without the moves handler, the second pass can't post another move; it has to take the row
    // from the 100 now gathered in one place.
    program->person.screens.erase(u"Transfers"_qs);
    program->menu(u"Производство"_qs, u"Заявки"_qs);
    QCOMPARE(text(u"select state from mnf_app.app_spec where id = 3"_qs), u"1"_qs);
    // Taking the row into work reserves all 100 on warehouse 4.
    QCOMPARE(text(u"select reserve from stk_stocks.stock where id_stock = 4 and id_ii = 2"_qs), u"100"_qs);
}

// A row the warehouse has emptied is hidden until asked for, so that its
// history can still be reached.
void TestWarehouseScreens::emptiedStockRowsCanBeShown()
{
    // Leaves every stock row of item 3 with nothing on hand and nothing reserved.
    program->db.exec(u"update stk_stocks.stock set count = 0, reserve = 0 where id_ii = 3"_qs);
    program->person.screens[u"TForm36"_qs] = [&](QDialog& stock) {
        Dataset& rows = program->screens.get<RawStockScreen>().dataset();
        // The empty row is hidden by default, and only the zeros box brings it back; unchecking
        // hides it again, to exactly the count before.
        QVERIFY(!rows.locate(u"id_ii"_qs, 3));
        const int held = rows.rowCount();
        child<QCheckBox>(stock, u"zeros"_qs).setChecked(true);
        QCOMPARE(rows.rowCount(), held + 1);
        QVERIFY(rows.locate(u"id_ii"_qs, 3));
        child<QCheckBox>(stock, u"zeros"_qs).setChecked(false);
        QCOMPARE(rows.rowCount(), held);
    };
    menu(u"Склад сырья и заготовок"_qs);
    QVERIFY2(program->person.messages.empty(), qPrintable(program->person.lastText()));
}

// What a storekeeper types, key by key, is stored as typed or refused with
// the field's message; nothing is cut or changed without a word.
void TestWarehouseScreens::typedValuesAreKeptOrRefused_data()
{
    // A date column value also appears in the rows below and refers to the receipt header.
    QTest::addColumn<QString>("field");   // quantity, price (of a receipt line) or document (of a receipt)
    QTest::addColumn<QString>("typed");
    // An outcome with a space, or one starting with «, is read as a refusal message; anything else
    // is the value expected in the database.
    QTest::addColumn<QString>("outcome");   // the value stored, or the message read
    QTest::newRow("a quantity of -1") << "quantity"
                                      << "-1"
                                      << "«Количество»: число не может быть отрицательным.";
    QTest::newRow("a quantity of 1e20") << "quantity"
                                        << "1e20"
                                        << "«Количество»: введите число цифрами, с одной запятой, например 12,5.";
    QTest::newRow("five decimals") << "quantity"
                                   << "12,34567"
                                   << "«Количество»: не больше 4 знаков после запятой.";
    QTest::newRow("two separators") << "quantity"
                                    << "1,2,3"
                                    << "«Количество»: введите число цифрами, с одной запятой, например 12,5.";
    // Compared with the program's own message constant, so the expected text is whatever that
    // constant holds.
    QTest::newRow("too large") << "quantity"
                               << "2000000000" << QString::fromUtf8(QuantityOutOfBounds);
    // A point is taken as well as a comma; 1.5 is stored as typed.
    QTest::newRow("a quantity with a point") << "quantity"
                                             << "1.5"
                                             << "1.5";
    QTest::newRow("a price of 1e20") << "price"
                                     << "1e20"
                                     << "«Цена»: введите число цифрами, с одной запятой, например 12,5.";
    QTest::newRow("a price with a comma") << "price"
                                          << "10,25"
                                          << "10.25";
    QTest::newRow("a document with letters") << "document"
                                             << "ТН-601"
                                             << "ТН-601";
    // Three hundred letters against a limit of 254; the message counts what was typed.
    QTest::newRow("a document too long") << "document" << QString(300, u'Д')
                                         << "«Сопроводит. док-т»: не больше 254 знаков (введено 300).";
    // Digits typed into the day section fill day, month and year in turn, so 31022026 is read as
    // 31.02.2026.
    QTest::newRow("a day the month lacks") << "date"
                                           << "31022026"
                                           << "Даты 31.02.2026 не существует: проверьте число и месяц.";
    // Typed in the day section, 13123102 reads as 13.12.3102, beyond the latest date allowed; %1
    // is filled in by the test.
    QTest::newRow("a year in the wrong place") << "date"
                                               << "13123102"
                                               << "Дата должна быть от 01.01.2000 до %1!";
    QTest::newRow("a real day") << "date"
                                << "28022026"
                                << "2026-02-28";
}

void TestWarehouseScreens::typedValuesAreKeptOrRefused()
{
    QFETCH(QString, field);
    QFETCH(QString, typed);
    QFETCH(QString, outcome);
    // The latest date allowed is a year from today, written as dd.MM.yyyy to match the message.
    if (outcome.contains(u"%1"_qs))
        outcome = outcome.arg(QDate::currentDate().addYears(1).toString(u"dd.MM.yyyy"_qs));
    // For example, "10.25" has no space and no «, so it is a stored value; "Даты 31.02.2026 …"
    // contains spaces, so it is a refusal.
    const bool refused = outcome.contains(u' ') || outcome.startsWith(u'«');
    const bool ofHeader = field == u"document"_qs || field == u"date"_qs;
    // The largest id before the test, or 0 on an empty table, so that "id > newest" later finds
    // only rows this test saved.
    const QString newest = text(ofHeader ? u"select coalesce(max(id), 0) from stk_stocks.stock_in"_qs
                                         : u"select coalesce(max(id), 0) from stk_stocks.spec_in"_qs);
    program->person.screens[u"TForm36"_qs] = [&](QDialog& stock) {
        program->person.screens[u"TForm37"_qs] = [&](QDialog& receipts) {
            program->person.screens[u"TForm39"_qs] = [&](QDialog& header) {
                choose(header, u"supplier"_qs, u"АО \"Уралпрофиль\""_qs);
                choose(header, u"warehouse"_qs, u"Склад сырья"_qs);
                // Keys are typed one by one, so any input filtering or length limit on the field
                // applies as it would for a person.
                if (field == u"document"_qs)
                    typeKeys(&child<QLineEdit>(header, u"document"_qs), typed);
                if (field == u"date"_qs) {
                    auto& day = child<QDateEdit>(header, u"date"_qs);
                    day.setFocus();
                    day.setSelectedSection(QDateTimeEdit::DaySection);
                    QTest::keyClicks(&day, typed);
                    // The date field marks a wrong date while it is typed, before the value is
                    // taken.
                    QCOMPARE(day.property("wrong").toBool(), refused);
                    day.interpretText();   // as leaving the field does
                }
                click(header, u"save"_qs);
            };
            click(receipts, u"add"_qs);
            // Header cases end after the add; no line is entered.
            if (ofHeader)
                return;
            program->person.screens[u"TForm38"_qs] = [&](QDialog& lines) {
                program->person.screens[u"TForm40"_qs] = [&](QDialog& dialog) {
                    pickItem(dialog, u"Уголок 50х50х5"_qs);
                    // The field under test gets the typed keys; the other field gets 1, so only
                    // the tested value can cause a refusal.
                    typeKeys(&child<QLineEdit>(dialog, u"quantity"_qs), field == u"quantity"_qs ? typed : u"1"_qs);
                    typeKeys(&child<QLineEdit>(dialog, u"price"_qs), field == u"price"_qs ? typed : u"1"_qs);
                    // What cannot be taken is marked at once, as it was typed.
                    QCOMPARE(child<QLineEdit>(dialog, field).text(), typed);
                    // A field is expected to be marked while typed only if its message starts with
                    // «. Any other refusal has to leave the field unmarked and come at save.
                    QCOMPARE(child<QLineEdit>(dialog, field).property("wrong").toBool(),
                             refused && outcome.startsWith(u'«'));
                    click(dialog, u"save"_qs);
                };
                click(lines, u"add"_qs);
            };
            // The receipt just added is the current one.
            const long long added = text(u"select max(id) from stk_stocks.stock_in"_qs).toLongLong();
            QCOMPARE(program->screens.get<RawReceiptsScreen>().dataset().integer(u"id"_qs), added);
            doubleClickRow(receipts, program->screens.get<RawReceiptsScreen>().dataset(), u"id"_qs, added);
        };
        click(stock, u"receipts"_qs);
    };
    menu(u"Склад сырья и заготовок"_qs);
    // Reads the date or document of any new receipt, or the quantity or price of any new line,
    // cast to text; a refused case expects nothing.
    const QString stored = ofHeader ? text(u"select %1::text from stk_stocks.stock_in where id > %2"_qs.arg(
                               field == u"date"_qs ? u"date_in"_qs : u"id_accomp_doc"_qs, newest))
                                    : text(u"select %1::text from stk_stocks.spec_in where id > %2"_qs.arg(
                                        field == u"quantity"_qs ? u"cnt_gds"_qs : u"price"_qs, newest));
    if (refused) {
        QCOMPARE(program->person.lastText(), outcome);
        QVERIFY(stored.isEmpty());
        // A refusal must leave no new row at all, not even one with a changed value.
        QCOMPARE(text(u"select count(*) from %1 where id > %2"_qs.arg(
                     ofHeader ? u"stk_stocks.stock_in"_qs : u"stk_stocks.spec_in"_qs, newest)),
                 u"0"_qs);
    } else {
        QVERIFY2(program->person.messages.empty(), qPrintable(program->person.lastText()));
        // When a side parses as a Decimal, it is compared in Decimal's own text, so different
        // forms of the same number match. Document and date values are compared as they are.
        QCOMPARE(Decimal::parse(stored).has_value() ? Decimal::parse(stored)->toString() : stored,
                 Decimal::parse(outcome).has_value() ? Decimal::parse(outcome)->toString() : outcome);
    }
}

// The storekeeper's list keeps a line not yet issued however old it is, and
// an issued one for a month.
void TestWarehouseScreens::issueLinesAreThoseToIssueAndTheLastMonths()
{
    TestDatabase& db = program->db;
    Dataset& lines = program->screens.get<RequirementScreen>().dataset();
    const int toIssue = db.scalar(u"select count(*) from stk_stocks.spec_out where not accept"_qs).toInt();
    // Needs between one and four unissued lines, so that the fall from five rows after 31 days is
    // seen.
    QVERIFY(toIssue > 0 && toIssue < 5);
    // At 29 days old, every line is still within the month, so all five are listed.
    db.execAsOwner(u"update stk_stocks.spec_out set d_datetime = current_date - 29"_qs);
    lines.open();
    QCOMPARE(lines.rowCount(), 5);
    // At 31 days old, issued lines fall out, and reopening must show only the unissued ones.
    db.execAsOwner(u"update stk_stocks.spec_out set d_datetime = current_date - 31"_qs);
    lines.reopen();
    QCOMPARE(lines.rowCount(), toIssue);
    for (int row = 0; row < toIssue; ++row)
        QCOMPARE(lines.text(row, lines.columnIndex(u"accept"_qs)), u"0"_qs);   // not issued
}

QTEST_MAIN(TestWarehouseScreens)
#include "tst_warehousescreens.moc"
