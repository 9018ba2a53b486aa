#pragma once

#include "GridScreen.h"

class TDataModule6;

// The work records of one worker in a period, brigade shares included.
class WorkerRecords : public GridScreen {
    Q_OBJECT
public:
    WorkerRecords(TDataModule6& dm, Interaction& interaction);

    void open(long long worker, const QString& name, const QDate& from, const QDate& to);
};
