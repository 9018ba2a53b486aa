#pragma once

#include "GridScreen.h"

class DataModule;
class FinishedGoodsReceiptScreen;
class NewFinishedGoodsReceiptEditor;

// The finished-goods receipt orders, newest first.  A receipt is filled once
// from the finished order rows (a double click or the row's "…"); an empty one
// can be deleted.
class FinishedGoodsReceiptsScreen : public GridScreen {
    Q_OBJECT
public:
    FinishedGoodsReceiptsScreen(DataModule& dm, Interaction& interaction, NewFinishedGoodsReceiptEditor& newReceipt,
                                FinishedGoodsReceiptScreen& receipt);

    void open();

private:
    void activateRow() override;
    void add();

    DataModule& m_dm;
    NewFinishedGoodsReceiptEditor& m_newReceipt;
    FinishedGoodsReceiptScreen& m_receipt;
};
