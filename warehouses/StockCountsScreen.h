#pragma once

#include "ListScreen.h"

class DataModule;
class StockCountEditor;
class StockCountScreen;

// Stock counts, newest first: a draft is pale pink, a posted count shows its
// differences and their value.  Headers are added and changed with the header
// dialog; a double click or the row's "…" opens the count itself.
class StockCountsScreen : public ListScreen {
    Q_OBJECT
public:
    StockCountsScreen(DataModule& dm, Interaction& interaction, StockCountEditor& header, StockCountScreen& count);

    void open();

private:
    void activateRow() override;
    void openCount();

    StockCountScreen& m_count;
};
