#pragma once

#include "Dataset.h"

#include <QDialog>

class Interaction;
class LookupCombo;
class DataModule;

// The warehouse an issue line is issued from, among those holding its item.
class IssuingWarehouseDialog : public QDialog {
    Q_OBJECT
public:
    IssuingWarehouseDialog(DataModule& dm, Interaction& interaction);

    // Offers the warehouses holding the line's item.
    void prepareFor(long long line, long long item);
    void closeList() { stk_id.close(); }

private:
    void choose();

    DataModule& m_dm;
    Interaction& m_interaction;
    Dataset stk_id;
    LookupCombo* m_warehouse = nullptr;
    long long m_line = 0;
};
