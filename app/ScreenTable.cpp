// The program's table of screens and main-menu commands.  A new screen is one
// entry here (and its include); the menu, the screens' making, the screenshots
// and the README's table of screens follow from it.

#include "Screens.h"

#include "ChangeLogScreen.h"
#include "CounterpartiesScreen.h"
#include "CounterpartyEditor.h"
#include "CurrentProductionScreen.h"
#include "CustomerOrdersScreen.h"
#include "DataModule.h"
#include "Dataset.h"
#include "DepartmentEditor.h"
#include "DepartmentsScreen.h"
#include "FinishedGoodsReceiptScreen.h"
#include "FinishedGoodsReceiptsScreen.h"
#include "FinishedGoodsStockScreen.h"
#include "Interaction.h"
#include "IssuingWarehouseDialog.h"
#include "ItemEditor.h"
#include "ItemPicker.h"
#include "ItemsScreen.h"
#include "MainWindow.h"
#include "NewFinishedGoodsReceiptEditor.h"
#include "NewOrderRowEditor.h"
#include "NewReceiptLineEditor.h"
#include "NomenclatureKindEditor.h"
#include "NomenclatureKindsScreen.h"
#include "OperationEditor.h"
#include "OperationTypeEditor.h"
#include "OperationTypesScreen.h"
#include "OrderHeaderEditor.h"
#include "OrderRowsScreen.h"
#include "OrganizationEditor.h"
#include "Overview.h"
#include "PositionEditor.h"
#include "PositionsScreen.h"
#include "ProcessCard.h"
#include "ProcessesScreen.h"
#include "ProductReserveScreen.h"
#include "ProductionJournal.h"
#include "ProductionOrdersScreen.h"
#include "PurchaseRequestEditor.h"
#include "PurchaseRequestsScreen.h"
#include "PurchaseRequirementScreen.h"
#include "RawReceiptHeaderEditor.h"
#include "RawReceiptLinesScreen.h"
#include "RawReceiptsScreen.h"
#include "RawStockScreen.h"
#include "Reports.h"
#include "ReportsScreen.h"
#include "RequirementScreen.h"
#include "RoleAdministrationScreen.h"
#include "RoleEditor.h"
#include "RolesScreen.h"
#include "StockCountEditor.h"
#include "StockCountScreen.h"
#include "StockCountsScreen.h"
#include "StockDocuments.h"
#include "TimeSheetScreen.h"
#include "TransferEditor.h"
#include "TransferLineEditor.h"
#include "TransferLinesScreen.h"
#include "TransfersScreen.h"
#include "WorkRecordEditor.h"
#include "WorkerEditor.h"
#include "WorkerRecords.h"
#include "WorkersScreen.h"

#include <QTextDocument>

