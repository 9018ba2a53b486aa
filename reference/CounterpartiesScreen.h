#pragma once

#include "ListScreen.h"
#include "Picker.h"

class DataModule;
class CounterpartyEditor;

// The counterparties: customers and suppliers.  Also the picker of an order's
// header and of a purchase request, which take the id and the full name.
class CounterpartiesScreen : public ListScreen, public Picker {
    Q_OBJECT
public:
    CounterpartiesScreen(DataModule& dm, Interaction& interaction, CounterpartyEditor& editor);

    // Browsing from the main menu: the second button changes the counterparty.
    void prepareBrowse();

    // Opens the counterparties for another screen (an order or a purchase
    // request) and hands it the chosen one's id and full name.
    void pickFor(PickFor caller, const Picked& picked) override;

private:
    void pick() override;
};
