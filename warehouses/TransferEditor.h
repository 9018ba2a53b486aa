#pragma once

#include "Dataset.h"
#include "EditorScreen.h"

class DataModule;

// The header of a move between warehouses: its date, the warehouse the goods
// leave and the one they go to, a note.  A posted move is not changed: the
// database says so.
class TransferEditor : public EditorScreen {
    Q_OBJECT
public:
    TransferEditor(DataModule& dm, Interaction& interaction, QWidget* parent = nullptr);

private:
    Dataset m_from;
    Dataset m_to;
};