namespace {

// The top-level captions. MainWindow::addMenus groups entries into one menu by this exact string,
// and topCommand and command find menus by it with "&" removed. A caption spelled differently in
// two entries therefore makes two menus.
const QString Reference = u"Справочники"_qs;
const QString Supply = u"Снабжение"_qs;
const QString Warehouses = u"Склады"_qs;
const QString Production = u"Производство"_qs;
const QString Marketing = u"Маркетинг"_qs;
const QString Reports = u"Отчеты"_qs;
// Every entry under this menu is for administrators only, so applyAccountRules greys the whole
// menu for any other login.
const QString Base = u"База"_qs;

// What the menu does with a list: browsing, over its rows read while shown.
template <class T>
void browse(T& list, Shell&)
{
    // prepareBrowse runs before showList because the list reads its rows only while it is shown.
    list.prepareBrowse();
    list.showList();
}

// A row only the warehouses together can serve: its moves prepared, and the
// moves' list opened on the first.
MoveOffer movesOffered(Screens& screens)
{
    // The callback captures screens by reference, so the Screens object must outlive every screen
    // the callback is given to.
    return [&screens](long long row) {
        // perform gets no parent widget here, because the callback is handed to a screen rather
        // than to the main window.
        screens.interaction().perform(nullptr, [&] {
            const long long move = draftMovesFor(screens.dm(), row);
            // draftMovesFor returning 0 means no move was drafted, and then no moves list is
            // opened.
            if (move != 0)
                screens.get<TransfersScreen>().open(move);
        });
    };
}

// The journal's "Наряд": the piecework order of the day and shift shown,
// numbered by them; its "Заявки": the production orders, where works can be
// cleared.
void connectJournal(ProductionJournal& journal, Screens& screens)
{
    // Both callbacks capture the journal and screens by reference. They read the journal's date
    // and currentShift when pressed, not when wired.
    journal.printOrder = [&journal, &screens] {
        DataModule& dm = screens.dm();
        // The dataset's parameters are set before open, so the query runs for the day and shift
        // now shown.
        Dataset records(dm.connection, u"piecework_order"_qs, report_sql::pieceworkOrder());
        records.setParam(u"data"_qs, journal.date());
        records.setParam(u"shift"_qs, journal.currentShift);
        records.open();
        // The order number is the day as yyyyMMdd, a slash, and the shift. Shift 2 of a day gives
        // "<yyyyMMdd>/2".
        const QString number = u"%1/%2"_qs.arg(journal.date().toString(u"yyyyMMdd"_qs)).arg(journal.currentShift);
        QTextDocument document;
        // The header gets the organisation's name read from the database at print time, so a
        // renamed firm prints its new name.
        pieceworkDocument(document, records, {organizationName(dm.connection), {}, number}, journal.date(),
                          journal.currentShift);
        screens.interaction().print(&journal, document, u"Наряд на сдельную работу"_qs, true);
    };
    // The journal opens the production orders with true, while the menu's own "Заявки" entry under
    // Production passes false. The second argument carries whether the journal's record commands
    // are enabled now.
    journal.openOrders = [&journal, &screens] {
        screens.get<ProductionOrdersScreen>().open(true, journal.recordCommandsEnabled());
    };
}

// The order of this list is the order of the menu bar. addMenus creates a menu at the first entry
// that names it, adds items in list order, and gives accelerator letters first come, first served.
// Entries with no menu get no command; they still describe the screens reached from inside other
// screens.
std::vector<ScreenEntry> entries()
{
    // Builds the reachedBy text for editors opened from a list. byList(u"Персонал"_qs) gives
    // "Персонал: «Добавить», «Изменить»".
    const auto byList = [](const QString& list) { return u"%1: «Добавить», «Изменить»"_qs.arg(list); };
    // Access follows MainWindow::allowed. ReferenceBooks entries are greyed when the rules set
    // noReference. Storekeepers entries are greyed when journalView or journalLocked is set.
    // Administrators entries are enabled only for an administrator. Everyone is always enabled.
    // Within a menu, an entry with separatorBefore gets a separator just above its item. The
    // entries at the end are written out directly with only an open function. "Выход" has no item,
    // so addMenus places it as a command on the bar itself.
    return {
        // The reference books.
        screen<DepartmentsScreen, DepartmentEditor>({.menu = Reference,
                                                     .item = u"Подразделения"_qs,
                                                     .allowed = Allowed::ReferenceBooks,
                                                     .shows = u"departments and warehouses"_qs},
                                                    [](DepartmentsScreen& list, Shell&) { list.showList(); }),
        screen<DepartmentEditor>({.shows = u"a department"_qs, .reachedBy = byList(u"Подразделения"_qs)}),
        screen<WorkersScreen, WorkerEditor>({.menu = Reference,
                                             .item = u"Персонал"_qs,
                                             .allowed = Allowed::ReferenceBooks,
                                             .shows = u"workers; the picker of workers"_qs},
                                            browse<WorkersScreen>),
        screen<WorkerEditor>({.shows = u"a worker"_qs, .reachedBy = byList(u"Персонал"_qs)}),
        screen<PositionsScreen, PositionEditor>(
            {.menu = Reference, .item = u"Должности"_qs, .allowed = Allowed::ReferenceBooks, .shows = u"positions"_qs},
            [](PositionsScreen& list, Shell&) { list.showList(); }),
        screen<PositionEditor>({.shows = u"a position"_qs, .reachedBy = byList(u"Должности"_qs)}),
        screen<RolesScreen>({.menu = Reference,
                             .item = u"Роли"_qs,
                             .allowed = Allowed::ReferenceBooks,
                             .shows = u"roles (to look up); «Добавить, изменить…»: the administration of roles"_qs},
                            [](RolesScreen& list, Shell&) { list.showList(); }),
        screen<CounterpartiesScreen, CounterpartyEditor>({.menu = Reference,
                                                          .item = u"Контрагенты"_qs,
                                                          .allowed = Allowed::ReferenceBooks,
                                                          .shows = u"counterparties; the picker of counterparties"_qs},
                                                         browse<CounterpartiesScreen>),
        screen<CounterpartyEditor>({.shows = u"a counterparty"_qs, .reachedBy = byList(u"Контрагенты"_qs)}),
        screen<NomenclatureKindsScreen, NomenclatureKindEditor>(
            {.menu = Reference,
             .item = u"Вид номенклатуры"_qs,
             .separatorBefore = true,
             .allowed = Allowed::ReferenceBooks,
             .shows = u"kinds of nomenclature; a row's «…»: its items"_qs},
            [](NomenclatureKindsScreen& list, Shell&) { list.showList(); },
            [](NomenclatureKindsScreen& kinds, Screens& screens) {
                // The wiring runs with the Screens, and the items screen is looked up only when a
                // row's «…» is pressed.
                kinds.openItems = [&screens](long long kind) { screens.get<ItemsScreen>().showKind(kind); };
            }),
        screen<NomenclatureKindEditor>(
            {.shows = u"a kind of nomenclature"_qs, .reachedBy = byList(u"Вид номенклатуры"_qs)}),
        screen<ItemsScreen>(
            {.menu = Reference,
             .item = u"ТМЦ"_qs,
             .allowed = Allowed::ReferenceBooks,
             .shows = u"inventory items; a row's «…»: its processes; the picker of items"_qs,
             .make = [](Screens& s) -> std::unique_ptr<QDialog> {
                 // A custom make is needed here because ItemsScreen is built with a pointer to the
                 // ItemEditor taken from the same Screens.
                 return std::make_unique<ItemsScreen>(s.dm(), s.interaction(), &s.get<ItemEditor>());
             }},
            [](ItemsScreen& items, Shell& shell) {
                // Unlike browse, this shows the list through the interaction's showModal rather
                // than showList.
                items.prepareBrowse();   // the list reads its rows itself when shown
                shell.interaction.showModal(items);
            },
            [](ItemsScreen& items, Screens& screens) {
                // A row's «…» passes both the item's key and its marka on to the processes screen.
                items.openProcesses = [&screens](long long item, const QString& marka) {
                    // The processes screen is fetched at the moment of the call, like every other
                    // lookup in these callbacks.
                    screens.get<ProcessesScreen>().showProduct(item, marka);
                };
            }),
        screen<ItemEditor>({.shows = u"an item"_qs, .reachedBy = byList(u"ТМЦ"_qs)}),
        screen<ItemPicker>({.shows = u"the second item list, a picker"_qs,
                            .reachedBy = u"the process card of a new process of an item: «Исходный ТМЦ»"_qs}),
        screen<OperationTypesScreen, OperationTypeEditor>({.menu = Reference,
                                                           .item = u"Операции"_qs,
                                                           .allowed = Allowed::ReferenceBooks,
                                                           .shows = u"operation types; the picker of them"_qs},
                                                          browse<OperationTypesScreen>),
        screen<OperationTypeEditor>({.shows = u"an operation type"_qs, .reachedBy = byList(u"Операции"_qs)}),
        screen<ProcessesScreen, ProcessCard>({.menu = Reference,
                                              .item = u"Техпроцессы"_qs,
                                              .allowed = Allowed::ReferenceBooks,
                                              .shows = u"processes"_qs},
                                             browse<ProcessesScreen>),
        screen<ProcessCard, ItemsScreen, ItemPicker, OperationEditor>(
            {.shows = u"a process: its product, material and operations"_qs, .reachedBy = byList(u"Техпроцессы"_qs)}),
        screen<OperationEditor, OperationTypesScreen>(
            {.shows = u"an operation of a process"_qs, .reachedBy = u"the process card: «Добавить», «Изменить»"_qs}),
        screen<RoleAdministrationScreen, RoleEditor>({.menu = Reference,
                                                      .item = u"Администрирование"_qs,
                                                      .separatorBefore = true,
                                                      .allowed = Allowed::ReferenceBooks,
                                                      .shows = u"administration of roles; «Входы…»: the logins"_qs},
                                                     browse<RoleAdministrationScreen>),
        screen<RoleEditor>({.shows = u"a role"_qs, .reachedBy = byList(u"Администрирование"_qs)}),

        // Supply.
        screen<PurchaseRequirementScreen>(
            {.menu = Supply,
             .item = u"Потребность"_qs,
             .shows = u"purchase requirement: what the rows still need, what the warehouses hold, what to buy (pink) "
                      "or held beyond need (green)"_qs},
            [](PurchaseRequirementScreen& screen, Shell&) { screen.open(); }),
        screen<PurchaseRequestsScreen, PurchaseRequestEditor>(
            {.menu = Supply, .item = u"Закупка"_qs, .shows = u"purchase requests"_qs},
            [](PurchaseRequestsScreen& list, Shell&) { list.open(); }),
        screen<PurchaseRequestEditor, WorkersScreen, CounterpartiesScreen>(
            {.shows = u"a purchase request"_qs, .reachedBy = byList(u"Закупка"_qs)}),

        // The warehouses.
        screen<RawStockScreen, RawReceiptsScreen, RequirementScreen>(
            {.menu = Warehouses,
             .item = u"Склад сырья и заготовок"_qs,
             .shows = u"raw-material and blanks stock: held, reserved, free, price"_qs},
            [](RawStockScreen& stock, Shell&) { stock.open(); }),
        screen<RawReceiptsScreen, RawReceiptHeaderEditor, RawReceiptLinesScreen>(
            {.shows = u"raw-material receipt orders (pink: lines not in stock yet)"_qs,
             .reachedBy = u"the stock's «Приход»"_qs}),
        screen<RawReceiptHeaderEditor>(
            {.shows = u"a receipt order's header"_qs, .reachedBy = u"the receipt orders: «Добавить», «Изменить»"_qs}),
        screen<RawReceiptLinesScreen, NewReceiptLineEditor>(
            {.shows = u"receipt lines (double click takes a line into stock at the weighted average price)"_qs,
             .reachedBy = u"a receipt order's «…» or double click"_qs}),
        screen<NewReceiptLineEditor, ItemsScreen>(
            {.shows = u"a new receipt line"_qs, .reachedBy = u"the receipt lines: «Добавить»"_qs}),
        screen<RequirementScreen, IssuingWarehouseDialog>(
            {.shows = u"requirement of the rows in work: issuing warehouse («…») and issue («Отгрузить»)"_qs,
             .reachedBy = u"the stock's «Расход»"_qs}),
        screen<IssuingWarehouseDialog>({.shows = u"the warehouse a requirement line is issued from"_qs,
                                        .reachedBy = u"the requirement: a line's «…»"_qs}),
        screen<FinishedGoodsStockScreen, FinishedGoodsReceiptsScreen>(
            {.menu = Warehouses,
             .item = u"Склад ГП и заготовок"_qs,
             .shows = u"finished-goods stock with unit costs"_qs},
            [](FinishedGoodsStockScreen& stock, Shell&) { stock.open(); }),
        screen<FinishedGoodsReceiptsScreen, NewFinishedGoodsReceiptEditor, FinishedGoodsReceiptScreen>(
            {.shows = u"finished-goods receipts"_qs, .reachedBy = u"the finished-goods stock: «Приход»"_qs}),
        screen<NewFinishedGoodsReceiptEditor>(
            {.shows = u"a new finished-goods receipt"_qs, .reachedBy = u"the finished-goods receipts: «Добавить»"_qs}),
        screen<FinishedGoodsReceiptScreen>(
            {.shows = u"marking and posting finished rows"_qs, .reachedBy = u"a finished-goods receipt's «…»"_qs}),
        screen<TransfersScreen, TransferEditor, TransferLinesScreen>(
            {.menu = Warehouses,
             .item = u"Перемещения"_qs,
             .allowed = Allowed::Storekeepers,
             .shows = u"moves between warehouses (pink: drafts); «Провести» moves free stock only and averages the "
                      "price where it arrives, «Отменить проведение» moves it back while it is free there"_qs},
            [](TransfersScreen& moves, Shell&) { moves.open(); }),
        screen<TransferEditor>({.shows = u"a move's header"_qs, .reachedBy = byList(u"Перемещения"_qs)}),
        screen<TransferLinesScreen, TransferLineEditor>(
            {.shows = u"a move's lines with what the first warehouse holds free"_qs, .reachedBy = u"a move's «…»"_qs}),
        screen<TransferLineEditor, ItemsScreen>(
            {.shows = u"a new line of a move"_qs, .reachedBy = u"a move's lines: «Добавить»"_qs}),
        screen<StockCountsScreen, StockCountEditor, StockCountScreen>(
            {.menu = Warehouses,
             .item = u"Инвентаризации"_qs,
             .allowed = Allowed::Storekeepers,
             .shows = u"stock counts with their differences"_qs},
            [](StockCountsScreen& counts, Shell&) { counts.open(); }),
        screen<StockCountEditor>({.shows = u"a stock count's header"_qs, .reachedBy = byList(u"Инвентаризации"_qs)}),
        screen<StockCountScreen>(
            {.shows = u"a count filled from the books, the counted quantity typed down the column (Enter writes and "
                      "moves on), posted as shortfalls and surpluses at the line's price, never below a reserve; the "
                      "inventory list and collation sheet printed"_qs,
             .reachedBy = u"a stock count's «…»"_qs}),

        // Production.
        screen<CurrentProductionScreen, ProductReserveScreen>(
            {.menu = Production, .item = u"Номенклатура"_qs, .shows = u"current production by product"_qs},
            [](CurrentProductionScreen& screen, Shell&) { screen.open(); }),
        screen<ProductReserveScreen>(
            {.shows = u"reserve of one product's rows"_qs, .reachedBy = u"current production: double click"_qs}, {},
            [](ProductReserveScreen& screen, Screens& s) { screen.offerMove = movesOffered(s); }),
        screen<ProductionOrdersScreen>(
            {.menu = Production,
             .item = u"Заявки"_qs,
             .shows = u"production orders: take a row into work (double click), order to stock, clear a row's "
                      "works (from the journal)"_qs},
            [](ProductionOrdersScreen& screen, Shell&) { screen.open(false); },
            [](ProductionOrdersScreen& screen, Screens& s) { screen.offerMove = movesOffered(s); }),
        screen<ProductionJournal, WorkRecordEditor>(
            {.menu = Production, .item = u"Табель"_qs, .shows = u"production journal"_qs},
            [](ProductionJournal& journal, Shell& shell) { shell.interaction.showModal(journal); }, connectJournal),
        screen<WorkRecordEditor, WorkersScreen>(
            {.shows = u"a work record with the brigade's hours, КТУ and rule of division"_qs,
             .reachedBy = u"the journal: «Добавить», «Изменить»"_qs}),

        // Customer orders.
        screen<CustomerOrdersScreen, OrderHeaderEditor, OrderRowsScreen>(
            {.menu = Marketing, .item = u"Заявки"_qs, .shows = u"customer orders"_qs},
            [](CustomerOrdersScreen& orders, Shell&) { orders.showOrders(); }),
        screen<OrderHeaderEditor, WorkersScreen, CounterpartiesScreen>(
            {.shows = u"an order's header"_qs, .reachedBy = u"customer orders: «Добавить», «Изменить»"_qs}),
        screen<OrderRowsScreen, NewOrderRowEditor>({.shows = u"rows of an order (pink: not in work yet)"_qs,
                                                    .reachedBy = u"an order's «…» or double click"_qs}),
        screen<NewOrderRowEditor, ItemsScreen>(
            {.shows = u"a new order row"_qs, .reachedBy = u"an order's rows: «Добавить»"_qs}),

        // The reports, switched with the reference books.
        screen<TimeSheetScreen>({.menu = u"Табель по времени"_qs,
                                 .allowed = Allowed::ReferenceBooks,
                                 .shows = u"a shift's monthly time sheet, weekends marked \"В\""_qs},
                                [](TimeSheetScreen& sheet, Shell&) { sheet.open(); }),
        screen<ReportsScreen, WorkerRecords>(
            {.menu = Reports,
             .item = u"Сводные отчеты"_qs,
             .allowed = Allowed::ReferenceBooks,
             .shows = u"reports for a period: earnings by worker (double click: the worker's records), output by "
                      "product and operation, order progress with labour and material cost"_qs},
            [](ReportsScreen& reports, Shell&) { reports.open(); }),
        screen<WorkerRecords>(
            {.shows = u"one worker's records of the period"_qs, .reachedBy = u"the earnings report: double click"_qs}),

        // The database.
        screen<OrganizationEditor>({.menu = Base,
                                    .item = u"Организация…"_qs,
                                    .allowed = Allowed::Administrators,
                                    .shows = u"the organisation's name printed at the head of the forms"_qs,
                                    .make = [](Screens& s) -> std::unique_ptr<QDialog> {
                                        // The organisation editor takes only the connection and
                                        // the interaction, hence its own make.
                                        return std::make_unique<OrganizationEditor>(s.dm().connection, s.interaction());
                                    }},
                                   [](OrganizationEditor& editor, Shell& shell) {
                                       // open returns before the caption is refreshed.
                                       editor.open();
                                       // The caption is re-read afterwards so that a changed firm
                                       // name shows in the main window's title at once.
                                       shell.main.showCaption();   // the caption names the firm
                                   }),
        screen<ChangeLogScreen>({.menu = Base,
                                 .item = u"Журнал изменений"_qs,
                                 .allowed = Allowed::Administrators,
                                 .shows = u"the changes of a period by login, book and text"_qs},
                                [](ChangeLogScreen& log, Shell&) { log.open(); }),
        {.menu = Base,
         .item = u"Резервная копия…"_qs,
         .allowed = Allowed::Administrators,
         .open = [](Shell& shell) { shell.main.backUp(); }},
        {.menu = Base,
         .item = u"Восстановить…"_qs,
         .allowed = Allowed::Administrators,
         .open = [](Shell& shell) { shell.main.restore(); }},
        {.menu = Base,
         .item = u"Очистить базу"_qs,
         .allowed = Allowed::Administrators,
         .open = [](Shell& shell) { shell.main.clearDatabase(); }},
        {.menu = u"Выход"_qs, .open = [](Shell& shell) { shell.main.reject(); }},
    };
}

}   // namespace

