#pragma once

#include "EditorScreen.h"

class DataModule;

// The counterparty editor.  Only the full name is required; the texts are
// stored as typed.
class CounterpartyEditor : public EditorScreen {
    Q_OBJECT
public:
    CounterpartyEditor(DataModule& dm, Interaction& interaction, QWidget* parent = nullptr);
};
