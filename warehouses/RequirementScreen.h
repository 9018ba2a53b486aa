#pragma once

#include "GridScreen.h"

class DataModule;
class IssuingWarehouseDialog;

// The requirement: the material and paint lines of the order rows in work.  The
// storekeeper chooses each line's issuing warehouse ("…" in "Склад отгрузки")
// and issues the row ("Отгрузить", or a double click on its material line).
class RequirementScreen : public GridScreen {
    Q_OBJECT
public:
    RequirementScreen(DataModule& dm, Interaction& interaction, IssuingWarehouseDialog& warehouses);

    // From the stock screen: the lines read afresh.
    void open();

private:
    void activateRow() override;
    void chooseWarehouse();

    DataModule& m_dm;
    IssuingWarehouseDialog& m_warehouses;
};
