#pragma once

#include "EditorScreen.h"

class QLineEdit;
class TDataModule6;

// The counterparty editor.  Only the full name is required; the texts are
// stored as typed.
class TForm14 : public EditorScreen {
    Q_OBJECT
public:
    TForm14(TDataModule6& dm, Interaction& interaction, QWidget* parent = nullptr);

private:
    void clear() override;
    void fill(const Dataset& row) override;
    void insert() override;
    void update() override;

    TDataModule6& m_dm;
    QLineEdit* m_caption = nullptr;
    QLineEdit* m_fullCaption = nullptr;
    QLineEdit* m_inn = nullptr;
    QLineEdit* m_ogrn = nullptr;
};
