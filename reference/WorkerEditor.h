#pragma once

#include "Dataset.h"
#include "EditorScreen.h"

class LookupCombo;
class QLineEdit;
class DataModule;

// The worker editor: a person's names, personnel number, department, position
// and role.  The workers list sets its caption: a new person or a change.
class WorkerEditor : public EditorScreen {
    Q_OBJECT
public:
    WorkerEditor(DataModule& dm, Interaction& interaction, QWidget* parent = nullptr);

private:
    void clear() override;
    void fill(const Dataset& row) override;
    sql::Row row() const override;
    QString fullName() const;

    Dataset m_positions;
    Dataset m_departments;
    Dataset m_roles;
    QLineEdit* m_surname = nullptr;
    QLineEdit* m_firstName = nullptr;
    QLineEdit* m_patronymic = nullptr;
    QLineEdit* m_tabNumber = nullptr;
    LookupCombo* m_department = nullptr;
    LookupCombo* m_position = nullptr;
    LookupCombo* m_role = nullptr;
};
