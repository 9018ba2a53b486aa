// Renders every screen of the program, filled from the demo database, and the
// first page of each printed form to PNG files:
// vizodi_erp_screenshots OUTPUT_FOLDER.  Run under the offscreen platform
// with the demo data source registered (scripts/screenshots does both).

#include "BrigadePreview.h"
#include "ConnectionStrings.h"
#include "CounterpartiesScreen.h"
#include "CounterpartyEditor.h"
#include "CurrentProductionScreen.h"
#include "CustomerOrdersScreen.h"
#include "DepartmentEditor.h"
#include "DepartmentsScreen.h"
#include "EditorScreen.h"
#include "Errors.h"
#include "FinishedGoodsReceiptScreen.h"
#include "FinishedGoodsReceiptsScreen.h"
#include "FinishedGoodsStockScreen.h"
#include "Interaction.h"
#include "IssuingWarehouseDialog.h"
#include "ItemEditor.h"
#include "ItemPicker.h"
#include "ItemsScreen.h"
#include "LoginTarget.h"
#include "LoginWindow.h"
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
#include "Overview.h"
#include "PositionEditor.h"
#include "PositionsScreen.h"
#include "ProcessCard.h"
#include "ProcessesScreen.h"
#include "ProductReserveScreen.h"
#include "ProductionJournal.h"
#include "ProductionOrdersScreen.h"
#include "Program.h"
#include "PurchaseRequestEditor.h"
#include "PurchaseRequestsScreen.h"
#include "PurchaseRequirementScreen.h"
#include "RawReceiptHeaderEditor.h"
#include "RawReceiptLinesScreen.h"
#include "RawReceiptsScreen.h"
#include "RawStockScreen.h"
#include "ReportsScreen.h"
#include "RequirementScreen.h"
#include "RoleAdministrationScreen.h"
#include "RoleEditor.h"
#include "RolesScreen.h"
#include "Screens.h"
#include "StockCountScreen.h"
#include "StockCountsScreen.h"
#include "StockDocuments.h"
#include "TimeSheetScreen.h"
#include "TransferLinesScreen.h"
#include "TransfersScreen.h"
#include "WorkRecordEditor.h"
#include "WorkerEditor.h"
#include "WorkersScreen.h"

#include "ChangeLogScreen.h"
#include "ConnectionSetupDialog.h"
#include "ImportDialog.h"
#include "LoginsScreen.h"
#include "OrganizationEditor.h"
#include "RowHistoryScreen.h"
#include "Translations.h"

#include <QApplication>
#include <QComboBox>
#include <QDate>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QPainter>
#include <QPixmap>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTextDocument>
#include <QTextStream>

#include <set>

