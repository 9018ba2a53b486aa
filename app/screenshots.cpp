// Renders every screen of the program, filled from the demo database, to PNG
// files: vizodi_erp_screenshots OUTPUT_FOLDER.  Run under the offscreen platform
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

#include <QApplication>
#include <QComboBox>
#include <QDate>
#include <QDir>
#include <QPixmap>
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

    WidgetInteraction interaction;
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
        ok &= save(*program.screens->form45, folder);   // showing it reads today's first shift

        // The work-record editor with the first product and order row chosen.
        WorkRecordEditor& editor = *program.screens->form11;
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
        s.form30->prepareBrowse();
        list(*s.form30, dm.department, s.form31.get());
        list(*s.form26, dm.staffpos, s.form27.get());
        list(*s.form32, dm.role, nullptr);
        list(*s.form28, dm.nomenclature, s.form29.get());
        s.form34->prepareBrowse();
        list(*s.form34, dm.jur_person, s.form14.get());
        s.form35->prepareBrowse();
        list(*s.form35, dm.role, s.form58.get());
        s.form5->prepareBrowse();
        list(*s.form5, dm.workers, s.form2.get());

        s.form3->prepareBrowse();
        list(*s.form3, dm.inventory_items, s.form7.get());
        s.form8->prepareBrowse();
        list(*s.form8, dm.operation_type, s.form9.get());
        s.form4->prepareBrowse();
        list(*s.form4, dm.proc_tech, nullptr);
        dm.proc_tech.open();
        s.form33->prepareExisting(dm.proc_tech, false);
        ok &= save(*s.form33, folder);
        s.form10->prepareChange(dm.operation);
        ok &= save(*s.form10, folder);
        s.form10->closeLookups();
        s.form33->closeDatasets();
        dm.proc_tech.close();
        s.form303->dataset().setStatement(dm.inventory_items.statement());
        ok &= save(*s.form303, folder);

        // Orders: the list with its header dialog on the first order, the rows of
        // order 1 with the row dialog, production orders, current production and
        // the reserve of the bracket.
        s.form41->open();
        dm.app_doc.locate(QStringLiteral("id"), 1);
        ok &= save(*s.form41, folder);
        s.form43->prepareChange(dm.app_doc);
        ok &= save(*s.form43, folder);
        s.form42->prepare(1);
        ok &= save(*s.form42, folder);
        s.form42->dataset().close();
        s.form44->prepareFor(1);
        ok &= save(*s.form44, folder);
        s.form44->closeLookups();
        dm.app_doc.close();
        for (GridScreen* screen : {static_cast<GridScreen*>(s.form55.get()), static_cast<GridScreen*>(s.form46.get())}) {
            screen->dataset().open();
            ok &= save(*screen, folder);
            screen->dataset().close();
        }
        dm.app_spec.setParam(QStringLiteral("ii_id"), 7);
        dm.app_spec.open();
        ok &= save(*s.form48, folder);
        dm.app_spec.close();

        // Warehouses: the raw-material stock, receipt 2 with its header, lines and
        // line dialog, the requirement with the choice for the frame's angle, and
        // the finished goods with the workshop's receipt.
        dm.stock.open();
        dm.stock.setSort(QStringLiteral("ii_caption ASC"));
        ok &= save(*s.form36, folder);
        dm.stock.close();
        dm.stock_in.open();
        dm.stock_in.setSort(QStringLiteral("date_in DESC"));
        ok &= save(*s.form37, folder);
        dm.stock_in.locate(QStringLiteral("id"), 2);
        s.form39->prepareChange(dm.stock_in);
        ok &= save(*s.form39, folder);
        s.form39->closeLookups();
        s.form38->prepare(2);
        ok &= save(*s.form38, folder);
        s.form38->dataset().close();
        dm.stock_in.close();
        s.form40->prepareFor(2);
        ok &= save(*s.form40, folder);
        dm.spec_out.open();
        ok &= save(*s.form47, folder);
        dm.spec_out.locate(QStringLiteral("id_app_spec"), 2);
        s.form57->prepareFor(dm.spec_out.integer(QStringLiteral("id")), dm.spec_out.integer(QStringLiteral("ii_id")));
        ok &= save(*s.form57, folder);
        s.form57->closeList();
        dm.spec_out.close();
        for (GridScreen* screen : {static_cast<GridScreen*>(s.form50.get()), static_cast<GridScreen*>(s.form51.get())}) {
            screen->dataset().open();
            ok &= save(*screen, folder);
        }
        s.form53->prepare(s.form51->dataset());
        ok &= save(*s.form53, folder);
        s.form53->dataset().close();
        s.form50->dataset().close();
        s.form51->dataset().close();
        s.form54->prepareAdd();
        ok &= save(*s.form54, folder);
        s.form54->closeLookups();

        // Supply: the requirement, the purchase requests and the first request.
        for (GridScreen* screen : {static_cast<GridScreen*>(s.form59.get()), static_cast<GridScreen*>(s.form60.get())}) {
            screen->dataset().open();
            ok &= save(*screen, folder);
        }
        s.form61->prepareChange(s.form60->dataset());
        ok &= save(*s.form61, folder);
        s.form59->dataset().close();
        s.form60->dataset().close();

        // Reports: this month's earnings by worker, and the time sheet of shift 1.
        s.reports->prepare();
        ok &= save(*s.reports, folder);
        s.reports->dataset().close();
        s.timeSheet->showMonth(QDate::currentDate().month(), QDate::currentDate().year(), 1);
        ok &= save(*s.timeSheet, folder);
        s.timeSheet->dataset().close();
        return ok ? 0 : 1;
    } catch (const DbError& e) {
        QTextStream(stderr) << e.message() << Qt::endl;
        return 1;
    }
}
