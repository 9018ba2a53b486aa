#pragma once

#include "Dataset.h"
#include "ListScreen.h"

class TDataModule6;
class TForm38;
class TForm39;

// The raw-material receipt orders, newest first; an order with lines not yet in
// stock is pale pink.  Headers are added and changed with the header dialog; a
// double click or the row's "…" opens the order's lines.  An order with a line
// in stock is not deleted.
class TForm37 : public ListScreen {
    Q_OBJECT
public:
    TForm37(TDataModule6& dm, Interaction& interaction, TForm39& header, TForm38& lines);

    // From the stock screen: the orders read afresh, newest first.
    void open();

private:
    void activateRow() override;
    void deleteCurrent() override;
    void openLines();

    TDataModule6& m_dm;
    TForm38& m_lines;
};
