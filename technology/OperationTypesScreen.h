#pragma once

#include "ListScreen.h"

class DataModule;
class OperationTypeEditor;

// The operation types.  The operation editor picks a type with it.
// The search field is always offered.
class OperationTypesScreen : public ListScreen {
    Q_OBJECT
public:
    OperationTypesScreen(DataModule& dm, Interaction& interaction, OperationTypeEditor& editor);

protected:
    void showEvent(QShowEvent* event) override;

private:
    void pick() override;
};
