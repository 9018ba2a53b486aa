#pragma once

#include "ListScreen.h"

class DataModule;

// The roles, to look up only: they are kept on the administration screen.
class RolesScreen : public ListScreen {
    Q_OBJECT
public:
    RolesScreen(DataModule& dm, Interaction& interaction);
};
