#pragma once

#include "Dataset.h"
#include "EditorScreen.h"

class LookupCombo;
class NumberEdit;
class QLineEdit;
class TDataModule6;
class TForm8;

// One operation of a process: its type (picked from the operation types), its
// result, its piece price and its sequence number.  Opened by the process card.
class TForm10 : public EditorScreen {
    Q_OBJECT
public:
    TForm10(TDataModule6& dm, Interaction& interaction, TForm8& types, QWidget* parent = nullptr);

    // The card's process and product, which the operation is written with.
    long long processId = 0;
    long long productId = 0;

    // A new operation, numbered after the process's last one.
    void prepareNew();

protected:
    void showEvent(QShowEvent* event) override;

private:
    void clear() override;
    void fill(const Dataset& row) override;
    void insert() override;
    void update() override;
    void pickType();

    TDataModule6& m_dm;
    TForm8& m_types;
    Dataset operation_state;
    Dataset max_num;
    long long m_typeId = 0;
    QLineEdit* m_typeName = nullptr;
    LookupCombo* m_state = nullptr;
    NumberEdit* m_price = nullptr;
    NumberEdit* m_orderby = nullptr;
};
