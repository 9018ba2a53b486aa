/*
 * Runs a multi-user load against the database and checks afterwards that the books still agree.
 * run seeds the fixture: up to 300 rows already in work, plus up to 1000 fresh copies of finished
 * rows left waiting. Each workstation thread then opens its own DataModule and performs a random
 * mix of records, takings into work, receipts, postings, clearings and journal reads. Every thread
 * tallies into one Shared behind its mutex. Optionally, a journal on the calling thread follows
 * the changes and measures how long a committed record takes to appear. After the threads are
 * joined, the deadlock count and a set of SQL checks are added to the outcome.
 */
#include "LoadRun.h"

#include "ChangeFollower.h"
#include "Connection.h"
#include "DataModule.h"
#include "Dataset.h"
#include "Errors.h"
#include "Orders.h"
#include "Recording.h"
#include "ShiftRecords.h"
#include "Warehouses.h"

#include "Rows.h"
#include <QDate>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QLabel>
#include <QTimer>
#include <QWidget>

#include <atomic>
#include <set>
#include <unordered_map>

#include <mutex>
#include <random>
#include <thread>

namespace {

std::vector<long long> ids(Connection& connection, const QString& statement)
{
    std::vector<long long> found;
    Rows q = connection.read(statement);
    while (q.next())
        found.push_back(q.value(0).toLongLong());
    return found;
}

long long scalar(Connection& connection, const QString& statement)
{
    Rows q = connection.read(statement);
    // -1 when the statement returns no row.
    return q.next() ? q.value(0).toLongLong() : -1;
}

QString idList(const std::vector<long long>& values)
{
    QStringList parts;
    for (long long v : values)
        parts << QString::number(v);
    return parts.join(u',');
}

// What the workstations share: the rows they work on, and the tally.
struct Shared {
    std::mutex mutex;
    std::vector<long long> inWork, waiting, workers;
    LoadRun::Outcome outcome;
    std::unordered_map<long long, qint64> committed;   // record id -> when its "Запись" returned (run's clock, ns)
    QElapsedTimer clock;
    std::atomic<int> running = 0;

    // Returns 0 for an empty list. It picks under the mutex, so the pick never races with the
    // erases and pushes done by other threads.
    long long pick(std::vector<long long>& from, std::mt19937& random)
    {
        std::lock_guard lock(mutex);
        return from.empty() ? 0 : from[random() % from.size()];
    }

