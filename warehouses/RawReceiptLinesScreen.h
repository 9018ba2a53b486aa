#pragma once

#include "GridScreen.h"

class QLineEdit;
class DataModule;
class NewReceiptLineEditor;

// The lines of one raw-material receipt order: what arrived, how many, at what
// price.  A line not yet in stock is pale pink and can be deleted; a double
// click takes it into stock.
class RawReceiptLinesScreen : public GridScreen {
    Q_OBJECT
public:
    RawReceiptLinesScreen(DataModule& dm, Interaction& interaction, NewReceiptLineEditor& lineDialog);


    // Reads the lines of the order that is current in the receipt order list.
    void prepare(long long receipt);
    // Shows them; afterwards the receipt order list shows the order's new state.
    void openReceipt(long long receipt);

private:
    void activateRow() override;
    void add();
    void remove();

    DataModule& m_dm;
    NewReceiptLineEditor& m_lineDialog;
    long long m_receipt = 0;
    QLineEdit* m_number = nullptr;
    QLineEdit* m_date = nullptr;
    QLineEdit* m_document = nullptr;
    QLineEdit* m_supplier = nullptr;
    QLineEdit* m_warehouse = nullptr;
};
