#pragma once

#include "Dataset.h"
#include "EditorScreen.h"

class LookupCombo;
class QDateEdit;
class DataModule;

// A new finished-goods receipt: the producing department and the receiving
// warehouse (both kept from the last use) and the date (today).
class NewFinishedGoodsReceiptEditor : public EditorScreen {
    Q_OBJECT
public:
    NewFinishedGoodsReceiptEditor(DataModule& dm, Interaction& interaction);

private:
    void clear() override;
    void fill(const Dataset&) override {}
    bool confirm() override;
    void insert() override;
    void update() override {}

    DataModule& m_dm;
    Dataset dep_from;
    Dataset dep_in;
    QDateEdit* m_date = nullptr;
    LookupCombo* m_department = nullptr;
    LookupCombo* m_warehouse = nullptr;
};
