#pragma once

#include "ListScreen.h"
#include "Picker.h"

class DataModule;
class WorkerEditor;

// The workers: persons who are employees.  From the main menu it adds, changes
// and deletes them; opened by another screen it hands the chosen person back:
// to a work record (its worker, or a member of its brigade: then a worker not
// yet in the list may be added first), an order's header, a purchase request.
class WorkersScreen : public ListScreen, public Picker {
    Q_OBJECT
public:
    WorkersScreen(DataModule& dm, Interaction& interaction, WorkerEditor& editor);

    // Opens the workers for another screen and hands it the chosen person's id
    // and name.
    void pickFor(PickFor caller, const Picked& picked) override;

protected:
    void showEvent(QShowEvent* event) override;

private:
    void add() override;
    void change() override;

    WorkerEditor& m_editor;
};
