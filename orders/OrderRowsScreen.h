#pragma once

#include "DocumentLinesScreen.h"

class DataModule;
class NewOrderRowEditor;

// The rows of one customer order: item, quantity, paint, price and cost
// price.  Rows not yet in work are painted pale pink; only they can be deleted.
// A wrong row is deleted and entered again: rows are not changed.
class OrderRowsScreen : public DocumentLinesScreen {
    Q_OBJECT
public:
    OrderRowsScreen(DataModule& dm, Interaction& interaction, NewOrderRowEditor& rowDialog);

    long long orderId() const { return document(); }

    // Reads the rows of the order that is current in the order list.
    void prepare(const Dataset& orders);
    // Shows them; the rows are closed again afterwards.
    void openOrder(const Dataset& orders);

private:
    void add() override;
    void deleteLine(long long id) override;

    DataModule& m_dm;
    NewOrderRowEditor& m_rowDialog;
};
