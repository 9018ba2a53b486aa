#pragma once

#include "NewLineEditor.h"

class DataModule;
class ItemsScreen;

// A new line of a move: an item that is not a product, and the quantity in
// its unit.
class TransferLineEditor : public NewLineEditor {
    Q_OBJECT
public:
    TransferLineEditor(DataModule& dm, Interaction& interaction, ItemsScreen& items);

private:
    void insert() override;
    void pickItem() override;

    DataModule& m_dm;
    ItemsScreen& m_items;
    long long m_itemId = 0;
    NumberEdit* m_quantity = nullptr;
};
