#pragma once

#include "ListScreen.h"

class DataModule;
class OrderRowsScreen;
class OrderHeaderEditor;

// The customer orders ("заявки в производство"), newest first: headers are
// added and changed with the header dialog; a double click or the row's "…"
// opens the order's rows.  An order is deleted with its rows only while none of
// them is in work.
class CustomerOrdersScreen : public ListScreen {
    Q_OBJECT
public:
    CustomerOrdersScreen(DataModule& dm, Interaction& interaction, OrderHeaderEditor& header, OrderRowsScreen& rows);

    // The orders read afresh, newest first.
    void open();
    // From the main menu: shows them, and closes them with the screen.
    void showOrders();
    // One order's rows, over the orders read afresh.
    void showOrderRows(long long order);

private:
    void activateRow() override;
    void deleteCurrent() override;
    void openRows();

    DataModule& m_dm;
    OrderRowsScreen& m_rows;
};
