#pragma once

#include "Dataset.h"
#include "ListScreen.h"

class DataModule;
class RawReceiptLinesScreen;
class RawReceiptHeaderEditor;

// The raw-material receipt orders, newest first; an order with lines not yet in
// stock is pale pink.  Headers are added and changed with the header dialog; a
// double click or the row's "…" opens the order's lines.  An order with a line
// in stock is not deleted.
class RawReceiptsScreen : public ListScreen {
    Q_OBJECT
public:
    RawReceiptsScreen(DataModule& dm, Interaction& interaction, RawReceiptHeaderEditor& header,
                      RawReceiptLinesScreen& lines);

    // From the stock screen: the orders read afresh, newest first (only those
    // `keep` accepts, when given).
    void open(Dataset::RowFilter keep = {});

private:
    void activateRow() override;
    void deleteCurrent() override;
    void openLines();

    DataModule& m_dm;
    RawReceiptLinesScreen& m_lines;
};
