#pragma once

#include "EditorScreen.h"

class QLineEdit;
class DataModule;

// The counterparty editor.  Only the full name is required; the texts are
// stored as typed.
class CounterpartyEditor : public EditorScreen {
    Q_OBJECT
public:
    CounterpartyEditor(DataModule& dm, Interaction& interaction, QWidget* parent = nullptr);

private:
    void clear() override;
    void fill(const Dataset& row) override;
    sql::Row row() const override;

    DataModule& m_dm;
    QLineEdit* m_caption = nullptr;
    QLineEdit* m_fullCaption = nullptr;
    QLineEdit* m_inn = nullptr;
    QLineEdit* m_ogrn = nullptr;
};
