#pragma once

#include "EditorScreen.h"

class DataModule;

// A purchase request: the supplier, the responsible employee and the expected
// delivery date.  Adding, it makes a request; changing, the list's current one;
// the supplier and the employee of the last use stay proposed.
class PurchaseRequestEditor : public EditorScreen {
    Q_OBJECT
public:
    PurchaseRequestEditor(DataModule& dm, Interaction& interaction, Picker& workers, Picker& counterparties);
};
