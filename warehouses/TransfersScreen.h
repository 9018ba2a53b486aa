#pragma once

#include "ListScreen.h"

class DataModule;
class TransferEditor;
class TransferLinesScreen;

// Moves between warehouses, newest first: a draft is pale pink.  Headers are
// added and changed with the header dialog, a double click or the row's "…"
// opens the lines; "Провести" moves the goods, "Отменить" moves them back
// while they are still free where they went.  Each says what it did.
class TransfersScreen : public ListScreen {
    Q_OBJECT
public:
    TransfersScreen(DataModule& dm, Interaction& interaction, TransferEditor& header, TransferLinesScreen& lines);

    // With move `current` chosen, when there is one.
    void open(long long current = 0);

private:
    void activateRow() override;
    void openLines();
    void post();
    void reverse();
    int afterwardsReread(const std::function<int()>& routine);

    DataModule& m_dm;
    TransferLinesScreen& m_lines;
};
