#pragma once

#include "Dataset.h"
#include "EditorScreen.h"

class LookupCombo;
class QLineEdit;
class TDataModule6;

// The editor of a kind of nomenclature and the warehouse that keeps its items.
class TForm29 : public EditorScreen {
    Q_OBJECT
public:
    TForm29(TDataModule6& dm, Interaction& interaction, QWidget* parent = nullptr);

private:
    void clear() override;
    void fill(const Dataset& row) override;
    void insert() override;
    void update() override;

    TDataModule6& m_dm;
    Dataset cb_department;
    QLineEdit* m_name = nullptr;
    LookupCombo* m_department = nullptr;
};
