// Renders every screen of the program, filled from the demo database, and the
// first page of each printed form to PNG files:
// vizodi_erp_screenshots OUTPUT_FOLDER.  Run under the offscreen platform
// with the demo data source registered (scripts/screenshots does both).

#include "ConnectionStrings.h"
#include "Errors.h"
#include "Interaction.h"
#include "BrigadePreview.h"
#include "EditorScreen.h"
#include "Program.h"
#include "Screens.h"
#include "MainWindow.h"
#include "LoginWindow.h"
#include "OperationEditor.h"
#include "WorkRecordEditor.h"
#include "CounterpartyEditor.h"
#include "WorkerEditor.h"
#include "PositionsScreen.h"
#include "PositionEditor.h"
#include "NomenclatureKindsScreen.h"
#include "NomenclatureKindEditor.h"
#include "DepartmentsScreen.h"
#include "DepartmentEditor.h"
#include "ItemsScreen.h"
#include "ItemPicker.h"
#include "RolesScreen.h"
#include "ProcessCard.h"
#include "ProcessesScreen.h"
#include "ItemEditor.h"
#include "OperationTypesScreen.h"
#include "OperationTypeEditor.h"
#include "CounterpartiesScreen.h"
#include "RoleAdministrationScreen.h"
#include "RawStockScreen.h"
#include "RawReceiptsScreen.h"
#include "RawReceiptLinesScreen.h"
#include "RawReceiptHeaderEditor.h"
#include "NewReceiptLineEditor.h"
#include "RequirementScreen.h"
#include "FinishedGoodsStockScreen.h"
#include "FinishedGoodsReceiptsScreen.h"
#include "FinishedGoodsReceiptScreen.h"
#include "NewFinishedGoodsReceiptEditor.h"
#include "IssuingWarehouseDialog.h"
#include "StockCountScreen.h"
#include "StockCountsScreen.h"
#include "StockDocuments.h"
#include "TransferLinesScreen.h"
#include "TransfersScreen.h"
#include "PurchaseRequirementScreen.h"
#include "PurchaseRequestsScreen.h"
#include "PurchaseRequestEditor.h"
#include "ReportsScreen.h"
#include "TimeSheetScreen.h"
#include "CustomerOrdersScreen.h"
#include "OrderRowsScreen.h"
#include "OrderHeaderEditor.h"
#include "NewOrderRowEditor.h"
#include "ProductionJournal.h"
#include "CurrentProductionScreen.h"
#include "ProductReserveScreen.h"
#include "ProductionOrdersScreen.h"
#include "WorkersScreen.h"
#include "RoleEditor.h"

#include "Translations.h"
#include "OrganizationEditor.h"
#include "ChangeLogScreen.h"
#include "ConnectionSetupDialog.h"
#include "LoginsScreen.h"
#include "RowHistoryScreen.h"

#include <QApplication>
#include <QComboBox>
#include <QDate>
#include <QDir>
#include <QImage>
#include <QPainter>
#include <QPixmap>
#include <QPushButton>
#include <QTextDocument>
#include <QTextStream>

namespace {

bool save(QDialog& screen, const QDir& folder)
{
    screen.show();
    QApplication::processEvents();
    const QString file = folder.filePath(screen.objectName() + QStringLiteral(".png"));
    const bool ok = screen.grab().save(file);
    QTextStream(stdout) << (ok ? "wrote " : "could not write ") << file << Qt::endl;
    screen.hide();
    return ok;
}

// The person of a run without a display: what would be said goes to the
// error output, nothing is asked or shown modally, and a printed document's
// first page becomes SCREEN-print.png, on white paper with its margins.
class PagesToFiles final : public Interaction {
public:
    explicit PagesToFiles(const QDir& folder) : m_folder(folder) {}

