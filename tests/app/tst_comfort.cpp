// What every screen owes an office user: it fits a 1024×768 desktop, a screen
// with a grid can be resized, an editor opens on its first field with
// "Записать" as the default button, and Qt's own texts read in Russian.

#include "DbGrid.h"
#include "DemoProgram.h"
#include "EditorScreen.h"
#include "Interaction.h"
#include "ProductionOrdersScreen.h"
#include "RequirementScreen.h"
#include "ScreenMemory.h"
#include "SearchField.h"
#include "Translations.h"
#include "Widgets.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QHeaderView>
#include <QMessageBox>
#include <QMouseEvent>
#include <QPrintPreviewDialog>
#include <QPrinter>
#include <QPushButton>
#include <QScopeGuard>
#include <QSettings>
#include <QTemporaryDir>
#include <QTest>
#include <QToolBar>

#include <memory>

// init makes a new DemoProgram before each test and cleanup destroys it after, so every test
// starts from a fresh program.
class TestComfort : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup();

    void everyScreenFitsTheDesktop();
    void editorsOpenOnTheirFirstField_data();
    void editorsOpenOnTheirFirstField();
    void qtSpeaksRussian();
    void screensRememberSizeAndColumnWidths();
    void enterNeverCreates_data();
    void enterNeverCreates();
    void keyboardReachesAnOperationsPrice();
    void aStorekeepersDayNeedsNoMouse();
    void previewShowsPrintOnANarrowScreen();

private:
    std::unique_ptr<DemoProgram> program;
};

void TestComfort::init()
{
    program = std::make_unique<DemoProgram>();
}

void TestComfort::cleanup()
{
    program.reset();
}

void TestComfort::everyScreenFitsTheDesktop()
{
    // The main window is added to the registered screens so it is held to the same bounds.
    std::vector<QDialog*> screens = program->screens.all();
    screens.push_back(&program->main);
    for (QDialog* screen : screens) {
        const QString name = screen->objectName();
        // Both the current and the minimum size must fit 1024×768; a minimum above it could not be
        // shrunk to fit.
        QVERIFY2(screen->width() <= 1024 && screen->height() <= 768, qPrintable(name));
        QVERIFY2(screen->minimumWidth() <= 1024 && screen->minimumHeight() <= 768, qPrintable(name));
        // Only a screen with an item view must be resizable, checked as a maximum width above its
        // minimum width.
        if (screen->findChild<QAbstractItemView*>())
            QVERIFY2(screen->maximumWidth() > screen->minimumWidth(), qPrintable(name + u" cannot be resized"_qs));
    }
}

void TestComfort::editorsOpenOnTheirFirstField_data()
{
    // Each row names an editor by object name and the widget that must hold the focus when it
    // opens.
    QTest::addColumn<QString>("editor");
    QTest::addColumn<QString>("first");
    QTest::newRow("department") << "TForm31"
                                << "name";
    QTest::newRow("position") << "TForm27"
                              << "name";
    QTest::newRow("kind") << "TForm29"
                          << "name";
    QTest::newRow("counterparty") << "TForm14"
                                  << "caption";
    QTest::newRow("role") << "TForm58"
                          << "caption";
    QTest::newRow("worker") << "TForm2"
                            << "surname";
    QTest::newRow("item") << "TForm7"
                          << "name";
    QTest::newRow("operation type") << "TForm9"
                                    << "name";
    QTest::newRow("order header") << "TForm43"
                                  << "counterpartyPick";
    QTest::newRow("order row") << "TForm44"
                               << "itemPick";
    QTest::newRow("receipt header") << "TForm39"
                                    << "supplier";
    QTest::newRow("receipt line") << "TForm40"
                                  << "itemPick";
    QTest::newRow("finished-goods receipt") << "TForm54"
                                            << "date";
    QTest::newRow("purchase request") << "TForm61"
                                      << "supplierPick";
}

