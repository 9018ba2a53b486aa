#pragma once

#include <QString>
#include <QStringList>

#include <map>
#include <vector>

// Many workstations on one server at once: each records work, takes order rows
// into work and issues them, opens the journal, and now and then takes a
// receipt line into stock, posts finished rows into a finished-goods receipt or
// clears a row's works, in a loop, through the program's own operations, until
// its time or its count runs out.  Afterwards the database is checked for
// anything lost or doubled.
// Tops the bench database's stock up so that rows can be taken into work and
// first operations recorded, however many runs came before.
inline constexpr char StockForTheRun[] =
    "update stk_stocks.stock set reserve = greatest(reserve, 500), count = greatest(reserve, 500) + 1000 "
    "where count - reserve < 1000 or reserve < 500";

struct LoadRun {
    int workstations = 30;
    int seconds = 180;
    int iterations = 1500;   // per workstation
    bool thinkTime = true;   // a clerk's pause of 20–80 ms between actions; none: what the server sustains
    // Another workstation keeps today's records open as a list
    // that follows the changes (ui/ChangeFollower), and relays them: how long
    // from a record's commit (its "Запись" returned) to the record shown there.
    bool observe = false;

    struct Outcome {
        long records = 0, refusals = 0, taken = 0, journals = 0, lockTimeouts = 0, otherErrors = 0;
        long received = 0, posted = 0, cleared = 0, clearedRecords = 0;
        long deadlocks = 0;   // the server's own count during the run
        double seconds = 0;
        std::vector<double> recordMs;   // each successful "Запись"
        std::vector<double> shownMs;    // with `observe`: each record, from its commit to its showing
        QStringList problems;           // checks that failed, and the first errors seen
        std::map<QString, long> refusalsByMessage;
    };

    // `connectionString` reaches the database as a login allowed to do all three.
    Outcome run(const QString& connectionString) const;
};
