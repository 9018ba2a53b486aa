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
#include "StockCountEditor.h"
#include "StockDocuments.h"
#include "StockCountScreen.h"
#include "StockCountsScreen.h"
#include "TransferEditor.h"
#include "TransferLineEditor.h"
#include "TransferLinesScreen.h"
#include "TransfersScreen.h"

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
    later(workerEditor, dm, interaction);
    later(itemEditor, dm, interaction);
    itemsScreen.setMake([this, &dm, &interaction] {
        return std::make_unique<ItemsScreen>(dm, interaction, dm.inventory_items, itemEditor.get());
    });
    later(operationTypeEditor, dm, interaction);
    later(operationTypesScreen, dm, interaction, operationTypeEditor);
    later(operationEditor, dm, interaction, operationTypesScreen);
    later(itemPicker, dm, interaction);
    later(processCard, dm, interaction, itemsScreen, itemPicker, operationEditor);
    later(processesScreen, dm, interaction, processCard);
    later(workersScreen, dm, interaction, workerEditor);
    later(workRecordEditor, dm, interaction, workersScreen);
    later(counterpartyEditor, dm, interaction);
    later(positionEditor, dm, interaction);
    later(positionsScreen, dm, interaction, positionEditor);
    later(nomenclatureKindEditor, dm, interaction);
    later(nomenclatureKindsScreen, dm, interaction, nomenclatureKindEditor);
    later(departmentEditor, dm, interaction);
    later(departmentsScreen, dm, interaction, departmentEditor);
    later(rolesScreen, dm, interaction);
    later(counterpartiesScreen, dm, interaction, counterpartyEditor);
    later(productionJournal, dm, interaction, workRecordEditor);
    later(roleEditor, dm, interaction);
    later(roleAdministrationScreen, dm, interaction, roleEditor);
    later(orderHeaderEditor, dm, interaction, workersScreen, counterpartiesScreen);
    later(newOrderRowEditor, dm, interaction, itemsScreen);
    later(orderRowsScreen, dm, interaction, newOrderRowEditor);
    later(customerOrdersScreen, dm, interaction, orderHeaderEditor, orderRowsScreen);
    later(productionOrdersScreen, dm, interaction);
    later(productReserveScreen, dm, interaction);
    later(currentProductionScreen, dm, interaction, productReserveScreen);
    later(issuingWarehouseDialog, dm, interaction);
    later(requirementScreen, dm, interaction, issuingWarehouseDialog);
    later(newReceiptLineEditor, dm, interaction, itemsScreen);
    later(rawReceiptHeaderEditor, dm, interaction);
    later(rawReceiptLinesScreen, dm, interaction, newReceiptLineEditor);
    later(rawReceiptsScreen, dm, interaction, rawReceiptHeaderEditor, rawReceiptLinesScreen);
    later(rawStockScreen, dm, interaction, rawReceiptsScreen, requirementScreen);
    later(newFinishedGoodsReceiptEditor, dm, interaction);
    later(finishedGoodsReceiptScreen, dm, interaction);
    later(finishedGoodsReceiptsScreen, dm, interaction, newFinishedGoodsReceiptEditor, finishedGoodsReceiptScreen);
    later(finishedGoodsStockScreen, dm, interaction, finishedGoodsReceiptsScreen);
    later(transferEditor, dm, interaction);
    later(transferLineEditor, dm, interaction, itemsScreen);
    later(transferLinesScreen, dm, interaction, transferLineEditor);
    later(transfersScreen, dm, interaction, transferEditor, transferLinesScreen);
    later(stockCountEditor, dm, interaction);
    later(stockCountScreen, dm, interaction);
    later(stockCountsScreen, dm, interaction, stockCountEditor, stockCountScreen);
    later(purchaseRequirementScreen, dm, interaction);
    later(purchaseRequestEditor, dm, interaction, workersScreen, counterpartiesScreen);
    later(purchaseRequestsScreen, dm, interaction, purchaseRequestEditor);
    later(workerRecords, dm, interaction);
    later(reports, dm, interaction, workerRecords);
    later(timeSheet, dm, interaction);
    connectScreens(dm, interaction);
}

