#include "Screens.h"

#include "DbGrid.h"

#include "DataModule.h"
#include "Interaction.h"
#include "OperationEditor.h"
#include "WorkRecordEditor.h"
#include "CounterpartyEditor.h"
#include "WorkerEditor.h"
#include "PositionsScreen.h"
#include "PositionEditor.h"
#include "NomenclatureKindsScreen.h"
#include "NomenclatureKindEditor.h"
#include "ItemsScreen.h"
#include "ItemPicker.h"
#include "ProcessCard.h"
#include "ProcessesScreen.h"
#include "DepartmentsScreen.h"
#include "DepartmentEditor.h"
#include "RolesScreen.h"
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
#include "ItemEditor.h"
#include "OperationTypesScreen.h"
#include "OperationTypeEditor.h"
#include "ReportsScreen.h"
#include "Reports.h"
#include "TimeSheetScreen.h"
#include "WorkerRecords.h"

#include <QTextDocument>

namespace {

template <class X>
decltype(auto) made(X& x)
{
    return *x;   // a screen another one refers to is made first
}

} // namespace

template <class T, class... Others>
void Screens::later(Lazy<T>& screen, DataModule& dm, Interaction& interaction, Others&... others)
{
    screen.setMake([&dm, &interaction, &others...] { return std::make_unique<T>(dm, interaction, made(others)...); });
}

// Each screen is made when first used, after the screens it refers to.
Screens::Screens(DataModule& dm, Interaction& interaction)
{
    later(form2, dm, interaction);
    later(form7, dm, interaction);
    form3.setMake([this, &dm, &interaction] {
        return std::make_unique<ItemsScreen>(dm, interaction, dm.inventory_items, form7.get());
    });
    later(form9, dm, interaction);
    later(form8, dm, interaction, form9);
    later(form10, dm, interaction, form8);
    later(form303, dm, interaction);
    later(form33, dm, interaction, form3, form303, form10);
    later(form4, dm, interaction, form33);
    later(form5, dm, interaction, form2);
    later(form11, dm, interaction, form5);
    later(form14, dm, interaction);
    later(form27, dm, interaction);
    later(form26, dm, interaction, form27);
    later(form29, dm, interaction);
    later(form28, dm, interaction, form29);
    later(form31, dm, interaction);
    later(form30, dm, interaction, form31);
    later(form32, dm, interaction);
    later(form34, dm, interaction, form14);
    later(form45, dm, interaction, form11);
    later(form58, dm, interaction);
    later(form35, dm, interaction, form58);
    later(form43, dm, interaction, form5, form34);
    later(form44, dm, interaction, form3);
    later(form42, dm, interaction, form44);
    later(form41, dm, interaction, form43, form42);
    later(form55, dm, interaction);
    later(form48, dm, interaction);
    later(form46, dm, interaction, form48);
    later(form57, dm, interaction);
    later(form47, dm, interaction, form57);
    later(form40, dm, interaction, form3);
    later(form39, dm, interaction);
    later(form38, dm, interaction, form40);
    later(form37, dm, interaction, form39, form38);
    later(form36, dm, interaction, form37, form47);
    later(form54, dm, interaction);
    later(form53, dm, interaction);
    later(form51, dm, interaction, form54, form53);
    later(form50, dm, interaction, form51);
    later(form59, dm, interaction);
    later(form61, dm, interaction, form5, form34);
    later(form60, dm, interaction, form61);
    later(workerRecords, dm, interaction);
    later(reports, dm, interaction, workerRecords);
    later(timeSheet, dm, interaction);
    connectScreens(dm, interaction);
}

// Screens that open one another.
void Screens::connectScreens(DataModule& dm, Interaction& interaction)
{
    // A kind's "…": the items of that kind, proposing it for new items.
    form28.whenMade([this, &dm, &interaction](NomenclatureKindsScreen& kinds) {
        kinds.openItems = [this, &dm, &interaction](long long kind) {
            Dataset& items = dm.inventory_items;
            form3->prepareBrowse();
            items.setFilter([kind](const Dataset& ds, int row) {
                return ds.storedText(row, ds.columnIndex(QStringLiteral("id_nom"))).toLongLong() == kind;
            });
            form3->defaultKind = kind;
            items.open();
            interaction.showModal(*form3);
            items.close();
            items.setFilter({});
        };
    });
    form45.whenMade([this, &interaction](ProductionJournal& journal) {
        // The journal's "Наряд": the shift's piecework order, printed.
        journal.printOrder = [&journal, &interaction] {
            QTextDocument document;
            pieceworkDocument(document, *journal.grid()->datasetModel(), journal.date(), journal.currentShift);
            interaction.print(&journal, document, u"Наряд на сдельную работу"_qs, true);
        };
        // The journal's "Заявки": the production orders, where works can be cleared.
        journal.openOrders = [this, &journal] { form55->open(true, journal.recordCommandsEnabled()); };
    });
    // An item's "…": the processes of that item.
    form3.whenMade([this, &dm, &interaction](ItemsScreen& items) {
        items.openProcesses = [this, &dm, &interaction](long long item, const QString& marka) {
            Dataset& processes = dm.proc_tech;
            processes.setFilter([item](const Dataset& ds, int row) {
                return ds.storedText(row, ds.columnIndex(QStringLiteral("id_inventory_items"))).toLongLong() == item;
            });
            processes.open();
            form4->setProduct(item, marka);
            form4->Tag = 2;
            interaction.showModal(*form4);
            form4->Tag = 0;
            processes.close();
            processes.setFilter({});
        };
    });
}

Screens::~Screens() = default;

std::vector<QDialog*> Screens::all() const
{
    return {form2.get(),  form3.get(),  form4.get(),  form5.get(),  form7.get(),  form8.get(),  form9.get(),
            form10.get(), form11.get(), form14.get(), form26.get(), form27.get(), form28.get(), form29.get(),
            form30.get(), form31.get(), form32.get(), form33.get(), form34.get(), form35.get(), form36.get(),
            form37.get(), form38.get(), form39.get(), form40.get(), form41.get(), form42.get(), form43.get(),
            form44.get(), form45.get(), form46.get(), form47.get(), form48.get(), form50.get(), form51.get(),
            form53.get(), form54.get(), form55.get(), form57.get(), form58.get(), form59.get(), form60.get(),
            form61.get(), form303.get(), workerRecords.get(), reports.get(), timeSheet.get()};
}
