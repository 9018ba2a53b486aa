#pragma once

#include "GridScreen.h"

class DataModule;
class ProductReserveScreen;

// Current production: the order rows totalled by product, material and paint,
// with the material they need and what the warehouses hold of it.  A double
// click opens the product's rows for reserving.
class CurrentProductionScreen : public GridScreen {
    Q_OBJECT
public:
    CurrentProductionScreen(DataModule& dm, Interaction& interaction, ProductReserveScreen& reserve);

    void open();

private:
    void activateRow() override;

    ProductReserveScreen& m_reserve;
};
