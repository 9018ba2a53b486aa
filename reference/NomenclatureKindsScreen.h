#pragma once

#include "ListScreen.h"

#include <functional>

class DataModule;
class NomenclatureKindEditor;

// The kinds of nomenclature.  The "…" of a row opens the items of that kind.
class NomenclatureKindsScreen : public ListScreen {
    Q_OBJECT
public:
    NomenclatureKindsScreen(DataModule& dm, Interaction& interaction, NomenclatureKindEditor& editor);

    // Shows the item list for one kind (given by the item list when it exists).
    std::function<void(long long kind)> openItems;
};
