#pragma once

#include "Dataset.h"
#include "EditorScreen.h"

class LookupCombo;
class QLineEdit;
class DataModule;

// The editor of a kind of nomenclature and the warehouse that keeps its items.
class NomenclatureKindEditor : public EditorScreen {
    Q_OBJECT
public:
    NomenclatureKindEditor(DataModule& dm, Interaction& interaction, QWidget* parent = nullptr);

private:
    void clear() override;
    void fill(const Dataset& row) override;
    sql::Row row() const override;

    DataModule& m_dm;
    Dataset cb_department;
    QLineEdit* m_name = nullptr;
    LookupCombo* m_department = nullptr;
};
