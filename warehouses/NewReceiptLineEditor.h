#pragma once

#include "NewLineEditor.h"

class DataModule;
class ItemsScreen;

// A new line of a raw-material receipt order: the item (any but a product),
// the quantity in the item's unit and the price per unit.
class NewReceiptLineEditor : public NewLineEditor {
    Q_OBJECT
public:
    NewReceiptLineEditor(DataModule& dm, Interaction& interaction, ItemsScreen& items);

    long long itemId = 0;
    long long unitId = 0;

private:
    void insert() override;
    void pickItem() override;

    DataModule& m_dm;
    ItemsScreen& m_items;
    QLineEdit* m_item = nullptr;
    NumberEdit* m_quantity = nullptr;
    NumberEdit* m_price = nullptr;
};
