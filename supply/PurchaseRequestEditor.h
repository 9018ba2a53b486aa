#pragma once

#include "EditorScreen.h"

class QDateEdit;
class QLineEdit;
class DataModule;
class Picker;

// A purchase request: the supplier, the responsible employee and the expected
// delivery date.  Adding, it makes a request; changing, the list's current one; the
// supplier and the employee of the last use stay proposed.
class PurchaseRequestEditor : public EditorScreen {
    Q_OBJECT
public:
    PurchaseRequestEditor(DataModule& dm, Interaction& interaction, Picker& workers, Picker& counterparties);

    long long employeeId = 0;
    long long supplierId = 0;

private:
    void clear() override;
    void fill(const Dataset& row) override;
    bool confirm() override;
    sql::Row row() const override;

    DataModule& m_dm;
    QLineEdit* m_supplier = nullptr;
    QDateEdit* m_delivery = nullptr;
    QLineEdit* m_employee = nullptr;
};
