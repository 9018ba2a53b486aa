#pragma once

#include "Dataset.h"
#include "EditorScreen.h"

class LookupCombo;
class QLineEdit;
class DataModule;

// The position editor.
class PositionEditor : public EditorScreen {
    Q_OBJECT
public:
    PositionEditor(DataModule& dm, Interaction& interaction, QWidget* parent = nullptr);

private:
    void clear() override;
    void fill(const Dataset& row) override;
    sql::Row row() const override;

    DataModule& m_dm;
    Dataset cb_department;
    QLineEdit* m_name = nullptr;
    QLineEdit* m_description = nullptr;
    LookupCombo* m_department = nullptr;
};
