#pragma once

#include "GridScreen.h"

class TDataModule6;
class TForm48;

// Current production: the order rows totalled by product, material and paint,
// with the material they need and what the warehouses hold of it.  A double
// click opens the product's rows for reserving.
class TForm46 : public GridScreen {
    Q_OBJECT
public:
    TForm46(TDataModule6& dm, Interaction& interaction, TForm48& reserve);

    void open();

private:
    void activateRow() override;

    TDataModule6& m_dm;
    TForm48& m_reserve;
};
