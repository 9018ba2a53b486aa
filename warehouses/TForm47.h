#pragma once

#include "GridScreen.h"

class TDataModule6;
class TForm57;

// The requirement: the material and paint lines of the order rows in work.  The
// storekeeper chooses each line's issuing warehouse ("…" in "Склад отгрузки")
// and issues the row ("Отгрузить", or a double click on its material line).
class TForm47 : public GridScreen {
    Q_OBJECT
public:
    TForm47(TDataModule6& dm, Interaction& interaction, TForm57& warehouses);

    int Tag = 0;
    // From the stock screen: the lines read afresh.
    void open();

private:
    void activateRow() override;
    void chooseWarehouse();

    TDataModule6& m_dm;
    TForm57& m_warehouses;
};
