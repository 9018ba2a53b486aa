#pragma once

#include "EditorScreen.h"

class DataModule;

// The header of a customer order: the counterparty, the executor and the dates
// of production and shipment.  Adding, it makes an order; changing, the list's
// current one.  The dialog lives for the whole run and keeps the executor and
// counterparty of its last use, so that several orders of one customer are
// entered quickly.
class OrderHeaderEditor : public EditorScreen {
    Q_OBJECT
public:
    OrderHeaderEditor(DataModule& dm, Interaction& interaction, Picker& workers, Picker& counterparties);
};