// Joins menu and item with an arrow, for example "Справочники → Персонал". An entry with no item,
// such as "Выход", gives just its menu caption.
QString ScreenEntry::menuPath() const
{
    // An entry with neither menu nor item gives an empty string.
    return item.isEmpty() ? menu : menu + u" → "_qs + item;
}

const std::vector<ScreenEntry>& screenTable()
{
    // The table is built once, on the first call, and is never copied or changed afterwards. This
    // matters because addMenus and run capture references to its entries inside lambdas, and those
    // references stay valid for the rest of the program.
    static const std::vector<ScreenEntry> table = entries();
    return table;
}

namespace {

// The rows of a list whose date (or date and time) `field` is in a day's month.
Dataset::RowFilter inMonth(const QString& field, const QDate& day)
{
    // The month and year are formatted as ".MM.yyyy" and handed to Dataset::contains. For a
    // day.month.year text, every date of that month contains this piece whatever its day, so any
    // day of the month selects the whole month.
    return Dataset::contains(field, day.toString(u".MM.yyyy"_qs));
}

}   // namespace

// These are the overview's ways into the screens. Each captures screens by reference and fetches
// its screen only when a tile is used.
OverviewWays overviewWays(Screens& screens)
{
    // The overview gets these through MainWindow::overview, which calls setWays only when screens
    // were set beforehand.
    return {
        .shift = [&screens](const QDate& day, int shift) { screens.get<ProductionJournal>().showDay(day, shift); },
        .orders = [&screens] { screens.get<CustomerOrdersScreen>().showOrders(); },
        .order = [&screens](long long order) { screens.get<CustomerOrdersScreen>().showOrderRows(order); },
        .material =
            [&screens](long long material) {
                // The same requirement screen serves both cases, so the choice is made here by the
                // material's key.
                auto& requirement = screens.get<PurchaseRequirementScreen>();
                // A material of 0 opens the whole requirement. Any other key opens it positioned
                // at that material.
                if (material == 0)
                    requirement.open();
                else
                    requirement.openAt(material);
            },
        .goodsReceived =
            [&screens](const QDate& day) {
                // The finished-goods receipts are narrowed to those whose date_in falls in the
                // chosen day's month.
                screens.get<FinishedGoodsReceiptsScreen>().showListWhere(inMonth(u"date_in"_qs, day));
            },
        .rawReceived =
            [&screens](const QDate& day) { screens.get<RawReceiptsScreen>().open(inMonth(u"date_in"_qs, day)); },
        .issued =
            [&screens](const QDate& day) {
                // The month filter is built once and captured by value, because the row filter
                // outlives this call.
                const Dataset::RowFilter ofMonth = inMonth(u"d_datetime"_qs, day);
                // A requirement line counts as issued in the month when its d_datetime falls in
                // the month and it is accepted.
                screens.get<RequirementScreen>().showListWhere([ofMonth](const Dataset& lines, int row) {
                    // Acceptance is checked on the stored text of the "accept" column, which must
                    // be exactly "1". Any other text, including an empty one, leaves the line out.
                    return ofMonth(lines, row) && lines.storedText(row, lines.columnIndex(u"accept"_qs)) == u"1"_qs;
                });
            },
        .rawStock = [&screens] { screens.get<RawStockScreen>().open(); },
        .month = [&screens](const QDate& day) { screens.get<ReportsScreen>().open(day); },
    };
}
