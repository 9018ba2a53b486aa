#pragma once

#include "Dataset.h"
#include "EditorScreen.h"

class LookupCombo;
class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class DataModule;

// The department editor.  A department ticked "Склад" is a warehouse of one of
// three types.
class DepartmentEditor : public EditorScreen {
    Q_OBJECT
public:
    DepartmentEditor(DataModule& dm, Interaction& interaction, QWidget* parent = nullptr);

private:
    void clear() override;
    void fill(const Dataset& row) override;
    sql::Row row() const override;
    void setWarehouse(bool warehouse);
    QString typeIndex() const;

    Dataset cb_department;
    QLineEdit* m_name = nullptr;
    QLineEdit* m_note = nullptr;
    QCheckBox* m_warehouse = nullptr;
    QLabel* m_typeLabel = nullptr;
    QComboBox* m_type = nullptr;
    LookupCombo* m_parent = nullptr;
};