namespace {

// The screens pictured so far, by object name.
std::set<QString> pictured;

// Shows a dialog, grabs it into OUTPUT_FOLDER/<objectName>.png, hides it again and returns whether
// the file was written. The object name is also the key in pictured, and only a successful write
// is recorded there. So a screen whose picture failed is tried again by main's closing loop over
// the table, and screenRows lists it without a link.
bool save(QDialog& screen, const QDir& folder)
{
    screen.show();
    // Runs the pending show, layout and paint events so that grab() takes the dialog as it now
    // looks.
    QApplication::processEvents();
    const QString file = folder.filePath(screen.objectName() + QStringLiteral(".png"));
    const bool ok = screen.grab().save(file);
    QTextStream(stdout) << (ok ? "wrote " : "could not write ") << file << Qt::endl;
    // Hidden again so that each screen is pictured on its own. A caller that needs a window
    // visible afterwards, as main does before clicking printChart, has to show it again.
    screen.hide();
    if (ok)
        pictured.insert(screen.objectName());
    return ok;
}

// The table of screens as the README shows it: each screen with its picture
// (in `folder`, as named on the command line), what it shows, and where it is
// opened from.
QString screenRows(Screens& screens, const QString& folder)
{
    QString rows = QStringLiteral("| screen (class) | what it is | opened from |\n|---|---|---|\n");
    for (const ScreenEntry& entry : screenTable()) {
        // Only entries that are screens get a row.
        if (!entry.isScreen())
            continue;
        const QString name = screens.of(entry).objectName();
        // A screen pictured in this run links to its file. With folder "shots", class ItemsScreen
        // and object name "items", the cell reads [`ItemsScreen`](shots/items.png). A screen not
        // pictured shows only its class name in backticks.
        const QString screen = pictured.count(name)
                                   ? QStringLiteral("[`%1`](%2/%3.png)").arg(entry.className, folder, name)
                                   : QStringLiteral("`%1`").arg(entry.className);
        // The third column takes the menu path when the entry has a menu, and its reachedBy text
        // otherwise.
        rows += QStringLiteral("| %1 | %2 | %3 |\n")
                    .arg(screen, entry.shows, entry.menu.isEmpty() ? entry.reachedBy : entry.menuPath());
    }
    return rows;
}

// Puts `rows` between the README's markers of the table of screens.
bool updateReadme(const QString& path, const QString& rows)
{
    const QString begin = QStringLiteral("<!-- table of screens: begin -->\n");
    const QString end = QStringLiteral("<!-- table of screens: end -->");
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return false;
    QString text = QString::fromUtf8(file.readAll());
    file.close();
    // Both markers must be found, with the end after the begin. A missing end gives to = -1, which
    // is below any found from; a missing begin gives from = -1. In either case the file is left
    // untouched.
    const qsizetype from = text.indexOf(begin), to = text.indexOf(end);
    if (from < 0 || to < from) {
        QTextStream(stderr) << path << ": no table of screens to replace" << Qt::endl;
        return false;
    }
    // Only what lies between the markers is replaced, and both markers stay. Were the begin marker
    // found at 100 and 34 characters long, with the end marker at 500, characters 134 to 499 (366
    // of them) would become rows.
    text.replace(from + begin.size(), to - from - begin.size(), rows);
    // The file was read and closed above. Reopening with Truncate drops the old contents, so a
    // shorter new text leaves no old tail behind.
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return false;
    file.write(text.toUtf8());
    QTextStream(stdout) << "wrote the table of screens into " << path << Qt::endl;
    return true;
}

// The person of a run without a display: what would be said goes to the
// error output, nothing is asked or shown modally, and a printed document's
// first page becomes SCREEN-print.png, on white paper with its margins.
class PagesToFiles final : public Interaction {
public:
    // The folder where the pictures of printed pages go.
    explicit PagesToFiles(const QDir& folder) : m_folder(folder) {}

    // Each error goes to stderr on one line together with its details, so a scripted run keeps
    // them in its log.
    void error(QWidget*, const QString& text, const QString& details) override
    {
        QTextStream(stderr) << text << ' ' << details << Qt::endl;
    }
    void warning(QWidget*, const QString& text, const QString&) override { QTextStream(stderr) << text << Qt::endl; }
    void inform(QWidget*, const QString& text, const QString&) override { QTextStream(stderr) << text << Qt::endl; }
    // Every question is answered no, so nothing a screen asks to confirm is carried out.
    bool question(QWidget*, const QString&, const QString&, Answer) override { return false; }
    // An empty file name, as a cancelled file dialog would give.
    QString openFileName(QWidget*, const QString&, const QString&) override { return {}; }
    // Modal dialogs are never shown and count as rejected.
    int showModal(QDialog&) override { return QDialog::Rejected; }
    // Requests to quit are ignored, so the run goes on through every screen.
    void quit(int) override {}
    QString saveFileName(QWidget*, const QString&, const QString&, const QString&) override { return {}; }
    void print(QWidget* parent, const QTextDocument& document, const QString&, bool landscape) override
    {
        // onA4 lays the document out on an A4 page, upright or on its side, and the picture is
        // drawn from that page's size.
        const auto page = onA4(document, landscape);
        const QSizeF size = page->pageSize();
        // The page width stands for A4's width less two 10 mm margins: 190 mm upright and 277 mm
        // on its side. So width/190 or width/277 is units per millimetre, and ten of them make the
        // margin. A 760-wide upright page gives 760 × 10 / 190 = 40.
        const int margin = qRound(size.width() * 10 / (landscape ? 277 : 190));   // 10 mm
        // The image is the page plus a margin on every side. It is filled white like paper, since
        // a new QImage's pixels are not initialised.
        QImage image(size.toSize() + QSize(2 * margin, 2 * margin), QImage::Format_RGB32);
        image.fill(Qt::white);
        {
            // The painter lives in its own scope so that it ends, and painting is finished, before
            // the image is saved.
            QPainter painter(&image);
            // Moves the origin so that the page's contents start inside the margin.
            painter.translate(margin, margin);
            page->drawContents(&painter, QRectF(QPointF(0, 0), size));
        }
        // The picture is named after the widget that asked to print, giving <objectName>-print.png
        // beside that screen's own picture.
        const QString file = m_folder.filePath(parent->objectName() + QStringLiteral("-print.png"));
        // One failed print clears printed for good, and main then returns 1 even if every screen
        // was saved.
        printed &= image.save(file);
        QTextStream(stdout) << "wrote " << file << Qt::endl;
    }

