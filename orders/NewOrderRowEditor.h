#pragma once

#include "Dataset.h"
#include "NewLineEditor.h"

class LookupCombo;
class NumberEdit;
class QLabel;
class QLineEdit;
class DataModule;
class ItemsScreen;

// A new row of a customer order: the item (one that has a process, chosen with
// the process it is to be made by), the quantity in whole pieces, the paint
// when the item is painted, and the price, which may be below the item's cost
// price only when the person accepts it.
class NewOrderRowEditor : public NewLineEditor {
    Q_OBJECT
public:
    NewOrderRowEditor(DataModule& dm, Interaction& interaction, ItemsScreen& items);

    // Kept from the last pick: the emptied item field forces a new one.
    long long itemId = 0;
    long long paintFlag = 0;   // not 0: the item is painted and needs a colour
    long long materialId = 0;
    long long processId = 0;

protected:
    void done(int result) override;

private:
    void clear() override;
    bool confirm() override;
    void insert() override;
    void pickItem() override;
    Decimal costPrice() const;

    DataModule& m_dm;
    ItemsScreen& m_items;
    Dataset ral;
    Dataset cost_price;
    Dataset cnt_ii;
    QLineEdit* m_item = nullptr;
    QLabel* m_costPrice = nullptr;
    NumberEdit* m_quantity = nullptr;
    LookupCombo* m_paint = nullptr;
    NumberEdit* m_price = nullptr;
};
