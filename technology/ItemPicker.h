#pragma once

#include "Dataset.h"
#include "ItemList.h"

class DataModule;

// The second item list: a picker over a dataset of its own, for when the item
// list itself is already open beneath.  The process card sets its query.
class ItemPicker : public ItemList {
    Q_OBJECT
public:
    ItemPicker(DataModule& dm, Interaction& interaction);

private:
    void pick() override;
};
