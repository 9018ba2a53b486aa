#pragma once

#include "EditorScreen.h"

class QLabel;
class QLineEdit;
class DataModule;
class ItemsScreen;

// A new line of a raw-material receipt order: the item (any but a product),
// the quantity in the item's unit and the price per unit.
class NewReceiptLineEditor : public EditorScreen {
    Q_OBJECT
public:
    NewReceiptLineEditor(DataModule& dm, Interaction& interaction, ItemsScreen& items);

    void prepareFor(long long receipt);

    long long itemId = 0;
    long long unitId = 0;

protected:
    void done(int result) override;

private:
    void clear() override;
    void fill(const Dataset&) override {}
    void insert() override;
    void update() override {}
    void pickItem();

    DataModule& m_dm;
    ItemsScreen& m_items;
    long long m_receipt = 0;
    QLineEdit* m_item = nullptr;
    NumberEdit* m_quantity = nullptr;
    QLabel* m_unit = nullptr;
    NumberEdit* m_price = nullptr;
};