// Screens that open one another.
void Screens::connectScreens(DataModule& dm, Interaction& interaction)
{
    // A kind's "…": the items of that kind, proposing it for new items.
    nomenclatureKindsScreen.whenMade([this, &dm, &interaction](NomenclatureKindsScreen& kinds) {
        kinds.openItems = [this, &dm, &interaction](long long kind) {
            Dataset& items = dm.inventory_items;
            itemsScreen->prepareBrowse();
            items.setFilter([kind](const Dataset& ds, int row) {
                return ds.storedText(row, ds.columnIndex(QStringLiteral("id_nom"))).toLongLong() == kind;
            });
            itemsScreen->defaultKind = kind;
            items.open();
            interaction.showModal(*itemsScreen);
            items.close();
            items.setFilter({});
        };
    });
    productionJournal.whenMade([this, &dm, &interaction](ProductionJournal& journal) {
        // The journal's "Наряд": the piecework order of the day and shift shown,
        // numbered by them.
        journal.printOrder = [&journal, &dm, &interaction] {
            Dataset records(dm.connection, u"piecework_order"_qs, report_sql::pieceworkOrder());
            records.setParam(u"data"_qs, journal.date());
            records.setParam(u"shift"_qs, journal.currentShift);
            records.open();
            const QString number = u"%1/%2"_qs.arg(journal.date().toString(u"yyyyMMdd"_qs)).arg(journal.currentShift);
            QTextDocument document;
            pieceworkDocument(document, records, {organizationName(dm.connection), {}, number}, journal.date(),
                              journal.currentShift);
            interaction.print(&journal, document, u"Наряд на сдельную работу"_qs, true);
        };
        // The journal's "Заявки": the production orders, where works can be cleared.
        journal.openOrders = [this, &journal] { productionOrdersScreen->open(true, journal.recordCommandsEnabled()); };
    });
    // An item's "…": the processes of that item.
    // A row only the warehouses together can serve: its moves prepared, and
    // the moves' list opened on the first.
    const MoveOffer offerMove = [this, &dm, &interaction](long long row) {
        interaction.perform(nullptr, [&] {
            const long long move = draftMovesFor(dm, row);
            if (move != 0)
                transfersScreen->open(move);
        });
    };
    productionOrdersScreen.whenMade([offerMove](ProductionOrdersScreen& screen) { screen.offerMove = offerMove; });
    productReserveScreen.whenMade([offerMove](ProductReserveScreen& screen) { screen.offerMove = offerMove; });
    itemsScreen.whenMade([this, &dm, &interaction](ItemsScreen& items) {
        items.openProcesses = [this, &dm, &interaction](long long item, const QString& marka) {
            Dataset& processes = dm.proc_tech;
            processes.setFilter([item](const Dataset& ds, int row) {
                return ds.storedText(row, ds.columnIndex(QStringLiteral("id_inventory_items"))).toLongLong() == item;
            });
            processes.open();
            processesScreen->setProduct(item, marka);
            interaction.showModal(*processesScreen);
            processesScreen->setProduct(0, {});
            processes.close();
            processes.setFilter({});
        };
    });
}

Screens::~Screens() = default;

std::vector<QDialog*> Screens::all() const
{
    return {workerEditor.get(),  itemsScreen.get(),  processesScreen.get(),  workersScreen.get(),  itemEditor.get(),  operationTypesScreen.get(),  operationTypeEditor.get(),
            operationEditor.get(), workRecordEditor.get(), counterpartyEditor.get(), positionsScreen.get(), positionEditor.get(), nomenclatureKindsScreen.get(), nomenclatureKindEditor.get(),
            departmentsScreen.get(), departmentEditor.get(), rolesScreen.get(), processCard.get(), counterpartiesScreen.get(), roleAdministrationScreen.get(), rawStockScreen.get(),
            rawReceiptsScreen.get(), rawReceiptLinesScreen.get(), rawReceiptHeaderEditor.get(), newReceiptLineEditor.get(), customerOrdersScreen.get(), orderRowsScreen.get(), orderHeaderEditor.get(),
            newOrderRowEditor.get(), productionJournal.get(), currentProductionScreen.get(), requirementScreen.get(), productReserveScreen.get(), finishedGoodsStockScreen.get(), finishedGoodsReceiptsScreen.get(),
            finishedGoodsReceiptScreen.get(), newFinishedGoodsReceiptEditor.get(), productionOrdersScreen.get(), issuingWarehouseDialog.get(), roleEditor.get(), purchaseRequirementScreen.get(), purchaseRequestsScreen.get(),
            purchaseRequestEditor.get(), itemPicker.get(), workerRecords.get(), reports.get(), timeSheet.get(),
            transferEditor.get(), transferLineEditor.get(), transferLinesScreen.get(), transfersScreen.get(),
            stockCountEditor.get(), stockCountScreen.get(), stockCountsScreen.get()};
}
