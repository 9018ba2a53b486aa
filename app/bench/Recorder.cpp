/*
 * Simulates one workstation for the failover drills: nextPiece finds the next due operation, and
 * Recorder's thread records it again and again through recordWork on its own connection. Each
 * returned id is noted with the moment it came back. m_at is shared with writtenSince and
 * firstSince under m_mutex while the thread runs.
 */
#include "Recorder.h"

#include "DataModule.h"
#include "Errors.h"
#include "Rows.h"

#include <QDate>

#include <algorithm>

std::optional<NewWorkRecord> nextPiece(DataModule& dm, long long worker)
{
    // This is a plain read without a lock, so several workstations can pick the same piece at
    // once.
    Rows due = dm.connection.read(
        u"select as1.id, as1.id_ii, as1.id_app_doc, t.operation_id, t.tp_id, o.price from mnf_app.app_spec as1 "
        "join mnf_proc_tech.tp_operation t on t.app_spec_id = as1.id join mnf_operation.operation o on o.id = "
        "t.operation_id where as1.state = 2 and t.cnt > t.done order by as1.id, t.orderby limit 1"_qs);
    if (!due.next())
        return std::nullopt;
    NewWorkRecord r;
    r.orderRow = due.value(0).toLongLong();
    r.item = due.value(1).toLongLong();
    r.order = due.value(2).toLongLong();
    r.operation = due.value(3).toLongLong();
    r.process = due.value(4).toLongLong();
    r.price = due.decimal(5);
    r.worker = worker;
    r.quantity = 1;
    r.hours = 1;
    r.date = QDate::currentDate();
    return r;
}

void Recorder::start()
{
    m_thread = std::thread([this] {
        DataModule workstation;
        while (!m_stop) {
            try {
                if (!workstation.connection.isOpen())
                    workstation.connection.open(m_connectionString);
                const std::optional<NewWorkRecord> piece = nextPiece(workstation, 6);
                // Having no piece left counts as a refusal, just like an InputError from
                // recordWork, and the loop keeps trying.
                if (!piece)
                    throw InputError(u"no row is left to record work on"_qs);
                try {
                    const long long id = recordWork(workstation, *piece);
                    const std::lock_guard lock(m_mutex);
                    written.push_back(id);
                    m_at.push_back(Clock::now());
                } catch (const DbError&) {
                    ++cutOff;
                    throw;
                }
            } catch (const InputError&) {
                ++refused;
            } catch (const DbError&) {
                ++unreachable;
                std::this_thread::sleep_for(std::chrono::milliseconds(100));
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
    });
}

void Recorder::stop()
{
    // m_stop is checked only at the top of the loop, so join waits for the pass already under way.
    m_stop = true;
    if (m_thread.joinable())
        m_thread.join();
}

int Recorder::writtenSince(Clock::time_point since) const
{
    const std::lock_guard lock(m_mutex);
    return int(std::count_if(m_at.begin(), m_at.end(), [since](Clock::time_point at) { return at >= since; }));
}

std::optional<Recorder::Clock::time_point> Recorder::firstSince(Clock::time_point since) const
{
    const std::lock_guard lock(m_mutex);
    // m_at is appended by one thread from a steady clock, so it is in rising order and the first
    // match is the earliest success since `since`.
    const auto first = std::find_if(m_at.begin(), m_at.end(), [since](Clock::time_point at) { return at >= since; });
    return first == m_at.end() ? std::nullopt : std::optional(*first);
}
