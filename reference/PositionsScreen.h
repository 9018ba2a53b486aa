#pragma once

#include "ListScreen.h"

class DataModule;
class PositionEditor;

// The positions of the staff.
class PositionsScreen : public ListScreen {
    Q_OBJECT
public:
    PositionsScreen(DataModule& dm, Interaction& interaction, PositionEditor& editor);
};
