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

    Lazy<WorkerEditor> form2;
    Lazy<ItemsScreen> form3;
    Lazy<ProcessesScreen> form4;
    Lazy<WorkersScreen> form5;
    Lazy<ItemEditor> form7;
    Lazy<OperationTypesScreen> form8;
    Lazy<OperationTypeEditor> form9;
    Lazy<OperationEditor> form10;
    Lazy<WorkRecordEditor> form11;
    Lazy<CounterpartyEditor> form14;
    Lazy<PositionsScreen> form26;
    Lazy<PositionEditor> form27;
    Lazy<NomenclatureKindsScreen> form28;
    Lazy<NomenclatureKindEditor> form29;
    Lazy<DepartmentsScreen> form30;
    Lazy<DepartmentEditor> form31;
    Lazy<RolesScreen> form32;
    Lazy<CounterpartiesScreen> form34;
    Lazy<ProcessCard> form33;
    Lazy<RoleAdministrationScreen> form35;
    Lazy<RawStockScreen> form36;
    Lazy<RawReceiptsScreen> form37;
    Lazy<RawReceiptLinesScreen> form38;
    Lazy<RawReceiptHeaderEditor> form39;
    Lazy<NewReceiptLineEditor> form40;
    Lazy<CustomerOrdersScreen> form41;
    Lazy<OrderRowsScreen> form42;
    Lazy<OrderHeaderEditor> form43;
    Lazy<NewOrderRowEditor> form44;
    Lazy<ProductionJournal> form45;
    Lazy<CurrentProductionScreen> form46;
    Lazy<RequirementScreen> form47;
    Lazy<ProductReserveScreen> form48;
    Lazy<FinishedGoodsStockScreen> form50;
    Lazy<FinishedGoodsReceiptsScreen> form51;
    Lazy<FinishedGoodsReceiptScreen> form53;
    Lazy<NewFinishedGoodsReceiptEditor> form54;
    Lazy<ProductionOrdersScreen> form55;
    Lazy<IssuingWarehouseDialog> form57;
    Lazy<PurchaseRequirementScreen> form59;
    Lazy<PurchaseRequestsScreen> form60;
    Lazy<PurchaseRequestEditor> form61;
    Lazy<RoleEditor> form58;
    Lazy<ItemPicker> form303;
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
