#pragma once

#include "EditorScreen.h"

class QDateEdit;
class QLineEdit;
class TDataModule6;
class TForm34;
class TForm5;

// The header of a customer order: the counterparty, the executor and the dates
// of production and shipment.  Tag 1 adds an order, 0 changes the list's
// current one.  The dialog lives for the whole run and keeps the executor and
// counterparty of its last use, so that several orders of one customer are
// entered quickly.
class TForm43 : public EditorScreen {
    Q_OBJECT
public:
    TForm43(TDataModule6& dm, Interaction& interaction, TForm5& workers, TForm34& counterparties);

    long long executorId = 0;
    long long counterpartyId = 0;

private:
    void clear() override;
    void fill(const Dataset& row) override;
    bool confirm() override;
    void insert() override;
    void update() override;
    void pickExecutor();
    void pickCounterparty();

    TDataModule6& m_dm;
    TForm5& m_workers;
    TForm34& m_counterparties;
    QLineEdit* m_counterparty = nullptr;
    QLineEdit* m_executor = nullptr;
    QDateEdit* m_made = nullptr;
    QDateEdit* m_shipped = nullptr;
};
