#pragma once

#include "DocumentLinesScreen.h"

class DataModule;
class TransferLineEditor;

// The lines of one move between warehouses: the item, how much moves and what
// the first warehouse holds of it free, and, once posted, the price it moved
// at.  A draft's lines are added and deleted here.
class TransferLinesScreen : public DocumentLinesScreen {
    Q_OBJECT
public:
    TransferLinesScreen(DataModule& dm, Interaction& interaction, TransferLineEditor& lineDialog);

    // Reads the lines of the move `transfer`, whose header `move` describes
    // (a row of the moves' list).
    void prepare(const Dataset& move);
    void openTransfer(const Dataset& move);

private:
    void add() override;
    void deleteLine(long long id) override;

    DataModule& m_dm;
    TransferLineEditor& m_lineDialog;
};
