#pragma once

#include "ListScreen.h"

class TDataModule6;
class TForm31;

// The departments, warehouses among them.
class TForm30 : public ListScreen {
    Q_OBJECT
public:
    TForm30(TDataModule6& dm, Interaction& interaction, TForm31& editor);
};
