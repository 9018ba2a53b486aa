#pragma once

#include "Dataset.h"
#include "EditorScreen.h"

class DataModule;

// The header of a stock count: its date, the warehouse counted, a note.
class StockCountEditor : public EditorScreen {
    Q_OBJECT
public:
    StockCountEditor(DataModule& dm, Interaction& interaction, QWidget* parent = nullptr);

private:
    Dataset m_warehouses;
};
