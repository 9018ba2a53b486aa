#pragma once

#include "ListScreen.h"

class TDataModule6;
class TForm61;

// The purchase requests: added, changed (also by a double click) and deleted
// freely.
class TForm60 : public ListScreen {
    Q_OBJECT
public:
    TForm60(TDataModule6& dm, Interaction& interaction, TForm61& editor);

    void open();
};
