#pragma once

#include "ListScreen.h"

class TDataModule6;
class TForm9;

// The operation types.  The operation editor picks a type with it (mode 1).
// The search field is always offered.
class TForm8 : public ListScreen {
    Q_OBJECT
public:
    TForm8(TDataModule6& dm, Interaction& interaction, TForm9& editor);

protected:
    void showEvent(QShowEvent* event) override;

private:
    void pick() override;
};
