#pragma once

#include "ListScreen.h"

class TDataModule6;
class TForm42;
class TForm43;

// The customer orders ("заявки в производство"), newest first: headers are
// added and changed with the header dialog; a double click or the row's "…"
// opens the order's rows.  An order is deleted with its rows only while none of
// them is in work.
class TForm41 : public ListScreen {
    Q_OBJECT
public:
    TForm41(TDataModule6& dm, Interaction& interaction, TForm43& header, TForm42& rows);

    // From the main menu: the orders read afresh, newest first.
    void open();

private:
    void activateRow() override;
    void deleteCurrent() override;
    void openRows();

    TDataModule6& m_dm;
    TForm42& m_rows;
};
