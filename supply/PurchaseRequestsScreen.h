#pragma once

#include "ListScreen.h"

class DataModule;
class PurchaseRequestEditor;

// The purchase requests: added, changed (also by a double click) and deleted
// freely.
class PurchaseRequestsScreen : public ListScreen {
    Q_OBJECT
public:
    PurchaseRequestsScreen(DataModule& dm, Interaction& interaction, PurchaseRequestEditor& editor);

    void open();
};