void TestComfort::editorsOpenOnTheirFirstField()
{
    QFETCH(QString, editor);
    QFETCH(QString, first);
    EditorScreen* screen = nullptr;
    // Found by object name; qobject_cast yields null for a screen that is not an EditorScreen, and
    // the QVERIFY then fails.
    for (QDialog* s : program->screens.all())
        if (s->objectName() == editor)
            screen = qobject_cast<EditorScreen*>(s);
    QVERIFY(screen);
    QString focused;
    bool saveIsDefault = false;
    // The hook runs while the editor is shown, the only time focus and the default button can be
    // read.
    program->person.screens[editor] = [&](QDialog& shown) {
        QWidget* focus = shown.focusWidget();
        focused = focus ? focus->objectName() : QString();
        saveIsDefault = child<QPushButton>(shown, u"save"_qs).isDefault();
    };
    // The same order the list screens use: prepare, show modally, then close the lookups.
    screen->prepareAdd();
    program->person.showModal(*screen);
    screen->closeLookups();
    QCOMPARE(focused, first);
    QVERIFY(saveIsDefault);
}

void TestComfort::qtSpeaksRussian()
{
    QVERIFY(installRussianTranslations(*qApp));
    QMessageBox box(QMessageBox::Question, u"Удаление"_qs, u"Удалить строку?"_qs, QMessageBox::Yes | QMessageBox::No);
    // The '&' shortcut marker is removed, so only the translated word is compared.
    QCOMPARE(box.button(QMessageBox::Yes)->text().remove(u'&'), u"Да"_qs);
    QCOMPARE(box.button(QMessageBox::No)->text().remove(u'&'), u"Нет"_qs);
}

void TestComfort::screensRememberSizeAndColumnWidths()
{
    QTemporaryDir settings;
    // Settings go to a temporary directory so the saved sizes neither read nor overwrite the real
    // ones.
    QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, settings.path());
    screen_memory::enable(true);
    // The guard turns screen memory off again even when a later QCOMPARE returns early.
    const auto scope = qScopeGuard([] { screen_memory::enable(false); });

    program->person.screens[u"TForm41"_qs] = [&](QDialog& orders) {
        orders.resize(700, 420);
        auto& grid = child<DbGrid>(orders, u"grid"_qs);
        QWidget* titles = grid.horizontalHeader()->viewport();
        // A press and a release on the header frame the resize, so it arrives as a person's drag
        // would.
        QMouseEvent press(QEvent::MouseButtonPress, QPointF(5, 5), QPointF(5, 5), Qt::LeftButton, Qt::LeftButton, {});
        QCoreApplication::sendEvent(titles, &press);
        grid.horizontalHeader()->resizeSection(1, 333);   // the person drags the edge of "Исполнитель"
        QMouseEvent release(QEvent::MouseButtonRelease, QPointF(5, 5), QPointF(5, 5), Qt::LeftButton, {}, {});
        QCoreApplication::sendEvent(titles, &release);
    };
    program->menu(u"Маркетинг"_qs, u"Заявки"_qs);

    // The next run.
    program = std::make_unique<DemoProgram>();
    QSize size;
    int width = 0;
    program->person.screens[u"TForm41"_qs] = [&](QDialog& orders) {
        size = orders.size();
        width = child<DbGrid>(orders, u"grid"_qs).columnWidth(1);
    };
    program->menu(u"Маркетинг"_qs, u"Заявки"_qs);
    // Both the window size and the dragged column width come back from the settings.
    QCOMPARE(size, QSize(700, 420));
    QCOMPARE(width, 333);
}

void TestComfort::enterNeverCreates_data()
{
    QTest::addColumn<QString>("menu");
    QTest::addColumn<QString>("entry");
    QTest::addColumn<QString>("screen");
    QTest::addColumn<QString>("rows");       // counts what creating would add
    QTest::addColumn<QString>("onEnter");    // the screen Enter opens, or none
    // Each row gives the menu path, the list's object name, a count query, and which screen Enter
    // and Ins must open.
    QTest::addColumn<QString>("onInsert");   // the screen Ins opens, or none (it creates at once)
    QTest::newRow("departments") << "Справочники"
                                 << "Подразделения"
                                 << "TForm30"
                                 << "select count(*) from cmn_department.department"
                                 << "TForm31"
                                 << "TForm31";
    QTest::newRow("positions") << "Справочники"
                               << "Должности"
                               << "TForm26"
                               << "select count(*) from hrms_staffpos.staffpos"
                               << "TForm27"
                               << "TForm27";
    QTest::newRow("processes") << "Справочники"
                               << "Техпроцессы"
                               << "TForm4"
                               << "select count(*) from mnf_proc_tech.proc_tech"
                               << "TForm33"
                               << "TForm33";
    QTest::newRow("production orders") << "Производство"
                                       << "Заявки"
                                       << "TForm55"
                                       << "select count(*) from mnf_app.app_doc"
                                       << ""
                                       << "";
}

