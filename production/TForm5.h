#pragma once

#include "ListScreen.h"

class TDataModule6;
class TForm2;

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
class TForm5 : public ListScreen {
    Q_OBJECT
public:
    TForm5(TDataModule6& dm, Interaction& interaction, TForm2& editor);

    // Mode 11: the editor's fields the pick writes; the pick flag is 1 when a
    // person was handed back, else 0.
    void preparePickForRecord(WorkerPickTarget& target, bool keepAdd);
    int pickFlag = 0;

    // Opens the workers for another screen (mode `tag`: 43 an order, 61 a
    // purchase request) and hands it the chosen person's id and name.
    void pickPerson(int tag, const std::function<void(long long id, const QString& name)>& picked);

protected:
    void showEvent(QShowEvent* event) override;

private:
    void add() override;
    void change() override;
    void pick() override;

    TForm2& m_editor;
    WorkerPickTarget* m_recordTarget = nullptr;
};