    void error(QWidget*, const QString& text, const QString& details) override
    {
        QTextStream(stderr) << text << ' ' << details << Qt::endl;
    }
    void warning(QWidget*, const QString& text, const QString&) override { QTextStream(stderr) << text << Qt::endl; }
    void inform(QWidget*, const QString& text, const QString&) override { QTextStream(stderr) << text << Qt::endl; }
    bool question(QWidget*, const QString&, const QString&, Answer) override { return false; }
    QString openFileName(QWidget*, const QString&, const QString&) override { return {}; }
    int showModal(QDialog&) override { return QDialog::Rejected; }
    void quit(int) override {}
    QString saveFileName(QWidget*, const QString&, const QString&, const QString&) override { return {}; }
    void print(QWidget* parent, const QTextDocument& document, const QString&, bool landscape) override
    {
        const auto page = onA4(document, landscape);
        const QSizeF size = page->pageSize();
        const int margin = qRound(size.width() * 10 / (landscape ? 277 : 190));   // 10 mm
        QImage image(size.toSize() + QSize(2 * margin, 2 * margin), QImage::Format_RGB32);
        image.fill(Qt::white);
        {
            QPainter painter(&image);
            painter.translate(margin, margin);
            page->drawContents(&painter, QRectF(QPointF(0, 0), size));
        }
        const QString file = m_folder.filePath(parent->objectName() + QStringLiteral("-print.png"));
        printed &= image.save(file);
        QTextStream(stdout) << "wrote " << file << Qt::endl;
    }

    bool printed = true;

private:
    QDir m_folder;
};

} // namespace

