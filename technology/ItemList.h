#pragma once

#include "ListScreen.h"

// What the item list and the second item list share: names searched anywhere in
// them, painted items on a light green ground, the order "marka, s_nom ASC" set
// each time the list comes back to the front, and the title clicks that sort by
// name or kind.
class ItemList : public ListScreen {
    Q_OBJECT
public:
    ItemList(Dataset& items, Command& command, Interaction& interaction, Spec spec, EditorScreen* editor = nullptr);

    // Each time the list is shown, and when a dialog it opened has closed.
    void activate();

protected:
    void showEvent(QShowEvent* event) override;
    void done(int result) override;
};
