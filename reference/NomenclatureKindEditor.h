#pragma once

#include "Dataset.h"
#include "EditorScreen.h"

class DataModule;

// The editor of a kind of nomenclature and the warehouse that keeps its items.
class NomenclatureKindEditor : public EditorScreen {
    Q_OBJECT
public:
    NomenclatureKindEditor(DataModule& dm, Interaction& interaction, QWidget* parent = nullptr);

private:
    Dataset cb_department;
};
