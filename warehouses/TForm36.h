#pragma once

#include "GridScreen.h"

class TDataModule6;
class TForm37;
class TForm47;

// The stock of the raw-material and blanks warehouses: what each holds, what
// of it is reserved for order rows in work, and at what price.  "Приход" opens
// the receipt orders, "Расход" the requirement of the order rows in work.
class TForm36 : public GridScreen {
    Q_OBJECT
public:
    TForm36(TDataModule6& dm, Interaction& interaction, TForm37& receipts, TForm47& requirement);

    int Tag = 0;
    // From the main menu: the stock read afresh, by item.
    void open();

private:
    TDataModule6& m_dm;
    TForm37& m_receipts;
    TForm47& m_requirement;
};
