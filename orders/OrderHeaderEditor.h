#pragma once

#include "EditorScreen.h"

class QDateEdit;
class QLineEdit;
class DataModule;
class Picker;

// The header of a customer order: the counterparty, the executor and the dates
// of production and shipment.  Adding, it makes an order; changing, the list's
// current one.  The dialog lives for the whole run and keeps the executor and
// counterparty of its last use, so that several orders of one customer are
// entered quickly.
class OrderHeaderEditor : public EditorScreen {
    Q_OBJECT
public:
    OrderHeaderEditor(DataModule& dm, Interaction& interaction, Picker& workers, Picker& counterparties);

    long long executorId = 0;
    long long counterpartyId = 0;

private:
    void clear() override;
    void fill(const Dataset& row) override;
    bool confirm() override;
    sql::Row row() const override;

    DataModule& m_dm;
    QLineEdit* m_counterparty = nullptr;
    QLineEdit* m_executor = nullptr;
    QDateEdit* m_made = nullptr;
    QDateEdit* m_shipped = nullptr;
};
