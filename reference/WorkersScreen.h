#pragma once

#include "ListScreen.h"
#include "Picker.h"

class DataModule;
class WorkerEditor;

// What a pick for the work-record editor (mode 11) writes into it.
struct WorkerPickTarget {
    long long savedWorker = 0;   // the worker of the record already written, or 0
    QString workerName;
    long long worker = 0;
    long long brigadePick = 0;
};

// The workers: persons who are employees.  From the main menu it adds, changes
// and deletes them; opened by another screen it hands the chosen person back:
// mode 11 to the work-record editor, 43 to the order header, 61 to the
// purchase request.
class WorkersScreen : public ListScreen, public Picker {
    Q_OBJECT
public:
    WorkersScreen(DataModule& dm, Interaction& interaction, WorkerEditor& editor);

    // Mode 11: the editor's fields the pick writes; handedBack tells whether a
    // person was handed back.
    void preparePickForRecord(WorkerPickTarget& target, bool keepAdd);
    bool handedBack = false;

    // Opens the workers for another screen (an order's header or a
    // purchase request) and hands it the chosen person's id and name.
    void pickFor(PickFor caller, const Picked& picked) override;

protected:
    void showEvent(QShowEvent* event) override;

private:
    bool m_forBrigade = false;   // the pick adds a brigade member
    void add() override;
    void change() override;
    void pick() override;

    WorkerEditor& m_editor;
    WorkerPickTarget* m_recordTarget = nullptr;
};
