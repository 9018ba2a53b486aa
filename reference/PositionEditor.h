#pragma once

#include "Dataset.h"
#include "EditorScreen.h"

class DataModule;

// The position editor: its name, description and department.
class PositionEditor : public EditorScreen {
    Q_OBJECT
public:
    PositionEditor(DataModule& dm, Interaction& interaction, QWidget* parent = nullptr);

private:
    Dataset cb_department;
};
