// The day the firm's server dies, rehearsed on this machine: two servers on
// loopback ports, the first protected by the server-protection command
// (archiving into a pgBackRest repository, a full backup) with the second its
// synchronous standby; workstations naming both record work; a restore to a
// moment between two recordings has exactly the records made before it; the
// first server is killed, the standby promoted, and the workstations go on
// on it with every record they were told was written, none twice.

#include "ConnectionStrings.h"
#include "DataModule.h"
#include "Errors.h"
#include "Recorder.h"
#include "Recording.h"
#include "Rows.h"

#include <QDir>
#include <QElapsedTimer>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>
#include <QThread>

#include <memory>
#include <set>

namespace {

int freePort(int from)
{
    for (int port = from;; ++port)
        if (QProcess::execute(u"bash"_qs, {u"-c"_qs, u"(exec 3<>/dev/tcp/127.0.0.1/%1) 2>/dev/null"_qs.arg(port)}) != 0)
            return port;
}

// One piece of the next operation due on a row in work, as "Запись" writes it.
long long recordPiece(DataModule& workstation)
{
    const std::optional<NewWorkRecord> piece = nextPiece(workstation, 6);
    if (!piece)
        qFatal("no row is left to record work on");
    return recordWork(workstation, *piece);
}

}   // namespace

class TestStandby : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanupTestCase();

    void aRestoreHasExactlyTheRecordsBeforeItsMoment();
    void theStandbyTakesOverWithEveryRecordWritten();

private:
    // A shell command with the first server's superuser in the PG variables;
    // its output, the test failing when it fails.
    QString sh(const QString& command, int port = 0);
    QString server(int port) const { return u"127.0.0.1:%1"_qs.arg(port); }
    long long count(int port, const QString& statement);

    QTemporaryDir m_dir{QDir::tempPath() + u"/vz-drill-XXXXXX"_qs};
    QString m_source = QStringLiteral(VZ_SOURCE_DIR);
    int m_primary = 0, m_standby = 0, m_restored = 0;   // the servers' ports
    std::vector<std::unique_ptr<DataModule>> m_workstations;
};

QString TestStandby::sh(const QString& command, int port)
{
    QProcess shell;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(u"DIR"_qs, m_dir.path() + u"/servers"_qs);
    env.insert(u"SRC"_qs, m_source);
    env.insert(u"DRILL_OWNER_PID"_qs, QString::number(QCoreApplication::applicationPid()));
    shell.setProcessEnvironment(env);
    shell.setProcessChannelMode(QProcess::MergedChannels);
    const int server = port ? port : m_primary;   // none yet while the servers are made
    shell.start(u"bash"_qs,
                {u"-c"_qs, u"set -euo pipefail; [ ! -f \"$DIR/env\" ] || . \"$DIR/env\"; %1"
                           "as_owner() { if [ \"$(id -u)\" -eq 0 ]; then runuser -u postgres -- \"$@\"; "
                           "else \"$@\"; fi; }; "_qs.arg(server ? u"export PGPORT=%1; "_qs.arg(server) : QString())
                               + command});
    shell.waitForFinished(600000);
    const QString output = QString::fromUtf8(shell.readAll());
    if (shell.exitCode() != 0)
        qFatal("%s\n%s", qPrintable(command), qPrintable(output));
    return output;
}

long long TestStandby::count(int port, const QString& statement)
{
    return sh(u"psql -X -At -d vz_drill -c \"%1\""_qs.arg(statement), port).trimmed().toLongLong();
}