int main(int argc, char* argv[])
{
    QApplication app(argc, argv);
    installRussianTranslations(app);
    if (argc < 2) {
        QTextStream(stderr) << "usage: vizodi_erp_screenshots OUTPUT_FOLDER" << Qt::endl;
        return 2;
    }
    QDir folder(QString::fromLocal8Bit(argv[1]));
    folder.mkpath(QStringLiteral("."));

    PagesToFiles interaction(folder);
    Program program(interaction, {});
    DataModule& dm = program.dm;
    try {
        dm.openStartup();
        program.login->activate();
        bool ok = save(*program.login, folder);

        // The rest as the demo's unrestricted user sees it.
        dm.connection.open(odbc::dataSourceConnectionString(QString::fromLatin1(DataModule::StartupDataSource),
                                                        QStringLiteral("director"), QStringLiteral("director")));
        program.mainWindow->setWindowTitle(QStringLiteral("VIZODI.ERP (Data Source: vizodi_erp_dev)"));
        ok &= save(*program.mainWindow, folder);

        for (int shift = 1; shift <= 4; ++shift)
            dm.journalShift(shift).setParam(QStringLiteral("OK"), QStringLiteral("ta"));
        ok &= save(*program.screens->productionJournal, folder);   // showing it reads today's first shift
        program.screens->productionJournal->findChild<QPushButton*>(QStringLiteral("printOrder"))->click();

        // The work-record editor with the first product and order row chosen.
        WorkRecordEditor& editor = *program.screens->workRecordEditor;
        editor.prepareAdd(QDate::currentDate());
        for (const QString& lookup : {QStringLiteral("product"), QStringLiteral("row")}) {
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
        const auto list = [&](QDialog& screen, Dataset& dataset, EditorScreen* editor) {
            dataset.open();
            ok &= save(screen, folder);
            if (editor) {
                editor->prepareChange(dataset);
                ok &= save(*editor, folder);
                editor->closeLookups();
            }
            dataset.close();
        };
        s.departmentsScreen->prepareBrowse();
        list(*s.departmentsScreen, dm.department, s.departmentEditor.get());
        list(*s.positionsScreen, dm.staffpos, s.positionEditor.get());
        list(*s.rolesScreen, dm.role, nullptr);
        list(*s.nomenclatureKindsScreen, dm.nomenclature, s.nomenclatureKindEditor.get());
        s.counterpartiesScreen->prepareBrowse();
        list(*s.counterpartiesScreen, dm.jur_person, s.counterpartyEditor.get());
        s.roleAdministrationScreen->prepareBrowse();
        list(*s.roleAdministrationScreen, dm.role, s.roleEditor.get());
        s.workersScreen->prepareBrowse();
        list(*s.workersScreen, dm.workers, s.workerEditor.get());

        s.itemsScreen->prepareBrowse();
        list(*s.itemsScreen, dm.inventory_items, s.itemEditor.get());
        s.operationTypesScreen->prepareBrowse();
        list(*s.operationTypesScreen, dm.operation_type, s.operationTypeEditor.get());
        s.processesScreen->prepareBrowse();
        list(*s.processesScreen, dm.proc_tech, nullptr);
        dm.proc_tech.open();
        s.processCard->prepareExisting(dm.proc_tech, false);
        ok &= save(*s.processCard, folder);
        s.operationEditor->prepareChange(dm.operation);
        ok &= save(*s.operationEditor, folder);
        s.operationEditor->closeLookups();
        s.processCard->closeDatasets();
        dm.proc_tech.close();
        s.itemPicker->dataset().setStatement(dm.inventory_items.statement());
        ok &= save(*s.itemPicker, folder);

        // Orders: the list with its header dialog on the first order, the rows of
        // order 1 with the row dialog, production orders, current production and
        // the reserve of the bracket.
        s.customerOrdersScreen->open();
        dm.app_doc.locate(QStringLiteral("id"), 1);
        ok &= save(*s.customerOrdersScreen, folder);
        s.orderHeaderEditor->prepareChange(dm.app_doc);
        ok &= save(*s.orderHeaderEditor, folder);
        s.orderRowsScreen->prepare(1);
        ok &= save(*s.orderRowsScreen, folder);
        s.orderRowsScreen->dataset().close();
        s.newOrderRowEditor->prepareFor(1);
        ok &= save(*s.newOrderRowEditor, folder);
        s.newOrderRowEditor->closeLookups();
        dm.app_doc.close();
        for (GridScreen* screen : {static_cast<GridScreen*>(s.productionOrdersScreen.get()), static_cast<GridScreen*>(s.currentProductionScreen.get())}) {
            screen->dataset().open();
            ok &= save(*screen, folder);
            screen->dataset().close();
        }
        dm.app_spec.setParam(QStringLiteral("ii_id"), 7);
        dm.app_spec.open();
        ok &= save(*s.productReserveScreen, folder);
        dm.app_spec.close();

        // Warehouses: the raw-material stock, receipt 2 with its header, lines and
        // line dialog, the requirement with the choice for the frame's angle, and
        // the finished goods with the workshop's receipt.
        dm.stock.open();
        dm.stock.setSort(QStringLiteral("ii_caption ASC"));
        ok &= save(*s.rawStockScreen, folder);
        dm.stock.close();
        dm.stock_in.open();
        dm.stock_in.setSort(QStringLiteral("date_in DESC"));
        ok &= save(*s.rawReceiptsScreen, folder);
        dm.stock_in.locate(QStringLiteral("id"), 2);
        s.rawReceiptHeaderEditor->prepareChange(dm.stock_in);
        ok &= save(*s.rawReceiptHeaderEditor, folder);
        s.rawReceiptHeaderEditor->closeLookups();
        s.rawReceiptLinesScreen->prepare(2);
        ok &= save(*s.rawReceiptLinesScreen, folder);
        s.rawReceiptLinesScreen->dataset().close();
        dm.stock_in.close();
        s.newReceiptLineEditor->prepareFor(2);
        ok &= save(*s.newReceiptLineEditor, folder);
        dm.spec_out.open();
        ok &= save(*s.requirementScreen, folder);
        dm.spec_out.locate(QStringLiteral("id_app_spec"), 2);
        s.issuingWarehouseDialog->prepareFor(dm.spec_out.integer(QStringLiteral("id")), dm.spec_out.integer(QStringLiteral("ii_id")));
        ok &= save(*s.issuingWarehouseDialog, folder);
        s.issuingWarehouseDialog->closeList();
        dm.spec_out.close();
        for (GridScreen* screen : {static_cast<GridScreen*>(s.finishedGoodsStockScreen.get()), static_cast<GridScreen*>(s.finishedGoodsReceiptsScreen.get())}) {
            screen->dataset().open();
            ok &= save(*screen, folder);
        }
        s.finishedGoodsReceiptScreen->prepare(s.finishedGoodsReceiptsScreen->dataset());
        ok &= save(*s.finishedGoodsReceiptScreen, folder);
        s.finishedGoodsReceiptScreen->dataset().close();
        s.finishedGoodsStockScreen->dataset().close();
        s.finishedGoodsReceiptsScreen->dataset().close();
        s.newFinishedGoodsReceiptEditor->prepareAdd();
        ok &= save(*s.newFinishedGoodsReceiptEditor, folder);
        s.newFinishedGoodsReceiptEditor->closeLookups();

        // Moves and counts: a move of angle and tube to the blanks' warehouse and
        // a count of the raw materials half typed, laid out for the pictures in
        // a transaction that is rolled back.
        {
            Transaction pictures(dm.connection);
            const QDate today = QDate::currentDate();
            const long long move = addTransfer(dm, today, 4, 5, QStringLiteral("Заготовки на участок резки"));
            addTransferLine(dm, move, 3, 50);
            addTransferLine(dm, move, 2, 100);
            s.transfersScreen->dataset().open();
            ok &= save(*s.transfersScreen, folder);
            s.transferLinesScreen->prepare(s.transfersScreen->dataset());
            ok &= save(*s.transferLinesScreen, folder);
            s.transferLinesScreen->dataset().close();
            s.transfersScreen->dataset().close();
            const long long count = addStockCount(dm, today, 4);
            fillStockCount(dm, count);
            Rows lines = dm.connection.read(QStringLiteral("select id, id_ii, book_cnt from stk_stocks.stock_count_line "
                                                                "where id_stock_count = :c and id_ii <= 3"),
                                                 {{QStringLiteral("c"), count}});
            while (lines.next())
                setCounted(dm, lines.value(0).toLongLong(),
                           decimalOf(lines, 2) - Decimal(lines.value(1).toLongLong() == 1 ? 2 : 0));
            s.stockCountsScreen->dataset().open();
            ok &= save(*s.stockCountsScreen, folder);
            s.stockCountScreen->prepare(s.stockCountsScreen->dataset());
            ok &= save(*s.stockCountScreen, folder);
            s.stockCountScreen->dataset().close();
            s.stockCountsScreen->dataset().close();
        }

        // Supply: the requirement, the purchase requests and the first request.
        for (GridScreen* screen : {static_cast<GridScreen*>(s.purchaseRequirementScreen.get()), static_cast<GridScreen*>(s.purchaseRequestsScreen.get())}) {
            screen->dataset().open();
            ok &= save(*screen, folder);
        }
        s.purchaseRequestEditor->prepareChange(s.purchaseRequestsScreen->dataset());
        ok &= save(*s.purchaseRequestEditor, folder);
        s.purchaseRequirementScreen->dataset().close();
        s.purchaseRequestsScreen->dataset().close();

        // Reports: this month's earnings by worker, and the time sheet of shift 1.
        s.reports->prepare();
        ok &= save(*s.reports, folder);
        s.reports->findChild<QPushButton*>(QStringLiteral("print"))->click();
        s.reports->dataset().close();
        s.timeSheet->showMonth(QDate::currentDate().month(), QDate::currentDate().year(), 1);
        ok &= save(*s.timeSheet, folder);
        s.timeSheet->findChild<QPushButton*>(QStringLiteral("print"))->click();
        s.timeSheet->dataset().close();
        // The change history: the journal record of today's first shift, and
        // this month's log; the logins; the workstation's data source.
        RowHistoryScreen history(dm.connection, interaction);
        history.prepare(QStringLiteral("accounts_dep.smena"), 4);
        ok &= save(history, folder);
        ChangeLogScreen log(dm, interaction);
        log.prepare();
        ok &= save(log, folder);
        LoginsScreen logins(dm, interaction);
        logins.dataset().open();
        ok &= save(logins, folder);
        ConnectionSetupDialog setup(interaction, QString::fromLatin1(DataModule::StartupDataSource));
        setup.fill();
        ok &= save(setup, folder);
        OrganizationEditor organization(dm.connection, interaction);
        organization.open();   // reads the name; shown by save()
        ok &= save(organization, folder);
        return ok && interaction.printed ? 0 : 1;
    } catch (const DbError& e) {
        QTextStream(stderr) << e.message() << Qt::endl;
        return 1;
    }
}
