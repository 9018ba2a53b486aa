#pragma once

#include "ListScreen.h"

#include <functional>

class TDataModule6;
class TForm29;

// The kinds of nomenclature.  The "…" of a row opens the items of that kind.
class TForm28 : public ListScreen {
    Q_OBJECT
public:
    TForm28(TDataModule6& dm, Interaction& interaction, TForm29& editor);

    // Shows the item list for one kind (given by the item list when it exists).
    std::function<void(long long kind)> openItems;
};
