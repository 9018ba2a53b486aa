#pragma once

#include "GridScreen.h"

class QLineEdit;
class QPushButton;
class DataModule;
class NewOrderRowEditor;

// The rows of one customer order: item, quantity, paint, price and cost
// price.  Rows not yet in work are painted pale pink; only they can be deleted.
// A wrong row is deleted and entered again: rows are not changed.
class OrderRowsScreen : public GridScreen {
    Q_OBJECT
public:
    OrderRowsScreen(DataModule& dm, Interaction& interaction, NewOrderRowEditor& rowDialog);

    long long orderId() const { return m_order; }

    // Reads the rows of the order that is current in the order list.
    void prepare(long long order);
    // Shows them; the rows are closed again afterwards.
    void openOrder(long long order);

private:
    void add();
    void remove();
    void showHeader();

    DataModule& m_dm;
    NewOrderRowEditor& m_rowDialog;
    long long m_order = 0;
    QLineEdit* m_number = nullptr;
    QLineEdit* m_counterparty = nullptr;
    QLineEdit* m_made = nullptr;
    QLineEdit* m_shipped = nullptr;
    QLineEdit* m_executor = nullptr;
};
