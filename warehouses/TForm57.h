#pragma once

#include "Dataset.h"

#include <QDialog>

class Interaction;
class LookupCombo;
class TDataModule6;

// The warehouse an issue line is issued from, among those holding its item.
class TForm57 : public QDialog {
    Q_OBJECT
public:
    TForm57(TDataModule6& dm, Interaction& interaction);

    // Offers the warehouses holding the line's item.
    void prepareFor(long long line, long long item);
    void closeList() { stk_id.close(); }

private:
    void choose();

    TDataModule6& m_dm;
    Interaction& m_interaction;
    Dataset stk_id;
    LookupCombo* m_warehouse = nullptr;
    long long m_line = 0;
};
