#include "LoadRun.h"

#include "Connection.h"
#include "DataModule6.h"
#include "Errors.h"
#include "Orders.h"
#include "Recording.h"

#include <QDate>
#include <QElapsedTimer>
#include <QSqlQuery>

#include <mutex>
#include <random>
#include <thread>

namespace {

std::vector<long long> ids(Connection& connection, const QString& statement)
{
    std::vector<long long> found;
    QSqlQuery q = connection.exec(statement);
    while (q.next())
        found.push_back(q.value(0).toLongLong());
    return found;
}

long long scalar(Connection& connection, const QString& statement)
{
    QSqlQuery q = connection.exec(statement);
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
                 qint64 deadline)
{
    TDataModule6 dm;
    dm.ADO_DB.open(connectionString);
    dm.Delim = QStringLiteral(".");
    std::mt19937 random(1000 + number);
    QElapsedTimer clock;
    clock.start();
    const QDate today = QDate::currentDate();
    auto note = [&](const QString& problem) {
        std::lock_guard lock(shared.mutex);
        if (shared.outcome.problems.size() < 10)
            shared.outcome.problems << problem;
    };

    for (int i = 0; i < iterations && QDateTime::currentMSecsSinceEpoch() < deadline; ++i) {
        // A clerk's pause between two actions, short: the run is many clerks' day in minutes.
        std::this_thread::sleep_for(std::chrono::milliseconds(20 + random() % 60));
        // Mostly records; a row taken into work now and then while rows wait; the journal.
        int action = int(random() % 10);
        if (action >= 6 && action < 8) {
            std::lock_guard lock(shared.mutex);
            if (shared.waiting.empty())
                action = 0;
        }
        try {
            if (action < 6) {
                const long long row = shared.pickRecorded(number, workstations, random);
                QSqlQuery current = dm.ADO_DB.exec(
                    u"select as1.id_ii, as1.id_app_doc, t.operation_id, t.tp_id, o.price from mnf_app.app_spec as1 "
                    "join mnf_proc_tech.tp_operation t on t.app_spec_id = as1.id join mnf_operation.operation o on "
                    "o.id = t.operation_id where as1.id = :row and as1.state = 2 and t.cnt > t.done order by "
                    "t.orderby limit 1"_qs,
                    {{u"row"_qs, row}});
                if (!current.next()) {   // finished meanwhile
                    std::lock_guard lock(shared.mutex);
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
                recordWork(dm, r);
                const double ms = t.nsecsElapsed() / 1e6;
                std::lock_guard lock(shared.mutex);
                ++shared.outcome.records;
                shared.outcome.recordMs.push_back(ms);
            } else if (action < 8) {
                const long long row = shared.pick(shared.waiting, random);
                takeIntoWork(dm, row);
                std::lock_guard lock(shared.mutex);
                ++shared.outcome.taken;
                shared.inWork.push_back(row);
                std::erase(shared.waiting, row);
            } else {
                dm.Smena1.close();
                dm.Smena1.setParam(u"data"_qs, today);
                dm.Smena1.setParam(u"ok"_qs, u"ta"_qs);
                dm.Smena1.open();
                std::lock_guard lock(shared.mutex);
                ++shared.outcome.journals;
            }
        } catch (const InputError& e) {
            std::lock_guard lock(shared.mutex);
            ++shared.outcome.refusals;   // finished meanwhile, already in work: the screens' own messages
            ++shared.outcome.refusalsByMessage[e.message()];
        } catch (const DbError& e) {
            if (e.message() == QString::fromUtf8(LockTimedOut)) {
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

} // namespace

LoadRun::Outcome LoadRun::run(const QString& connectionString) const
{
    Shared shared;
    Connection admin(QStringLiteral("load"));
    admin.open(connectionString);

    // Rows to work on: some already in work, and new ones waiting to be taken.
    // The warehouses hold enough material, and reserves of it, for the run.
    admin.exec(QString::fromLatin1(StockForTheRun));
    shared.inWork = ids(admin, u"select id from mnf_app.app_spec a where state = 2 and done < cnt and exists (select 1 "
                               "from mnf_proc_tech.tp_operation t where t.app_spec_id = a.id and t.cnt > t.done) "
                               "order by id desc limit 300"_qs);
    shared.waiting = ids(admin, u"insert into mnf_app.app_spec (id_app_doc, id_ii, cnt, done, id_ral, id_gds, price, "
                                "cost_price, state, accept, accept_stock, id_proc_tech) select id_app_doc, id_ii, 20, 0, 0, "
                                "id_gds, 100, 50, 1, false, 0, id_proc_tech from mnf_app.app_spec where state = 3 "
                                "order by id desc limit 1000 returning id"_qs);
    shared.workers = ids(admin, u"select id from cmn_contractor.person where b_employee and id > 1 order by id"_qs);
    const QString rows = idList(shared.inWork) + u',' + idList(shared.waiting);
    const long long deadlocksBefore =
        scalar(admin, u"select deadlocks from pg_stat_database where datname = current_database()"_qs);
    const long long recordsBefore = scalar(admin, u"select count(*) from accounts_dep.smena"_qs);

    QElapsedTimer clock;
    clock.start();
    const qint64 deadline = QDateTime::currentMSecsSinceEpoch() + qint64(seconds) * 1000;
    std::vector<std::thread> threads;
    for (int w = 0; w < workstations; ++w)
        threads.emplace_back([&, w] {
            try {
                workstation(connectionString, shared, w, workstations, iterations, deadline);
            } catch (const DbError& e) {
                std::lock_guard lock(shared.mutex);
                shared.outcome.problems << u"workstation could not start: "_qs + e.message();
            }
        });
    for (std::thread& t : threads)
        t.join();
    Outcome outcome = std::move(shared.outcome);
    outcome.seconds = clock.nsecsElapsed() / 1e9;

    // The server's statistics reach pg_stat_database a moment after the fact.
    QSqlQuery(admin.database()).exec(u"select pg_stat_clear_snapshot()"_qs);
    std::this_thread::sleep_for(std::chrono::seconds(1));
    outcome.deadlocks =
        scalar(admin, u"select deadlocks from pg_stat_database where datname = current_database()"_qs) - deadlocksBefore;

    const QDate today = QDate::currentDate();
    const std::pair<QString, QString> checks[] = {
        {u"records written = records counted by the workstations"_qs,
         u"select count(*) - %1 - %2 from accounts_dep.smena"_qs.arg(recordsBefore).arg(outcome.records)},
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
    };
    for (const auto& [what, statement] : checks) {
        const long long wrong = scalar(admin, statement);
        if (wrong != 0)
            outcome.problems << u"FAILED: %1 (%2 off)"_qs.arg(what).arg(wrong);
    }
    return outcome;
}
