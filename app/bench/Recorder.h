#pragma once

#include "Recording.h"

#include <QString>

#include <atomic>
#include <chrono>
#include <mutex>
#include <optional>
#include <thread>
#include <vector>

class DataModule;

// The next operation due on a row in work (the lowest row, its first
// unfinished operation), as one piece by `worker` today; none when no row is
// left to record on.
std::optional<NewWorkRecord> nextPiece(DataModule& dm, long long worker);

// A workstation recording one piece after another on its own thread and
// connection, a clerk's 20 ms apart, until stopped: the records it was told
// were written, and its writes that failed (cut off: said, and not sent
// again; a workstation has one write at a time, so one cut off by a crash at
// most).  For the drills of a server lost amid the work.
class Recorder {
public:
    using Clock = std::chrono::steady_clock;

    explicit Recorder(QString connectionString) : m_connectionString(std::move(connectionString)) {}
    ~Recorder() { stop(); }

    void start();
    void stop();

    // Successes since `since` (the moment the server was killed), and when the first of them came.
    int writtenSince(Clock::time_point since) const;
    std::optional<Clock::time_point> firstSince(Clock::time_point since) const;

    // Read once stopped.
    std::vector<long long> written;
    int cutOff = 0;        // "Запись" said it failed
    int unreachable = 0;   // a read or a connection that found no server meanwhile
    int refused = 0;       // another workstation took the last piece meanwhile

private:
    QString m_connectionString;
    std::thread m_thread;
    std::atomic<bool> m_stop = false;
    mutable std::mutex m_mutex;            // guards m_at, read while the thread runs
    std::vector<Clock::time_point> m_at;   // when each record came back
};
