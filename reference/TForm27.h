/*
 * Declares the position editor over TDataModule6: a name, a description and a department lookup
 * backed by the editor's own cb_department dataset. It overrides clear, fill, insert and update.
 */
#pragma once

#include "Dataset.h"
#include "EditorScreen.h"

class LookupCombo;
class QLineEdit;
class TDataModule6;

// The position editor.
class TForm27 : public EditorScreen {
    Q_OBJECT
public:
    TForm27(TDataModule6& dm, Interaction& interaction, QWidget* parent = nullptr);

private:
    void clear() override;
    void fill(const Dataset& row) override;
    void insert() override;
    void update() override;

    TDataModule6& m_dm;
    // The dataset that m_department draws its choices from.
    Dataset cb_department;
    QLineEdit* m_name = nullptr;
    QLineEdit* m_description = nullptr;
    LookupCombo* m_department = nullptr;
};