    // Read by main for the exit code.
    bool printed = true;

private:
    QDir m_folder;
};

}   // namespace

// Opens the demo database and pictures the login window. It then logs in as the demo's
// unrestricted user and walks through the screens in a fixed order, each one prepared on demo
// rows. Finally it writes screens.md and, if given, the README's table. It exits with 0 when
// everything succeeded, 1 on any failure or database error, and 2 on wrong usage.
int main(int argc, char* argv[])
{
    QApplication app(argc, argv);
    installRussianTranslations(app);
    // QApplication takes argc by reference and removes the Qt options it knows, such as -platform
    // offscreen. The check here therefore counts only the folder and the optional README.
    if (argc < 2) {
        QTextStream(stderr) << "usage: vizodi_erp_screenshots OUTPUT_FOLDER [README]" << Qt::endl;
        return 2;
    }
    QDir folder(QString::fromLocal8Bit(argv[1]));
    // Creates the folder and any missing parents; a folder that already exists is left as it is.
    folder.mkpath(QStringLiteral("."));

    PagesToFiles interaction(folder);
    // No arguments, as a start without a command line, and PagesToFiles as the person.
    Program program(interaction, {});
    DataModule& dm = program.dm;
    // A DbError from any step ends the whole run with 1; pictures already written stay.
    try {
        dm.openStartup();
        // The login window is pictured on the startup connection, before any user logs in.
        program.login->activate();
        // ok collects every result with &=. One failure makes the exit code 1 but does not stop
        // later pictures.
        bool ok = save(*program.login, folder);

        // The rest as the demo's unrestricted user sees it.
        dm.connection.open(odbc::dataSourceConnectionString(QString::fromLatin1(DataModule::StartupDataSource),
                                                            QStringLiteral("director"), QStringLiteral("director")));
        // The caption a start without arguments would get.
        program.mainWindow->setCaption(LoginTarget::fromArguments({}).mainCaption());
        // The main window once its overview has read every tile, and the month's chart printed.
        program.mainWindow->show();
        // The overview reads its tiles once the window is shown. Events run until it has finished,
        // so the picture has every tile filled.
        while (program.mainWindow->overview().isReading())
            QApplication::processEvents();
        ok &= save(*program.mainWindow, folder);
        // save() hid the window, so it is shown again before printChart is clicked. That print
        // goes through PagesToFiles::print into a -print picture, and the window is hidden
        // afterwards.
        program.mainWindow->show();
        program.mainWindow->findChild<QPushButton*>(QStringLiteral("printChart"))->click();
        program.mainWindow->hide();

        ok &= save(program.screens->get<ProductionJournal>(), folder);   // showing it reads today's first shift
        program.screens->get<ProductionJournal>().findChild<QPushButton*>(QStringLiteral("printOrder"))->click();

        // The work-record editor with the first product and order row chosen.
        WorkRecordEditor& editor = program.screens->get<WorkRecordEditor>();
        // Starts a new record dated today before its lookups are chosen.
        editor.prepareAdd(QDate::currentDate());
        for (const QString& lookup : {QStringLiteral("product"), QStringLiteral("row")}) {
            // setCurrentIndex does not emit activated, which QComboBox sends only for a user's
            // choice. So the signal is emitted by hand, running the editor's handlers as a click
            // would. The product is chosen before the order row.
            auto* combo = editor.findChild<QComboBox*>(lookup);
            combo->setCurrentIndex(0);
            emit combo->activated(0);
        }
        ok &= save(editor, folder);
        // The division of the demo's first record (one worker) as the foreman sees it before confirming.
        BrigadePreview preview(dm);
        preview.prepare(1, QStringLiteral("equal"));
        ok &= save(preview, folder);
        preview.closeShares();

        // Each list on its dataset, and its editor filled from the list's first row.
        Screens& s = *program.screens;
        // Opens the screen's dataset and pictures the list. With an editor, it then fills the
        // editor by prepareChange from the row the dataset stands on after opening, pictures it
        // and closes its lookups. The dataset is closed last because prepareChange reads its
        // current row.
        const auto list = [&](GridScreen& screen, EditorScreen* editor) {
            Dataset& dataset = screen.dataset();
            dataset.open();
            ok &= save(screen, folder);
            if (editor) {
                editor->prepareChange(dataset);
                ok &= save(*editor, folder);
                editor->closeLookups();
            }
            dataset.close();
        };
        // These screens get prepareBrowse before list opens their datasets; the others go straight
        // to list.
        s.get<DepartmentsScreen>().prepareBrowse();
        list(s.get<DepartmentsScreen>(), &s.get<DepartmentEditor>());
        list(s.get<PositionsScreen>(), &s.get<PositionEditor>());
        list(s.get<RolesScreen>(), nullptr);
        list(s.get<NomenclatureKindsScreen>(), &s.get<NomenclatureKindEditor>());
        s.get<CounterpartiesScreen>().prepareBrowse();
        list(s.get<CounterpartiesScreen>(), &s.get<CounterpartyEditor>());
        s.get<RoleAdministrationScreen>().prepareBrowse();
        list(s.get<RoleAdministrationScreen>(), &s.get<RoleEditor>());
        s.get<WorkersScreen>().prepareBrowse();
        list(s.get<WorkersScreen>(), &s.get<WorkerEditor>());

        s.get<ItemsScreen>().prepareBrowse();
        list(s.get<ItemsScreen>(), &s.get<ItemEditor>());
        s.get<OperationTypesScreen>().prepareBrowse();
        list(s.get<OperationTypesScreen>(), &s.get<OperationTypeEditor>());
        s.get<ProcessesScreen>().prepareBrowse();
        list(s.get<ProcessesScreen>(), nullptr);
        // list closed this dataset, so it is opened again for the process card, which is prepared
        // from its current row.
        Dataset& processes = s.get<ProcessesScreen>().dataset();
        processes.open();
        s.get<ProcessCard>().prepareExisting(processes, false);
        ok &= save(s.get<ProcessCard>(), folder);
        // The operation editor is filled from the card's own operations dataset. Its lookups are
        // therefore closed before the card's datasets, and the processes last of all.
        s.get<OperationEditor>().prepareChange(s.get<ProcessCard>().operations());
        ok &= save(s.get<OperationEditor>(), folder);
        s.get<OperationEditor>().closeLookups();
        s.get<ProcessCard>().closeDatasets();
        processes.close();
        ok &= save(s.get<ItemPicker>(), folder);

        // Orders: the list with its header dialog on the first order, the rows of
        // order 1 with the row dialog, production orders, current production and
        // the reserve of the bracket.
        s.get<CustomerOrdersScreen>().open();
        Dataset& orders = s.get<CustomerOrdersScreen>().dataset();
        // Standing on order 1, the header editor and the rows screen both take that order;
        // NewOrderRowEditor is given the id 1 directly.
        orders.locate(QStringLiteral("id"), 1);
        ok &= save(s.get<CustomerOrdersScreen>(), folder);
        s.get<OrderHeaderEditor>().prepareChange(orders);
        ok &= save(s.get<OrderHeaderEditor>(), folder);
        s.get<OrderRowsScreen>().prepare(orders);
        ok &= save(s.get<OrderRowsScreen>(), folder);
        // The rows are closed while the orders are still open; the orders are closed after the
        // new-row editor.
        s.get<OrderRowsScreen>().dataset().close();
        s.get<NewOrderRowEditor>().prepareFor(1);
        ok &= save(s.get<NewOrderRowEditor>(), folder);
        s.get<NewOrderRowEditor>().closeLookups();
        orders.close();
        // The casts give the initializer list a single element type, GridScreen*, so both screens
        // go through the same open, save and close.
        for (GridScreen* screen : {static_cast<GridScreen*>(&s.get<ProductionOrdersScreen>()),
                                   static_cast<GridScreen*>(&s.get<CurrentProductionScreen>())}) {
            screen->dataset().open();
            ok &= save(*screen, folder);
            screen->dataset().close();
        }
        Dataset& reserve = s.get<ProductReserveScreen>().dataset();
        // The parameter is set before open(), which runs the query with it.
        reserve.setParam(QStringLiteral("ii_id"), 7);
        reserve.open();
        ok &= save(s.get<ProductReserveScreen>(), folder);
        reserve.close();

        // Warehouses: the raw-material stock, receipt 2 with its header, lines and
        // line dialog, the requirement with the choice for the frame's angle, and
        // the finished goods with the workshop's receipt.
        Dataset& stock = s.get<RawStockScreen>().dataset();
        stock.open();
        // Sorted after opening, so the picture shows the rows in item order.
        stock.setSort(RawStockScreen::ItemOrder);
        ok &= save(s.get<RawStockScreen>(), folder);
        stock.close();
        Dataset& receipts = s.get<RawReceiptsScreen>().dataset();
        receipts.open();
        // Newest first for the list's picture; locating id 2 below finds receipt 2 whatever the
        // sort.
        receipts.setSort(QStringLiteral("date_in DESC"));
        ok &= save(s.get<RawReceiptsScreen>(), folder);
        receipts.locate(QStringLiteral("id"), 2);
        s.get<RawReceiptHeaderEditor>().prepareChange(receipts);
        ok &= save(s.get<RawReceiptHeaderEditor>(), folder);
        s.get<RawReceiptHeaderEditor>().closeLookups();
        // The lines screen is prepared from the receipts dataset standing on receipt 2, and its
        // dataset is closed before the receipts.
        s.get<RawReceiptLinesScreen>().prepare(receipts);
        ok &= save(s.get<RawReceiptLinesScreen>(), folder);
        s.get<RawReceiptLinesScreen>().dataset().close();
        receipts.close();
        // Takes receipt id 2 directly, since the receipts dataset is already closed.
        s.get<NewReceiptLineEditor>().prepareFor(2);
        ok &= save(s.get<NewReceiptLineEditor>(), folder);
        Dataset& issues = s.get<RequirementScreen>().dataset();
        issues.open();
        ok &= save(s.get<RequirementScreen>(), folder);
        // The row whose id_app_spec is 2 gives its id and ii_id to the dialog; both are read
        // before issues is closed.
        issues.locate(QStringLiteral("id_app_spec"), 2);
        s.get<IssuingWarehouseDialog>().prepareFor(issues.integer(QStringLiteral("id")),
                                                   issues.integer(QStringLiteral("ii_id")));
        ok &= save(s.get<IssuingWarehouseDialog>(), folder);
        s.get<IssuingWarehouseDialog>().closeList();
        issues.close();
        // Both datasets stay open after their pictures, because the receipt screen is prepared
        // from the receipts list's current row. All three are closed after that picture.
        for (GridScreen* screen : {static_cast<GridScreen*>(&s.get<FinishedGoodsStockScreen>()),
                                   static_cast<GridScreen*>(&s.get<FinishedGoodsReceiptsScreen>())}) {
            screen->dataset().open();
            ok &= save(*screen, folder);
        }
        s.get<FinishedGoodsReceiptScreen>().prepare(s.get<FinishedGoodsReceiptsScreen>().dataset());
        ok &= save(s.get<FinishedGoodsReceiptScreen>(), folder);
        s.get<FinishedGoodsReceiptScreen>().dataset().close();
        s.get<FinishedGoodsStockScreen>().dataset().close();
        s.get<FinishedGoodsReceiptsScreen>().dataset().close();
        s.get<NewFinishedGoodsReceiptEditor>().prepareAdd();
        ok &= save(s.get<NewFinishedGoodsReceiptEditor>(), folder);
        s.get<NewFinishedGoodsReceiptEditor>().closeLookups();

        // Moves and counts: a move of angle and tube to the blanks' warehouse and
        // a count of the raw materials half typed, laid out for the pictures in
        // a transaction that is rolled back.
        {
            // Every row added below goes through dm.connection inside pictures, and nothing in
            // this block commits it. The screens read through the same connection, so they see the
            // added rows.
            Transaction pictures(dm.connection);
            const QDate today = QDate::currentDate();
            // addTransfer returns the new move's id, which both lines refer to.
            const long long move = addTransfer(dm, today, 4, 5, QStringLiteral("Заготовки на участок резки"));
            addTransferLine(dm, move, 3, 50);
            addTransferLine(dm, move, 2, 100);
            s.get<TransfersScreen>().dataset().open();
            ok &= save(s.get<TransfersScreen>(), folder);
            s.get<TransferLinesScreen>().prepare(s.get<TransfersScreen>().dataset());
            ok &= save(s.get<TransferLinesScreen>(), folder);
            s.get<TransferLinesScreen>().dataset().close();
            s.get<TransfersScreen>().dataset().close();
            const long long count = addStockCount(dm, today, 4);
            fillStockCount(dm, count);
            // Only items with id up to 3 get a counted quantity, so the count stays half typed.
            // Each counted quantity equals the book one, except for item 1, which is two less. A
            // book quantity of 10 for item 1 is counted as 8, while 5 for item 2 stays 5.
            Rows lines =
                dm.connection.read(QStringLiteral("select id, id_ii, book_cnt from stk_stocks.stock_count_line "
                                                  "where id_stock_count = :c and id_ii <= 3"),
                                   {{QStringLiteral("c"), count}});
            while (lines.next())
                setCounted(dm, lines.value(0).toLongLong(),
                           decimalOf(lines, 2) - Decimal(lines.value(1).toLongLong() == 1 ? 2 : 0));
            s.get<StockCountsScreen>().dataset().open();
            ok &= save(s.get<StockCountsScreen>(), folder);
            s.get<StockCountScreen>().prepare(s.get<StockCountsScreen>().dataset());
            ok &= save(s.get<StockCountScreen>(), folder);
            s.get<StockCountScreen>().dataset().close();
            s.get<StockCountsScreen>().dataset().close();
        }

        // Supply: the requirement, the purchase requests and the first request.
        for (GridScreen* screen : {static_cast<GridScreen*>(&s.get<PurchaseRequirementScreen>()),
                                   static_cast<GridScreen*>(&s.get<PurchaseRequestsScreen>())}) {
            screen->dataset().open();
            ok &= save(*screen, folder);
        }
        // The request editor is filled from the requests list's current row; both datasets are
        // closed afterwards.
        s.get<PurchaseRequestEditor>().prepareChange(s.get<PurchaseRequestsScreen>().dataset());
        ok &= save(s.get<PurchaseRequestEditor>(), folder);
        s.get<PurchaseRequirementScreen>().dataset().close();
        s.get<PurchaseRequestsScreen>().dataset().close();

        // Reports: this month's earnings by worker, and the time sheet of shift 1.
        s.get<ReportsScreen>().prepare();
        ok &= save(s.get<ReportsScreen>(), folder);
        // The report is printed while its dataset is still open, and the dataset is closed only
        // after the print.
        s.get<ReportsScreen>().findChild<QPushButton*>(QStringLiteral("print"))->click();
        s.get<ReportsScreen>().dataset().close();
        // Today's month and year, for shift 1.
        s.get<TimeSheetScreen>().showMonth(QDate::currentDate().month(), QDate::currentDate().year(), 1);
        ok &= save(s.get<TimeSheetScreen>(), folder);
        s.get<TimeSheetScreen>().findChild<QPushButton*>(QStringLiteral("print"))->click();
        s.get<TimeSheetScreen>().dataset().close();
        // The change history: the journal record of today's first shift, and
        // this month's log; the logins; the workstation's data source.
        RowHistoryScreen history(dm.connection, interaction);
        history.prepare(QStringLiteral("accounts_dep.smena"), 4);
        ok &= save(history, folder);
        ChangeLogScreen& log = s.get<ChangeLogScreen>();
        log.prepare();
        ok &= save(log, folder);
        log.dataset().close();
        LoginsScreen logins(dm, interaction);
        logins.dataset().open();
        ok &= save(logins, folder);
        ConnectionSetupDialog setup(interaction, QString::fromLatin1(DataModule::StartupDataSource));
        // Fills the dialog with the settings of the startup data source.
        setup.fill();
        ok &= save(setup, folder);
        // An import of items from a spreadsheet: its preview, one row refused.
        {
            // The temporary folder and its file are removed when files goes out of scope at the
            // closing brace, after the dialog has loaded the file and been pictured.
            QTemporaryDir files;
            QFile sheet(files.filePath(QStringLiteral("items.csv")));
            sheet.open(QIODevice::WriteOnly);
            sheet.write("Наименование;Ед. изм.;Тип;Вид номенклатуры;Масса\n"
                        "Швеллер 10П;м;Сырье и материалы;Металлопрокат;8,59\n"
                        "Полоса 40х4;м;Сырье и материалы;Металлопрокат;1,26\n"
                        "Пруток 12;бухта;Сырье и материалы;Металлопрокат;0,89\n"
                        "Кронштейн КР-200;шт;Готовая продукция;Металлоконструкции;1,2\n");
            sheet.close();
            // The dialog takes its columns from ItemsScreen's import description.
            ImportDialog import(dm.connection, interaction, ItemsScreen::importBook());
            import.load(sheet.fileName());
            ok &= save(import, folder);
        }
        s.get<OrganizationEditor>().open();   // reads the name; shown by save()
        ok &= save(s.get<OrganizationEditor>(), folder);

        // Every other screen of the table as it comes up.
        for (const ScreenEntry& entry : screenTable())
            if (entry.isScreen() && !pictured.count(s.of(entry).objectName()))
                ok &= save(s.of(entry), folder);
        // argv[1] as typed rather than the folder's absolute path, so the table's links carry the
        // path given on the command line.
        const QString rows = screenRows(s, QString::fromLocal8Bit(argv[1]));
        QFile table(folder.filePath(QStringLiteral("screens.md")));
        // ok turns false if screens.md cannot be opened or nothing is written to it; && skips the
        // write when opening fails.
        ok &= table.open(QIODevice::WriteOnly) && table.write(rows.toUtf8()) > 0;
        // The README is updated only when a second argument is given.
        if (argc > 2)
            ok &= updateReadme(QString::fromLocal8Bit(argv[2]), rows);
        // 0 only if every picture, the table, the README and every print succeeded.
        return ok && interaction.printed ? 0 : 1;
    } catch (const DbError& e) {
        QTextStream(stderr) << e.message() << Qt::endl;
        return 1;
    }
}
