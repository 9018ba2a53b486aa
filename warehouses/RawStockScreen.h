#pragma once

#include "GridScreen.h"

class DataModule;
class RawReceiptsScreen;
class RequirementScreen;

// The stock of the raw-material and blanks warehouses: what each holds, what
// of it is reserved for order rows in work, and at what price.  "Приход" opens
// the receipt orders, "Расход" the requirement of the order rows in work.
class RawStockScreen : public GridScreen {
    Q_OBJECT
public:
    RawStockScreen(DataModule& dm, Interaction& interaction, RawReceiptsScreen& receipts,
                   RequirementScreen& requirement);

    // From the main menu: the stock read afresh, by item.
    void open();
    // The order of the list's statement, in the dataset's terms.
    static const QString ItemOrder;

private:
    RawReceiptsScreen& m_receipts;
    RequirementScreen& m_requirement;
};
