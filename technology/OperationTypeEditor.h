/*
 * Declares the operation type editor, which keeps its name field as a member so that it can be
 * focused when shown.
 */
#pragma once

#include "EditorScreen.h"

class QLineEdit;
class DataModule;

// The operation type editor: name and description.
class OperationTypeEditor : public EditorScreen {
    Q_OBJECT
public:
    OperationTypeEditor(DataModule& dm, Interaction& interaction, QWidget* parent = nullptr);

protected:
    void showEvent(QShowEvent* event) override;

private:
    QLineEdit* m_name = nullptr;
};