void TestComfort::enterNeverCreates()
{
    QFETCH(QString, menu);
    QFETCH(QString, entry);
    QFETCH(QString, screen);
    QFETCH(QString, rows);
    QFETCH(QString, onEnter);
    QFETCH(QString, onInsert);
    // Set before the list opens, since the orders row needs it when Ins creates an order.
    program->dm.session.person = 9;   // an order to stock needs the account's person
    const int before = program->db.scalar(rows).toInt();
    std::vector<QString> afterEnter, afterInsert;
    program->person.screens[screen] = [&](QDialog& list) {
        // Cleared before each key so only the screens that key opened are recorded.
        program->person.shown.clear();
        QTest::keyClick(&list, Qt::Key_Return);
        afterEnter = program->person.shown;
        // Checked right after Enter, before Ins, which may open another screen.
        QVERIFY(list.isVisible());   // nor does Enter close the list
        program->person.shown.clear();
        QTest::keyClick(&list, Qt::Key_Insert);
        afterInsert = program->person.shown;
    };
    program->menu(menu, entry);
    QCOMPARE(afterEnter, onEnter.isEmpty() ? std::vector<QString>{} : std::vector<QString>{onEnter});
    QCOMPARE(afterInsert, onInsert.isEmpty() ? std::vector<QString>{} : std::vector<QString>{onInsert});
    QVERIFY2(program->person.messages.empty(), qPrintable(program->person.lastText()));
    // Nothing was written by Enter; Ins created a row only where it creates at once.
    QCOMPARE(program->db.scalar(rows).toInt(), before + (onInsert.isEmpty() ? 1 : 0));
}

// The common task without the mouse: in "ТМЦ" the search finds the bracket,
// Ctrl+Enter opens its processes, Enter the process card, where Tab leaves the
// operations for the buttons; Down and Enter open the second operation, and a
// price typed and Enter save it.
void TestComfort::keyboardReachesAnOperationsPrice()
{
    // Keys reach only the active window, so each screen is activated and waited for before typing.
    const auto active = [](QDialog& screen) {
        screen.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&screen));
    };
    bool tabLeftTheGrid = false;
    program->person.screens[u"TForm3"_qs] = [&](QDialog& items) {
        active(items);
        auto* search = items.findChild<SearchField*>();
        typeKeys(search, u"Кронштейн КР"_qs);
        // Ctrl+Enter on the search opens the found item's processes, the TForm4 hook below.
        QTest::keyClick(search, Qt::Key_Return, Qt::ControlModifier);
    };
    program->person.screens[u"TForm4"_qs] = [&](QDialog& processes) {
        active(processes);
        QTest::keyClick(&child<DbGrid>(processes, u"grid"_qs), Qt::Key_Return);
    };
    program->person.screens[u"TForm33"_qs] = [&](QDialog& card) {
        active(card);
        auto& grid = child<DbGrid>(card, u"grid"_qs);
        // The grid takes the focus for the Tab check, then takes it back for Down and Enter.
        grid.setFocus();
        QTest::keyClick(&grid, Qt::Key_Tab);
        tabLeftTheGrid = QApplication::focusWidget() != &grid;
        grid.setFocus();
        QTest::keyClick(&grid, Qt::Key_Down);
        // Enter reaches the card's default "Изменить", which opens the second operation in
        // TForm10.
        QTest::keyClick(&grid, Qt::Key_Return);
    };
    program->person.screens[u"TForm10"_qs] = [&](QDialog& editor) {
        active(editor);
        auto& price = child<QLineEdit>(editor, u"price"_qs);
        price.setFocus();
        price.selectAll();
        // The price is typed with a comma, as the person would; the query checks the stored 9.4.
        QTest::keyClicks(&price, u"9,4"_qs);
        QTest::keyClick(&price, Qt::Key_Return);
    };
    program->menu(u"Справочники"_qs, u"ТМЦ"_qs);
    // The full chain must have opened in this order, with no other screen between.
    QCOMPARE(program->person.shown, (std::vector<QString>{u"TForm3"_qs, u"TForm4"_qs, u"TForm33"_qs, u"TForm10"_qs}));
    QVERIFY(tabLeftTheGrid);
    QVERIFY2(program->person.messages.empty(), qPrintable(program->person.lastText()));
    QVERIFY(program->db.scalar(u"select price = 9.4 from mnf_operation.operation where id = 2"_qs).toBool());
}

