#pragma once

#include "DocumentLinesScreen.h"

class DataModule;
class NewReceiptLineEditor;

// The lines of one raw-material receipt order: what arrived, how many, at what
// price.  A line not yet in stock is pale pink and can be deleted; a double
// click takes it into stock.
class RawReceiptLinesScreen : public DocumentLinesScreen {
    Q_OBJECT
public:
    RawReceiptLinesScreen(DataModule& dm, Interaction& interaction, NewReceiptLineEditor& lineDialog);

    // Reads the lines of the order that is current in the receipt order list.
    void prepare(const Dataset& orders);
    // Shows them; afterwards the receipt order list shows the order's new state.
    void openReceipt(const Dataset& orders);

private:
    void activateRow() override;
    void add() override;
    void deleteLine(long long id) override;

    DataModule& m_dm;
    NewReceiptLineEditor& m_lineDialog;
};
