#pragma once

#include "GridScreen.h"

class TDataModule6;

// The purchase requirement: for each material of the order rows, what the rows
// still need taken out of stock, what the warehouses hold, and what is left to
// buy (pink and dark red) or held beyond the need (green).
class TForm59 : public GridScreen {
    Q_OBJECT
public:
    TForm59(TDataModule6& dm, Interaction& interaction);

    void open();
};
