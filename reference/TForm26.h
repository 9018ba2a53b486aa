#pragma once

#include "ListScreen.h"

class TDataModule6;
class TForm27;

// The positions of the staff.
class TForm26 : public ListScreen {
    Q_OBJECT
public:
    TForm26(TDataModule6& dm, Interaction& interaction, TForm27& editor);
};
