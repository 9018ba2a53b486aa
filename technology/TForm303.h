#pragma once

#include "Dataset.h"
#include "ItemList.h"

class TDataModule6;

// The second item list: a picker over a dataset of its own, for when the item
// list itself is already open beneath.  The process card sets its query.
class TForm303 : public ItemList {
    Q_OBJECT
public:
    TForm303(TDataModule6& dm, Interaction& interaction);

private:
    void pick() override;
};
