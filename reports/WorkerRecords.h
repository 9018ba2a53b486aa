#pragma once

#include "GridScreen.h"

class DataModule;

// The work records of one worker in a period, brigade shares included.
class WorkerRecords : public GridScreen {
    Q_OBJECT
public:
    WorkerRecords(DataModule& dm, Interaction& interaction);

    void open(long long worker, const QString& name, const QDate& from, const QDate& to);
};