// A preview narrower than its toolbar (1024×768 with a desktop's larger fonts;
// here a narrower window) still shows "Печать".
// Tab from the focused field until the one named has the focus.
static QWidget* tabTo(QDialog& screen, const QString& name)
{
    // At most 20 Tab presses, stopping if nothing has the focus; returns null when the named
    // widget never gets it.
    for (int i = 0; i < 20 && screen.focusWidget() && screen.focusWidget()->objectName() != name; ++i)
        QTest::keyClick(screen.focusWidget(), Qt::Key_Tab);
    return screen.focusWidget() && screen.focusWidget()->objectName() == name ? screen.focusWidget() : nullptr;
}

// A receipt typed in and taken into stock, a row taken into work and its
// material issued, with the keyboard alone: Enter, Ins, Tab, Space, Ctrl+Enter
// and letters, each sent to the widget that has the focus.
void TestComfort::aStorekeepersDayNeedsNoMouse()
{
    auto& person = program->person;
    // Sends each key to the widget holding the focus, failing at once when none does.
    const auto key = [](QDialog& screen, int k, Qt::KeyboardModifiers with = Qt::NoModifier) {
        QWidget* focus = screen.focusWidget();
        QVERIFY2(focus, qPrintable(screen.objectName()));
        QTest::keyClick(focus, Qt::Key(k), with);
    };
    // Each hook registers the next only inside itself, so a nested screen is handled only after
    // its parent is open.
    person.screens[u"TForm36"_qs] = [&](QDialog& stock) {
        person.screens[u"TForm37"_qs] = [&](QDialog& receipts) {
            person.screens[u"TForm39"_qs] = [&](QDialog& header) {
                typeKeys(header.focusWidget(), u"АО"_qs);   // the supplier, by its first letters
                QWidget* warehouse = tabTo(header, u"warehouse"_qs);
                QVERIFY(warehouse);
                typeKeys(warehouse, u"Склад с"_qs);
                key(header, Qt::Key_Return);
            };
            // Ins opens a new receipt header, filled by the TForm39 hook above.
            key(receipts, Qt::Key_Insert);
            person.screens[u"TForm38"_qs] = [&](QDialog& lines) {
                person.screens[u"TForm40"_qs] = [&](QDialog& line) {
                    person.screens[u"TForm3"_qs] = [&](QDialog& items) {
                        typeKeys(items.focusWidget(), u"Уголок 50"_qs);
                        key(items, Qt::Key_Return);
                    };
                    // Space presses the focused "…" button, which opens the item list handled by
                    // TForm3.
                    key(line, Qt::Key_Space);   // the item's "…"
                    QTest::keyClicks(tabTo(line, u"quantity"_qs), u"400"_qs);
                    QTest::keyClicks(tabTo(line, u"price"_qs), u"235,5"_qs);
                    key(line, Qt::Key_Return);
                };
                key(lines, Qt::Key_Insert);
                // Ctrl+Enter takes the receipt into stock, then Escape leaves the lines for the
                // receipts list.
                key(lines, Qt::Key_Return, Qt::ControlModifier);   // into stock
                key(lines, Qt::Key_Escape);
            };
            // Ctrl+Enter on the new receipt opens its lines, whose hook was registered just above.
            key(receipts, Qt::Key_Return, Qt::ControlModifier);   // the new receipt's lines
            key(receipts, Qt::Key_Escape);
        };
        key(stock, Qt::Key_Return);   // "Приход"
    };
    program->menu(u"Склады"_qs, u"Склад сырья и заготовок"_qs);
    // Stock and price are read as one "count@price" text, so a single comparison checks both.
    QCOMPARE(program->db.scalar(u"select count || '@' || price from stk_stocks.stock where id_ii = 3"_qs).toString(),
             u"1000@220.2"_qs);
    QCOMPARE(person.lastText(), u"Оприходовано на склад: «Уголок 50х50х5» 400 м."_qs);

    // Row 3 into work, and its material issued from the raw stock.
    person.answers = {true};
    person.screens[u"TForm55"_qs] = [&](QDialog& orders) {
        // The row is made current through the dataset, so Ctrl+Enter acts on order 3.
        QVERIFY(program->screens.get<ProductionOrdersScreen>().dataset().locate(u"id"_qs, 3));
        key(orders, Qt::Key_Return, Qt::ControlModifier);
    };
    program->menu(u"Производство"_qs, u"Заявки"_qs);
    QVERIFY2(person.lastText().startsWith(u"Позиция № 3 принята в работу"_qs), qPrintable(person.lastText()));
    person.screens[u"TForm36"_qs] = [&](QDialog& stock) {
        person.screens[u"TForm47"_qs] = [&](QDialog& requirement) {
            // The material's and the paint's warehouse (Ctrl+Enter, then Enter on
            // the first listed), then "Отгрузить" (Enter) on the material's line.
            Dataset& lines = program->screens.get<RequirementScreen>().dataset();
            person.screens[u"TForm57"_qs] = [&](QDialog& warehouses) { key(warehouses, Qt::Key_Return); };
            // Every line of order row 3 is made current in turn and given Ctrl+Enter; each opens
            // TForm57, where Enter takes the first warehouse listed.
            for (int row = 0; row < lines.rowCount(); ++row) {
                lines.setCurrentRow(row);
                if (lines.integer(u"id_app_spec"_qs) == 3)
                    key(requirement, Qt::Key_Return, Qt::ControlModifier);
            }
            // Back on a line of row 3, Enter triggers "Отгрузить" to issue the material.
            QVERIFY(lines.locate(u"id_app_spec"_qs, 3));
            key(requirement, Qt::Key_Return);
        };
        // The issue list is reached by tabbing to its button and pressing Space, not by a click.
        QWidget* issues = tabTo(stock, u"requirement"_qs);
        QVERIFY(issues);
        QTest::keyClick(issues, Qt::Key_Space);
    };
    program->menu(u"Склады"_qs, u"Склад сырья и заготовок"_qs);
    QVERIFY2(person.lastText().startsWith(u"Выдано со склада «Склад сырья»"_qs), qPrintable(person.lastText()));
    // After the issue, row 3's state must read 2.
    QCOMPARE(program->db.scalar(u"select state from mnf_app.app_spec where id = 3"_qs).toInt(), 2);
}

void TestComfort::previewShowsPrintOnANarrowScreen()
{
    QVERIFY(installRussianTranslations(*qApp));
    QPrinter printer;
    QPrintPreviewDialog preview(&printer);
    // Print is moved first, then the window is narrowed to 640 so the toolbar cannot show every
    // action.
    putPrintFirst(preview);
    preview.resize(640, 600);
    preview.show();
    QVERIFY(QTest::qWaitForWindowExposed(&preview));
    auto* bar = preview.findChild<QToolBar*>();
    QAction* print = nullptr;
    for (QAction* action : bar->actions())
        if (action->text() == u"Печать"_qs)
            print = action;
    QVERIFY(print);
    QWidget* button = bar->widgetForAction(print);
    // The button must be visible and lie wholly inside the toolbar, not pushed into its overflow.
    QVERIFY(button && button->isVisible() && bar->rect().contains(button->geometry()));
}

QTEST_MAIN(TestComfort)
#include "tst_comfort.moc"
