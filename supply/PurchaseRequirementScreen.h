#pragma once

#include "GridScreen.h"

class DataModule;

// The purchase requirement: for each material of the order rows, what the rows
// still need taken out of stock, what the warehouses hold, and what is left to
// buy (pink and dark red) or held beyond the need (green).
class PurchaseRequirementScreen : public GridScreen {
    Q_OBJECT
public:
    PurchaseRequirementScreen(DataModule& dm, Interaction& interaction);

    void open();
    // The requirement with a material's row current.
    void openAt(long long material);
};
