#pragma once

#include "EditorScreen.h"

class QCheckBox;
class QLineEdit;
class DataModule;

// The role editor.  Saving an active role starts it today; saving an inactive
// one ends it today (the database sets the dates).  Roles are never deleted.
class RoleEditor : public EditorScreen {
    Q_OBJECT
public:
    RoleEditor(DataModule& dm, Interaction& interaction, QWidget* parent = nullptr);

private:
    void clear() override;
    void fill(const Dataset& row) override;
    sql::Row row() const override;

    QLineEdit* m_caption = nullptr;
    QLineEdit* m_name = nullptr;
    QCheckBox* m_active = nullptr;
};