    // A workstation records mostly its own brigade's rows (a share of the rows in
    // work), and now and then any row, where it meets the other workstations.
    long long pickRecorded(int workstation, int workstations, std::mt19937& random)
    {
        std::lock_guard lock(mutex);
        if (inWork.empty())
            return 0;
        // With 4 workstations, workstation 1 prefers ids 1, 5, 9 and so on. One pick in five keeps
        // the random row as it is. The rest scan on from that row for the first row of the
        // workstation's own, and fall back to the random row when none is found.
        const size_t any = random() % inWork.size();
        if (random() % 5 == 0)
            return inWork[any];
        for (size_t i = 0; i < inWork.size(); ++i) {
            const size_t k = (any + i) % inWork.size();
            if (inWork[k] % workstations == workstation)
                return inWork[k];
        }
        return inWork[any];
    }
};

void workstation(const QString& connectionString, Shared& shared, int number, int workstations, int iterations,
                 qint64 deadline, bool thinkTime)
{
    DataModule dm;
    dm.connection.open(connectionString);
    ShiftRecords journal(dm.connection);
    // The seed depends only on the workstation number, so each run repeats the same sequence of
    // random draws, though the timing between threads still varies.
    std::mt19937 random(1000 + number);
    QElapsedTimer clock;
    clock.start();
    const QDate today = QDate::currentDate();
    // Keeps at most the first ten problem texts across all workstations; later ones are dropped.
    auto note = [&](const QString& problem) {
        std::lock_guard lock(shared.mutex);
        if (shared.outcome.problems.size() < 10)
            shared.outcome.problems << problem;
    };

    // Stops at whichever comes first, the iteration count or the deadline; the deadline is
    // wall-clock milliseconds since the epoch.
    for (int i = 0; i < iterations && QDateTime::currentMSecsSinceEpoch() < deadline; ++i) {
        // A clerk's pause between two actions, short: the run is many clerks' day in minutes.
        if (thinkTime)
            std::this_thread::sleep_for(std::chrono::milliseconds(20 + random() % 60));
        // Mostly records; a row taken into work now and then while rows wait; the
        // journal; seldom the storekeeper's receipts and postings and a cleared row.
        int action = int(random() % 40);
        // Of 40 draws, 0-23 record, 24-31 take into work, 32 receives, 33 posts finished goods, 34
        // clears one time in four, and the rest read the journal. A taking with nothing waiting
        // becomes a record instead.
        if (action >= 24 && action < 32) {
            std::lock_guard lock(shared.mutex);
            if (shared.waiting.empty())
                action = 0;
        }
        try {
            if (action < 24) {
                // Gives 0 when inWork is empty; the read then finds nothing and the erase below
                // changes nothing.
                const long long row = shared.pickRecorded(number, workstations, random);
                Rows current = dm.connection.read(
                    u"select as1.id_ii, as1.id_app_doc, t.operation_id, t.tp_id, o.price from mnf_app.app_spec as1 "
                    "join mnf_proc_tech.tp_operation t on t.app_spec_id = as1.id join mnf_operation.operation o on "
                    "o.id = t.operation_id where as1.id = :row and as1.state = 2 and t.cnt > t.done order by "
                    "t.orderby limit 1"_qs,
                    {{u"row"_qs, row}});
                if (!current.next()) {   // finished meanwhile
                    std::lock_guard lock(shared.mutex);
                    // Dropped from inWork so that no workstation picks it again.
                    std::erase(shared.inWork, row);
                    continue;
                }
                NewWorkRecord r;
                r.worker = shared.pick(shared.workers, random);
                r.item = current.value(0).toLongLong();
                r.order = current.value(1).toLongLong();
                r.operation = current.value(2).toLongLong();
                r.process = current.value(3).toLongLong();
                r.price = decimalOf(current, 4);
                r.orderRow = row;
                r.quantity = 1;
                r.hours = 1;
                r.date = today.addDays(-int(random() % 30));   // the month's shifts, entered late or not
                r.shift = 1 + int(random() % 3);
                QElapsedTimer t;
                t.start();
                // Only recordWork is timed. The commit time is taken on the run's shared clock, so
                // the observer can match it by id to when the record shows.
                const long long id = recordWork(dm, r);
                const double ms = t.nsecsElapsed() / 1e6;
                const qint64 committed = shared.clock.nsecsElapsed();
                std::lock_guard lock(shared.mutex);
                ++shared.outcome.records;
                shared.outcome.recordMs.push_back(ms);
                shared.committed[id] = committed;
            } else if (action < 32) {
                // Taken into work, and issued at once from the warehouse holding its reserve.
                const long long row = shared.pick(shared.waiting, random);
                takeIntoWork(dm, row);
                {
                    std::lock_guard lock(shared.mutex);
                    ++shared.outcome.taken;
                    std::erase(shared.waiting, row);
                }
                Rows lines = dm.connection.read(u"select l.id, s.id_stock from stk_stocks.spec_out l join "
                                                "stk_stocks.stock s on s.id = l.id_reserve where l.id_app_spec = :row "
                                                "order by l.id"_qs,
                                                {{u"row"_qs, row}});
                // first keeps the first line by id. Every line gets its issuing warehouse before
                // that first line is issued.
                long long first = 0;
                while (lines.next()) {
                    first = first ? first : lines.value(0).toLongLong();
                    chooseIssuingWarehouse(dm, lines.value(0).toLongLong(), lines.value(1).toLongLong());
                }
                // Only a row that was actually issued joins inWork and becomes a target for
                // records.
                if (first && issueRow(dm, first)) {
                    std::lock_guard lock(shared.mutex);
                    shared.inWork.push_back(row);
                }
            } else if (action == 32) {
                // A delivery of one of the materials in use, taken into stock.
                Rows delivery = dm.connection.read(
                    u"select h.id, s.id_ii from stk_stocks.stock_in h join cmn_department.department d on d.id = "
                    "h.id_department and d.type = 2 join stk_stocks.stock s on s.id_stock = h.id_department order by "
                    "h.id desc, s.id offset :skip limit 1"_qs,
                    {{u"skip"_qs, int(random() % 50)}});
                if (delivery.next()) {
                    addReceiptLine(dm, {delivery.value(0).toLongLong(), delivery.value(1).toLongLong(), 4, 100, 50});
                    // The line just added is taken to be the highest spec_in id of that receipt.
                    if (acceptReceiptLine(
                            dm, scalar(dm.connection, u"select max(id) from stk_stocks.spec_in where "
                                                      "id_stock_in = %1"_qs.arg(delivery.value(0).toLongLong())))) {
                        std::lock_guard lock(shared.mutex);
                        ++shared.outcome.received;
                    }
                }
            } else if (action == 33) {
                // The finished rows into a new finished-goods receipt.
                addReceipt(dm, {0, today, u"0"_qs, 2,
                                scalar(dm.connection, u"select min(id) from "
                                                      "cmn_department.department where type = 0"_qs)});
                // The new receipt is taken to be the highest stock_in id.
                const long long receipt = scalar(dm.connection, u"select max(id) from stk_stocks.stock_in"_qs);
                markAllFinishedGoods(dm, receipt);
                const int posted = postFinishedGoods(dm, receipt);
                std::lock_guard lock(shared.mutex);
                shared.outcome.posted += posted;
            } else if (action == 34 && random() % 4 == 0) {
                // One of the brigade's rows cleared, its records counted under the row's lock.
                const long long row = shared.pickRecorded(number, workstations, random);
                // The row is locked first, and the count is taken after the lock and before
                // clearWorks. -1 marks a refused clearing, which is left out of the tally.
                const long long records = dm.atomically([&] {
                    dm.connection.read(u"select id from mnf_app.app_spec where id = :row for no key update"_qs,
                                       {{u"row"_qs, row}});
                    const long long n = scalar(dm.connection, u"select count(*) from accounts_dep.smena where "
                                                              "id_doc_item = %1"_qs.arg(row));
                    return clearWorks(dm, row) ? n : -1;
                });
                if (records >= 0) {
                    std::lock_guard lock(shared.mutex);
                    ++shared.outcome.cleared;
                    shared.outcome.clearedRecords += records;
                }
            } else {
                // The first shift's dataset is reopened with today as its data parameter.
                Dataset& shift = journal.shift(1);
                shift.close();
                shift.setParam(u"data"_qs, today);
                shift.open();
                std::lock_guard lock(shared.mutex);
                ++shared.outcome.journals;
            }
        } catch (const InputError& e) {
            std::lock_guard lock(shared.mutex);
            ++shared.outcome.refusals;   // finished meanwhile, already in work: the screens' own messages
            ++shared.outcome.refusalsByMessage[e.message()];
        } catch (const DbError& e) {
            // A routine of the books said no: another workstation got there first.
            if (e.kind() == DbError::Kind::Refused) {
                std::lock_guard lock(shared.mutex);
                ++shared.outcome.refusals;
                ++shared.outcome.refusalsByMessage[e.message()];
            } else if (e.kind() == DbError::Kind::LockTimedOut) {
                std::lock_guard lock(shared.mutex);
                ++shared.outcome.lockTimeouts;
            } else {
                {
                    std::lock_guard lock(shared.mutex);
                    ++shared.outcome.otherErrors;
                }
                note(e.message() + u' ' + e.details());
            }
        }
    }
}

}   // namespace

