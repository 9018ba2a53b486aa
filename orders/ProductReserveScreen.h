#pragma once

#include "GridScreen.h"

class QLineEdit;
class DataModule;

// The order rows of one product, one by one, each of which "Резерв" takes into
// work as the production orders screen does.
class ProductReserveScreen : public GridScreen {
    Q_OBJECT
public:
    ProductReserveScreen(DataModule& dm, Interaction& interaction);

private:
    void activateRow() override;
    void showProduct();

    DataModule& m_dm;
    QLineEdit* m_product = nullptr;
    QLineEdit* m_material = nullptr;
};
