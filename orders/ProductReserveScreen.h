#pragma once

#include "GridScreen.h"
#include "Orders.h"

class QLineEdit;
class DataModule;

// The order rows of one product, one by one, each of which "Резерв" takes into
// work as the production orders screen does.
class ProductReserveScreen : public GridScreen {
    Q_OBJECT
public:
    // Prepares the moves that let a row be taken into work (set by the program).
    MoveOffer offerMove;

    ProductReserveScreen(DataModule& dm, Interaction& interaction);

    // Shows the order rows of one product, read afresh.
    void openProduct(long long item);

protected:
    void showEvent(QShowEvent* event) override;

private:
    void activateRow() override;
    // The current row's product and material over the grid, once it is shown.
    void showProduct();

    DataModule& m_dm;
    QLineEdit* m_product = nullptr;
    QLineEdit* m_material = nullptr;
};
