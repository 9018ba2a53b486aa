#pragma once

#include "GridScreen.h"

class TDataModule6;
class TForm53;
class TForm54;

// The finished-goods receipt orders, newest first.  A receipt is filled once
// from the finished order rows (a double click or the row's "…"); an empty one
// can be deleted.
class TForm51 : public GridScreen {
    Q_OBJECT
public:
    TForm51(TDataModule6& dm, Interaction& interaction, TForm54& newReceipt, TForm53& receipt);

    int Tag = 0;
    void open();

private:
    void activateRow() override;
    void add();

    TDataModule6& m_dm;
    TForm54& m_newReceipt;
    TForm53& m_receipt;
};
