#pragma once

#include "Dataset.h"
#include "EditorScreen.h"

class LookupCombo;
class NumberEdit;
class QDateEdit;
class QLineEdit;
class DataModule;

// The header of a raw-material receipt order: the supplier, the receiving
// raw-material warehouse, the date and the supplier's accompanying document.
// Adding, it makes an order; changing, the list's current one.
class RawReceiptHeaderEditor : public EditorScreen {
    Q_OBJECT
public:
    RawReceiptHeaderEditor(DataModule& dm, Interaction& interaction);

private:
    void clear() override;
    void fill(const Dataset& row) override;
    bool confirm() override;
    void insert() override;
    void update() override;
    struct ReceiptHeader header() const;

    DataModule& m_dm;
    Dataset jur_person;
    Dataset department;
    QLineEdit* m_number = nullptr;
    LookupCombo* m_supplier = nullptr;
    QDateEdit* m_date = nullptr;
    QLineEdit* m_document = nullptr;
    LookupCombo* m_warehouse = nullptr;
};
