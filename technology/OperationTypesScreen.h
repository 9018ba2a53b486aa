#pragma once

#include "ListScreen.h"
#include "Picker.h"

class DataModule;
class OperationTypeEditor;

// The operation types.  The operation editor picks a type with it.
// The search field is always offered.
class OperationTypesScreen : public ListScreen, public Picker {
    Q_OBJECT
public:
    OperationTypesScreen(DataModule& dm, Interaction& interaction, OperationTypeEditor& editor);

    // Opens the types for the operation editor and hands it the chosen type's
    // id and name.
    void pickFor(PickFor caller, const Picked& picked) override;

protected:
    void showEvent(QShowEvent* event) override;

private:
    void pick() override;
};
