#pragma once

#include "EditorScreen.h"

class QCheckBox;
class QLineEdit;
class TDataModule6;

// The role editor.  Saving an active role starts it today; saving an inactive
// one ends it today.  Roles are never deleted.
class TForm58 : public EditorScreen {
    Q_OBJECT
public:
    TForm58(TDataModule6& dm, Interaction& interaction, QWidget* parent = nullptr);

private:
    void clear() override;
    void fill(const Dataset& row) override;
    void insert() override;
    void update() override;
    QString active() const;

    TDataModule6& m_dm;
    QLineEdit* m_caption = nullptr;
    QLineEdit* m_name = nullptr;
    QCheckBox* m_active = nullptr;
};
