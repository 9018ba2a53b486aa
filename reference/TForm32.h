#pragma once

#include "ListScreen.h"

class TDataModule6;

// The roles, to look up only: they are kept on the administration screen.
class TForm32 : public ListScreen {
    Q_OBJECT
public:
    TForm32(TDataModule6& dm, Interaction& interaction);
};
