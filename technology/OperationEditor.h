#pragma once

#include "Dataset.h"
#include "EditorScreen.h"

class LookupCombo;
class NumberEdit;
class QLineEdit;
class DataModule;
class OperationTypesScreen;

// One operation of a process: its type (picked from the operation types), its
// result, its piece price and its sequence number.  Opened by the process card.
class OperationEditor : public EditorScreen {
    Q_OBJECT
public:
    OperationEditor(DataModule& dm, Interaction& interaction, OperationTypesScreen& types, QWidget* parent = nullptr);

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
    sql::Row row() const override;
    void pickType();

    OperationTypesScreen& m_types;
    Dataset operation_state;
    Dataset max_num;
    long long m_typeId = 0;
    QLineEdit* m_typeName = nullptr;
    LookupCombo* m_state = nullptr;
    NumberEdit* m_price = nullptr;
    NumberEdit* m_orderby = nullptr;
};
