/*
 * Declares the department list screen, which is built around a DepartmentEditor passed in by
 * reference.
 */
#pragma once

#include "ListScreen.h"

class DataModule;
class DepartmentEditor;

// The departments, warehouses among them.
class DepartmentsScreen : public ListScreen {
    Q_OBJECT
public:
    DepartmentsScreen(DataModule& dm, Interaction& interaction, DepartmentEditor& editor);
};