void TestStandby::initTestCase()
{
    QVERIFY(m_dir.isValid());
    // The servers run as the postgres user, who must reach their folder.
    QFile::setPermissions(m_dir.path(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner | QFile::ReadGroup
                                            | QFile::ExeGroup | QFile::ReadOther | QFile::ExeOther);
    sh(u"\"$SRC/scripts/drill-servers\" start \"$DIR\" vz_drill"_qs);
    m_primary = sh(u"echo $PRIMARY_PORT"_qs).toInt();
    m_standby = sh(u"echo $STANDBY_PORT"_qs).toInt();
    QCOMPARE(sh(u"psql -X -At -d postgres -c \"select sync_state from pg_stat_replication\""_qs).trimmed(), u"sync"_qs);

    // Three workstations naming both servers.
    for (int i = 0; i < 3; ++i) {
        m_workstations.push_back(std::make_unique<DataModule>());
        m_workstations.back()->connection.open(odbc::driverConnectionString(
            server(m_primary) + u", "_qs + server(m_standby), u"vz_drill"_qs, u"director"_qs, u"director"_qs));
    }
}

void TestStandby::cleanupTestCase()
{
    m_workstations.clear();
    QProcess::execute(u"%1/scripts/drill-servers"_qs.arg(m_source), {u"stop"_qs, m_dir.path() + u"/servers"_qs});
}

void TestStandby::aRestoreHasExactlyTheRecordsBeforeItsMoment()
{
    // The firm's server keeps another zone than this machine: the minute is
    // typed as this machine's clock shows it.
    sh(u"psql -X -q -d postgres -c \"alter system set timezone = 'Asia/Yekaterinburg'\" "
       "-c 'select pg_reload_conf()' >/dev/null"_qs);
    std::vector<long long> before, after;
    for (int i = 0; i < 6; ++i)
        before.push_back(recordPiece(*m_workstations[i % 3]));
    QThread::msleep(1100);
    const QString moment = sh(u"date '+%Y-%m-%d %H:%M:%S.%N'"_qs).trimmed();
    QThread::msleep(1100);
    for (int i = 0; i < 6; ++i)
        after.push_back(recordPiece(*m_workstations[i % 3]));

    m_restored = freePort(m_standby + 1);
    const QString said = sh(u"\"$SRC/db/server-protection\" restore --to '%1' --pgdata \"$DIR/restored\" --port %2 "
                            "--config \"$DIR/pgbackrest.conf\""_qs.arg(moment)
                                .arg(m_restored));
    QVERIFY2(said.contains(u"порт %1"_qs.arg(m_restored)), qPrintable(said));
    // A server of its own: out of recovery, archiving nothing, waiting for no standby.
    QCOMPARE(sh(u"psql -X -At -d postgres -c \"select pg_is_in_recovery(), current_setting('archive_mode'), "
                "current_setting('synchronous_standby_names') = ''\""_qs,
                m_restored)
                 .trimmed(),
             u"f|off|t"_qs);
    const auto ids = [](const std::vector<long long>& list) {
        QStringList texts;
        for (long long id : list)
            texts << QString::number(id);
        return texts.join(u',');
    };
    QCOMPARE(count(m_restored, u"select count(*) from accounts_dep.smena where id in (%1)"_qs.arg(ids(before))),
             (long long)before.size());
    QCOMPARE(count(m_restored, u"select count(*) from accounts_dep.smena where id in (%1)"_qs.arg(ids(after))), 0LL);
}

void TestStandby::theStandbyTakesOverWithEveryRecordWritten()
{
    const long long progressBefore = count(m_primary, u"select sum(done) from mnf_proc_tech.tp_operation"_qs);
    const long long recordsBefore = count(m_primary, u"select count(*) from accounts_dep.smena"_qs);
    // Three workstations recording without stop, each on its own connection.
    std::vector<std::unique_ptr<Recorder>> recorders;
    for (int i = 0; i < 3; ++i) {
        recorders.push_back(std::make_unique<Recorder>(odbc::driverConnectionString(
            server(m_primary) + u", "_qs + server(m_standby), u"vz_drill"_qs, u"director"_qs, u"director"_qs)));
        recorders.back()->start();
    }
    QThread::msleep(500);

    // The first server dies, every process of it at once, amid their writes;
    // the standby is promoted.
    sh(u"pid=$(head -n 1 \"$DIR/primary/postmaster.pid\"); kill -9 \"$pid\" $(pgrep -P \"$pid\")"_qs);
    const auto killed = Recorder::Clock::now();
    QElapsedTimer sinceKill;
    sinceKill.start();
    const QString promoted = sh(u"\"$SRC/db/server-protection\" promote --pgdata \"$DIR/standby\""_qs);
    QVERIFY2(promoted.contains(u"принимает записи"_qs), qPrintable(promoted));
    // Each goes on on the new server within a bounded time.
    const auto goneOn = [&] {
        return std::all_of(recorders.begin(), recorders.end(),
                           [&](const auto& r) { return r->writtenSince(killed) >= 3; });
    };
    while (!goneOn() && sinceKill.elapsed() < 60000)
        QThread::msleep(50);
    const qint64 tookOver = sinceKill.elapsed();
    for (auto& r : recorders)
        r->stop();
    QVERIFY2(goneOn(), "a workstation found no server to write to within a minute");

    // Every record a workstation was told was written is on the new server,
    // once; a write cut off by the kill was not sent again (at most one row
    // more per workstation); the progress counters moved by exactly the
    // pieces the records hold.
    std::vector<long long> written;
    int cutOff = 0;
    for (const auto& r : recorders) {
        written.insert(written.end(), r->written.begin(), r->written.end());
        cutOff += r->cutOff;
    }
    qInfo("%zu records, %d writes cut off; all three going on %lld ms after the kill", written.size(), cutOff,
          tookOver);
    QStringList ids;
    for (long long id : written)
        ids << QString::number(id);
    QCOMPARE(std::set<long long>(written.begin(), written.end()).size(), written.size());
    QCOMPARE(count(m_standby, u"select count(*) from accounts_dep.smena where id in (%1)"_qs.arg(ids.join(u','))),
             (long long)written.size());
    const long long added = count(m_standby, u"select count(*) from accounts_dep.smena"_qs) - recordsBefore;
    // A workstation writes one record at a time: the crash cut off one of each at most.
    const long long mayHaveLanded = std::min<long long>(cutOff, (long long)recorders.size());
    QVERIFY2(added >= (long long)written.size() && added <= (long long)written.size() + mayHaveLanded,
             qPrintable(u"%1 rows added for %2 written and %3 cut off"_qs.arg(added).arg(written.size()).arg(cutOff)));
    QCOMPARE(count(m_standby, u"select sum(done) from mnf_proc_tech.tp_operation"_qs), progressBefore + added);
}

QTEST_GUILESS_MAIN(TestStandby)
#include "tst_standby.moc"