LoadRun::Outcome LoadRun::run(const QString& connectionString) const
{
    Shared shared;
    // A separate connection, named "load", used for the fixture, the baselines and the checks.
    Connection admin(QStringLiteral("load"));
    admin.open(connectionString);

    // Rows to work on: some already in work, and new ones waiting to be taken.
    // The warehouses hold enough material, and reserves of it, for the run.
    admin.write(QString::fromLatin1(StockForTheRun));
    // The newest rows in state 2 that still have an unfinished operation.
    shared.inWork = ids(admin, u"select id from mnf_app.app_spec a where state = 2 and done < cnt and exists (select 1 "
                               "from mnf_proc_tech.tp_operation t where t.app_spec_id = a.id and t.cnt > t.done) "
                               "order by id desc limit 300"_qs);
    // Copies of finished rows in the same orders: the bench's own fixture,
    // written past the rule that an item is once in an order.
    admin.write(u"set session_replication_role = replica"_qs);
    // Copies of the newest finished (state 3) rows with cnt 20, done 0 and state 1; the inserted
    // ids become the waiting list.
    shared.waiting =
        ids(admin, u"insert into mnf_app.app_spec (id_app_doc, id_ii, cnt, done, id_ral, id_gds, price, "
                   "cost_price, state, accept, accept_stock, id_proc_tech) select id_app_doc, id_ii, 20, 0, 0, "
                   "id_gds, 100, 50, 1, false, 0, id_proc_tech from mnf_app.app_spec where state = 3 "
                   "order by id desc limit 1000 returning id"_qs);
    admin.write(u"reset session_replication_role"_qs);
    shared.workers = ids(admin, u"select id from cmn_contractor.person where b_employee and id > 1 order by id"_qs);
    // Every row the checks look at, as one comma-separated list.
    const QString rows = idList(shared.inWork) + u',' + idList(shared.waiting);
    // Baselines taken before any thread starts, so the checks see only what the run added; the
    // receipt baseline is 0 on an empty table.
    const long long deadlocksBefore =
        scalar(admin, u"select deadlocks from pg_stat_database where datname = current_database()"_qs);
    const long long recordsBefore = scalar(admin, u"select count(*) from accounts_dep.smena"_qs);
    const long long receiptsBefore = scalar(admin, u"select coalesce(max(id), 0) from stk_stocks.stock_in"_qs);

    // The other workstation's journal, on today, following the changes as the
    // journal does (the others record into the month's three shifts, today's
    // among them): records by their ids into every shift, anything else the
    // whole day.
    std::unique_ptr<DataModule> observer;
    std::unique_ptr<QWidget> screen;
    std::unique_ptr<ShiftRecords> journal;
    std::set<long long> seen;
    if (observe) {
        observer = std::make_unique<DataModule>();
        observer->connection.open(connectionString);
        journal = std::make_unique<ShiftRecords>(observer->connection);
        journal->openDay(QDate::currentDate());
        ShiftRecords* day = journal.get();
        // (The lambdas outlive this block: what they use is taken by value,
        // or lives as long as the run.)
        const auto noteShown = [day, &shared, &seen] {
            const qint64 now = shared.clock.nsecsElapsed();
            std::lock_guard lock(shared.mutex);
            for (int shift = 1; shift <= 4; ++shift) {
                const Dataset& records = day->shift(shift);
                for (int row = 0; row < records.rowCount(); ++row) {
                    const long long id = records.text(row, 0).toLongLong();
                    if (!seen.insert(id).second)
                        continue;
                    if (const auto committed = shared.committed.find(id); committed != shared.committed.end())
                        shared.outcome.shownMs.push_back((now - committed->second) / 1e6);
                }
            }
        };
        // This first call marks every record already shown as seen while committed is still empty,
        // so none of them is ever timed.
        noteShown();
        screen = std::make_unique<QWidget>();
        auto* said = new QLabel(screen.get());
        auto* follower = new ChangeFollower(
            *screen, observer->connection, [day] { return day->shift(1).statement(); },
            [day, noteShown] {
                day->openDay(QDate::currentDate());
                noteShown();
            },
            *said);
        follower->readsOnly(u"mnf_app.app_spec"_qs, ShiftRecords::OrderRowColumns);
        // Changed records are reread by id, and any new ones are noted as shown at once.
        follower->readRowsById(u"accounts_dep.smena"_qs, [day, noteShown](const std::vector<long long>& ids) {
            const bool read = day->rereadRows(ids);
            noteShown();
            return read;
        });
        screen->show();
    }

    QElapsedTimer clock;
    clock.start();
    shared.clock.start();
    const qint64 deadline = QDateTime::currentMSecsSinceEpoch() + qint64(seconds) * 1000;
    std::vector<std::thread> threads;
    // Set before the threads start, so the poll can never see zero too early.
    shared.running = workstations;
    for (int w = 0; w < workstations; ++w)
        threads.emplace_back([&, w] {
            try {
                workstation(connectionString, shared, w, workstations, iterations, deadline, thinkTime);
            } catch (const DbError& e) {
                std::lock_guard lock(shared.mutex);
                shared.outcome.problems << u"workstation could not start: "_qs + e.message();
            }
            // Reached after a normal end or a caught DbError alike, so the count still falls to
            // zero.
            --shared.running;
        });
    if (observe) {
        // The observing workstation's event loop runs while the others work,
        // and a moment after, for what the last of them wrote.
        QEventLoop loop;
        QTimer poll;
        // Once every thread has ended, quit is scheduled 1500 ms later and polling stops in the
        // same call, so the quit is scheduled only once.
        QObject::connect(&poll, &QTimer::timeout, &loop, [&] {
            if (shared.running == 0)
                QTimer::singleShot(1500, &loop, &QEventLoop::quit);
            if (shared.running == 0)
                poll.stop();
        });
        poll.start(20);
        loop.exec();
    }
    for (std::thread& t : threads)
        t.join();
    Outcome outcome = std::move(shared.outcome);
    // Measured after the joins, so when observing it includes the 1500 ms tail.
    outcome.seconds = clock.nsecsElapsed() / 1e9;

    // The server's statistics reach pg_stat_database a moment after the fact.
    admin.read(u"select pg_stat_clear_snapshot()"_qs);
    std::this_thread::sleep_for(std::chrono::seconds(1));
    outcome.deadlocks = scalar(admin, u"select deadlocks from pg_stat_database where datname = current_database()"_qs)
                        - deadlocksBefore;

    const QDate today = QDate::currentDate();
    // Each statement counts what breaks its rule, and zero is expected. For records: 1000 before,
    // 250 recorded and 12 cleared should leave 1238, giving 1238 - 1000 - 250 + 12 = 0. The
    // day-cell check reads column d<day> of h_tabel through to_jsonb and compares it with the
    // summed hours per worker, shift and date over the last 30 days.
    const std::pair<QString, QString> checks[] = {
        {u"records written = records counted by the workstations"_qs,
         u"select count(*) - %1 - %2 + %3 from accounts_dep.smena"_qs.arg(recordsBefore)
             .arg(outcome.records)
             .arg(outcome.clearedRecords)},
        {u"every operation's progress = its records"_qs,
         u"select count(*) from mnf_proc_tech.tp_operation t where t.app_spec_id in (%1) and t.done <> "
         "coalesce((select sum(s.kol_vo) from accounts_dep.smena s where s.id_doc_item = t.app_spec_id and "
         "s.o_id = t.operation_id), 0)"_qs.arg(rows)},
        {u"no row or operation above its quantity"_qs,
         u"select (select count(*) from mnf_app.app_spec where id in (%1) and done > cnt) + (select count(*) from "
         "mnf_proc_tech.tp_operation where app_spec_id in (%1) and done > cnt)"_qs.arg(rows)},
        {u"every day cell = its records' hours"_qs,
         u"select count(*) from (select w_id, smena, data, sum(time) as hours from accounts_dep.smena where data "
         ">= '%1' group by w_id, smena, data) s left join accounts_dep.h_tabel h on h.w_id = s.w_id and h.smena = "
         "s.smena and h.month = extract(month from s.data) and h.year = extract(year from s.data) where "
         "coalesce((to_jsonb(h) ->> ('d' || extract(day from s.data)::int))::int, 0) <> s.hours"_qs.arg(
             today.addDays(-30).toString(Qt::ISODate))},
        {u"no stock below zero"_qs, u"select count(*) from stk_stocks.stock where count < 0 or reserve < 0"_qs},
        {u"every reserve within its row"_qs, u"select count(*) from stk_stocks.stock where reserve > count"_qs},
        {u"no row posted twice or into two receipts"_qs,
         u"select count(*) from (select id_app_spec from stk_stocks.spec_in where id_app_spec is not null group by "
         "id_app_spec having count(*) > 1) twice"_qs},
        {u"labour posted = the records' labour"_qs,
         u"select count(*) from mnf_app.app_spec a join stk_stocks.spec_in l on l.id_app_spec = a.id where "
         "l.d_datetime is null and l.id_stock_in > %1 and a.job_price <> (select coalesce(sum(accounts_dep.earnings("
         "s.kol_vo, s.brak, s.cena)), 0) from accounts_dep.smena s where s.id_doc_item = a.id)"_qs.arg(receiptsBefore)},
    };
    // A nonzero count is reported with its size; a check that returned no row shows as -1 off.
    for (const auto& [what, statement] : checks) {
        const long long wrong = scalar(admin, statement);
        if (wrong != 0)
            outcome.problems << u"FAILED: %1 (%2 off)"_qs.arg(what).arg(wrong);
    }
    return outcome;
}
