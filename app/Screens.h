#pragma once

#include <functional>
#include <memory>
#include <vector>

class QDialog;

class Interaction;
class DataModule;
class WorkerEditor;
class ItemsScreen;
class ProcessesScreen;
class WorkersScreen;
class ItemEditor;
class OperationTypesScreen;
class OperationTypeEditor;
class OperationEditor;
class WorkRecordEditor;
class CounterpartyEditor;
class PositionsScreen;
class PositionEditor;
class NomenclatureKindsScreen;
class NomenclatureKindEditor;
class DepartmentsScreen;
class DepartmentEditor;
class RolesScreen;
class CounterpartiesScreen;
class RoleAdministrationScreen;
class RawStockScreen;
class RawReceiptsScreen;
class RawReceiptLinesScreen;
class RawReceiptHeaderEditor;
class NewReceiptLineEditor;
class RequirementScreen;
class FinishedGoodsStockScreen;
class FinishedGoodsReceiptsScreen;
class FinishedGoodsReceiptScreen;
class NewFinishedGoodsReceiptEditor;
class IssuingWarehouseDialog;
class TransfersScreen;
class TransferEditor;
class TransferLinesScreen;
class TransferLineEditor;
class StockCountsScreen;
class StockCountEditor;
class StockCountScreen;
class PurchaseRequirementScreen;
class PurchaseRequestsScreen;
class PurchaseRequestEditor;
class ProcessCard;
class CustomerOrdersScreen;
class OrderRowsScreen;
class OrderHeaderEditor;
class NewOrderRowEditor;
class ProductionJournal;
class CurrentProductionScreen;
class ProductReserveScreen;
class ProductionOrdersScreen;
class RoleEditor;
class ItemPicker;
class ReportsScreen;
class TimeSheetScreen;
class WorkerRecords;

// A screen made the first time it is used, so that the program comes up without
// building every screen of every subsystem first.
template <class T>
class Lazy {
public:
    void setMake(std::function<std::unique_ptr<T>()> make) { m_make = std::move(make); }
    // What is done to the screen as soon as it is made (the screens it opens).
    void whenMade(std::function<void(T&)> connect) { m_connect = std::move(connect); }
    T* get() const
    {
        if (!m_made) {
            m_made = m_make();
            if (m_connect)
                m_connect(*m_made);
        }
        return m_made.get();
    }
    T* operator->() const { return get(); }
    T& operator*() const { return *get(); }

private:
    std::function<std::unique_ptr<T>()> m_make;
    std::function<void(T&)> m_connect;
    mutable std::unique_ptr<T> m_made;
};

// Every working screen of the program, created once when first used, hidden,
// and reused each time it is opened.
struct Screens {
    Screens(DataModule& dm, Interaction& interaction);
    ~Screens();

    // Every screen (all of them made), for what is true of them all.
    std::vector<QDialog*> all() const;

    Lazy<WorkerEditor> workerEditor;
    Lazy<ItemsScreen> itemsScreen;
    Lazy<ProcessesScreen> processesScreen;
    Lazy<WorkersScreen> workersScreen;
    Lazy<ItemEditor> itemEditor;
    Lazy<OperationTypesScreen> operationTypesScreen;
    Lazy<OperationTypeEditor> operationTypeEditor;
    Lazy<OperationEditor> operationEditor;
    Lazy<WorkRecordEditor> workRecordEditor;
    Lazy<CounterpartyEditor> counterpartyEditor;
    Lazy<PositionsScreen> positionsScreen;
    Lazy<PositionEditor> positionEditor;
    Lazy<NomenclatureKindsScreen> nomenclatureKindsScreen;
    Lazy<NomenclatureKindEditor> nomenclatureKindEditor;
    Lazy<DepartmentsScreen> departmentsScreen;
    Lazy<DepartmentEditor> departmentEditor;
    Lazy<RolesScreen> rolesScreen;
    Lazy<CounterpartiesScreen> counterpartiesScreen;
    Lazy<ProcessCard> processCard;
    Lazy<RoleAdministrationScreen> roleAdministrationScreen;
    Lazy<RawStockScreen> rawStockScreen;
    Lazy<RawReceiptsScreen> rawReceiptsScreen;
    Lazy<RawReceiptLinesScreen> rawReceiptLinesScreen;
    Lazy<RawReceiptHeaderEditor> rawReceiptHeaderEditor;
    Lazy<NewReceiptLineEditor> newReceiptLineEditor;
    Lazy<CustomerOrdersScreen> customerOrdersScreen;
    Lazy<OrderRowsScreen> orderRowsScreen;
    Lazy<OrderHeaderEditor> orderHeaderEditor;
    Lazy<NewOrderRowEditor> newOrderRowEditor;
    Lazy<ProductionJournal> productionJournal;
    Lazy<CurrentProductionScreen> currentProductionScreen;
    Lazy<RequirementScreen> requirementScreen;
    Lazy<ProductReserveScreen> productReserveScreen;
    Lazy<FinishedGoodsStockScreen> finishedGoodsStockScreen;
    Lazy<FinishedGoodsReceiptsScreen> finishedGoodsReceiptsScreen;
    Lazy<FinishedGoodsReceiptScreen> finishedGoodsReceiptScreen;
    Lazy<NewFinishedGoodsReceiptEditor> newFinishedGoodsReceiptEditor;
    Lazy<ProductionOrdersScreen> productionOrdersScreen;
    Lazy<IssuingWarehouseDialog> issuingWarehouseDialog;
    Lazy<TransferEditor> transferEditor;
    Lazy<TransferLineEditor> transferLineEditor;
    Lazy<TransferLinesScreen> transferLinesScreen;
    Lazy<TransfersScreen> transfersScreen;
    Lazy<StockCountEditor> stockCountEditor;
    Lazy<StockCountScreen> stockCountScreen;
    Lazy<StockCountsScreen> stockCountsScreen;
    Lazy<PurchaseRequirementScreen> purchaseRequirementScreen;
    Lazy<PurchaseRequestsScreen> purchaseRequestsScreen;
    Lazy<PurchaseRequestEditor> purchaseRequestEditor;
    Lazy<RoleEditor> roleEditor;
    Lazy<ItemPicker> itemPicker;
    Lazy<WorkerRecords> workerRecords;
    Lazy<ReportsScreen> reports;
    Lazy<TimeSheetScreen> timeSheet;

private:
    // `screen` made with the data module, the interaction and `others` (screens,
    // made first, or anything else), when it is first used.
    template <class T, class... Others>
    void later(Lazy<T>& screen, DataModule& dm, Interaction& interaction, Others&... others);
    void connectScreens(DataModule& dm, Interaction& interaction);
};
