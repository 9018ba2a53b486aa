#pragma once

#include "GridScreen.h"
#include "Orders.h"

class QPushButton;
class DataModule;

// The production orders: every order row with what it needs and what the
// warehouses hold of its material and paint.  A double click takes a row into
// work; "На склад" starts an empty order to stock for the logged-in person;
// opened from the production journal, "Очистить работы" deletes a row's works.
class ProductionOrdersScreen : public GridScreen {
    Q_OBJECT
public:
    // Prepares the moves that let a row be taken into work (set by the program).
    MoveOffer offerMove;

    ProductionOrdersScreen(DataModule& dm, Interaction& interaction);

    // Shows the rows, read afresh; from the journal with "Очистить работы",
    // enabled when the account may change the journal.
    void open(bool fromJournal, bool mayClearWorks = true);

private:
    void activateRow() override;
    void enterRow() override;
    void startOrderToStock();
    void clearWorks();

    DataModule& m_dm;
    QPushButton* m_clearWorks = nullptr;
};
