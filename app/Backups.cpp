/*
 * Backs up and restores whole PostgreSQL databases by running pg_dump and pg_restore as child
 * processes. ServerAddress::of takes the host, port, database, login and password from the open
 * connection's ODBC string. The local run() hands them to the child through PG* environment
 * variables and keeps a modal progress window alive with a local event loop until the child
 * finishes. writeBackup dumps the database, limits the file to its owner and records it through
 * erp_note_backup. restoreBackup checks the file and name, creates a fresh database over a
 * connection to the postgres database, restores into it and drops it again if pg_restore fails.
 */
#include "Backups.h"

#include "Connection.h"
#include "ConnectionStrings.h"
#include "Errors.h"

#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QFileInfo>
#include <QLocale>
#include <QProcess>
#include <QProgressDialog>
#include <QRegularExpression>
#include <QTimer>

#include <stdexcept>

ServerAddress ServerAddress::of(const Connection& connection)
{
    // A string without PORT gets 5432; a PORT that is not a number becomes 0 through toInt.
    const auto options = odbc::options(connection.connectionString());
    return {options.value(u"SERVER"_qs), options.value(u"PORT"_qs, u"5432"_qs).toInt(), options.value(u"DATABASE"_qs),
            options.value(u"UID"_qs), options.value(u"PWD"_qs)};
}

QString Backup::said() const
{
    // Megabytes with one decimal in Russian number format, seconds rounded to whole: 1 258 291
    // bytes is 1.2 MB, shown as "1,2"; 2.6 s is shown as 3.
    return u"Резервная копия записана: %1\nРазмер: %2 МБ, время: %3 с"_qs.arg(file)
        .arg(QLocale(QLocale::Russian).toString(double(bytes) / (1024 * 1024), 'f', 1))
        .arg(qRound(seconds));
}

namespace {

// Runs a PostgreSQL client program as `address`'s login while a progress window
// says `doing` and, every fifth of a second, `status()`.  Its error output,
// when it fails.
QString run(const QString& program, const QStringList& arguments, const ServerAddress& address, const QString& doing,
            const std::function<QString()>& status, QWidget* parent)
{
    QProcess process;
    // The system environment is kept, so PATH still finds the program. The password goes in
    // PGPASSWORD rather than among the process arguments.
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(u"PGHOST"_qs, address.host);
    environment.insert(u"PGPORT"_qs, QString::number(address.port));
    environment.insert(u"PGUSER"_qs, address.login);
    environment.insert(u"PGPASSWORD"_qs, address.password);
    // An unreachable host fails after ten seconds instead of hanging the modal window.
    environment.insert(u"PGCONNECT_TIMEOUT"_qs, u"10"_qs);
    process.setProcessEnvironment(environment);
    // An empty cancel text and a 0..0 range give a busy indicator with no cancel button; a minimum
    // duration of 0 shows it at once instead of after Qt's delay.
    QProgressDialog progress(doing, QString(), 0, 0, parent);
    progress.setWindowTitle(doing);
    progress.setMinimumDuration(0);
    progress.setWindowModality(Qt::WindowModal);
    QTimer tick;
    // The label is rebuilt on each tick from the caller's status callback; the timer only fires
    // while the local loop below runs.
    QObject::connect(&tick, &QTimer::timeout, &progress, [&] { progress.setLabelText(doing + u'\n' + status()); });
    tick.start(200);
    process.start(program, arguments);
    // When the program cannot be launched, for instance when it is not on PATH, the text returned
    // asks for the PostgreSQL client package instead of giving the child's output.
    if (!process.waitForStarted())
        return u"Программа %1 не найдена: установите клиент PostgreSQL (пакет postgresql-client)."_qs.arg(program);
    // The progress window lives while it runs; "finished" comes through this loop.
    QEventLoop loop;
    // The connection is made before the state check, and exec is skipped for a process that is no
    // longer running, so the loop never waits for a finished signal that already went out.
    QObject::connect(&process, &QProcess::finished, &loop, &QEventLoop::quit);
    if (process.state() != QProcess::NotRunning)
        loop.exec();
    // A crash or a nonzero exit code counts as failure, and its standard error, trimmed, is what
    // the caller throws; an empty return means success.
    if (process.exitStatus() != QProcess::NormalExit || process.exitCode() != 0)
        return QString::fromLocal8Bit(process.readAllStandardError()).trimmed();
    return {};
}

}   // namespace

Backup writeBackup(Connection& connection, const QString& file, QWidget* parent)
{
    const ServerAddress address = ServerAddress::of(connection);
    QElapsedTimer timer;
    // The timer covers the dump alone, not the permission change or the record written afterwards.
    timer.start();
    // The relay's place in the history is of this server's running only: a
    // copy restored starts its own.
    const QString failed = run(
        u"pg_dump"_qs,
        {u"--format=custom"_qs, u"--exclude-table-data=adm_history.relay"_qs, u"--file"_qs, file, address.database},
        address, u"Резервная копия базы %1"_qs.arg(address.database),
        [&] { return u"Записано %1 КБ"_qs.arg(QFileInfo(file).size() / 1024); }, parent);
    // A failed dump may leave a partial file; it is removed before throwing, so no half-written
    // backup stays where the person asked for it.
    if (!failed.isEmpty()) {
        QFile::remove(file);
        throw std::runtime_error(("Резервная копия не записана: " + failed).toStdString());
    }
    // The firm's whole books: for the administrator's eyes only.
    QFile::setPermissions(file, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    // The size is read after pg_dump has closed the file; elapsed milliseconds become seconds, so
    // 2600 ms is 2.6.
    const Backup done{file, QFileInfo(file).size(), timer.elapsed() / 1000.0};
    // The note is written only once the file is complete. If this call throws, the exception
    // leaves writeBackup and the written file stays on disk.
    connection.call(u"select public.erp_note_backup(:file, :bytes)"_qs,
                    {{u"file"_qs, file}, {u"bytes"_qs, done.bytes}});
    return done;
}

void restoreBackup(const ServerAddress& admin, const QString& file, const QString& database, QWidget* parent)
{
    // The file is checked before anything touches the server, so a wrong path creates no database.
    if (!QFileInfo(file).isReadable())
        throw InputError(u"Файл копии не читается: %1"_qs.arg(file));
    // A lowercase Latin letter, then up to 50 lowercase letters, digits or underscores, so 1 to 51
    // characters: "erp_copy2" passes, "Erp" and "2erp" do not.
    static const QRegularExpression name(u"^[a-z][a-z0-9_]{0,50}$"_qs);
    if (!name.match(database).hasMatch())
        throw InputError(u"Имя новой базы: строчные латинские буквы, цифры и «_», с буквы."_qs);
    // The new database does not exist yet, so the work is done over a connection to the postgres
    // database.
    Connection server(u"restore"_qs);
    server.open(odbc::driverConnectionString(admin.host, u"postgres"_qs, admin.login, admin.password, admin.port));
    // An existing name is refused, so a restore never writes into, or later drops, a database that
    // was already there.
    if (!firstValue(
             server.read(u"select 1 from pg_catalog.pg_database where datname = :name"_qs, {{u"name"_qs, database}}))
             .isNull())
        throw InputError(u"База %1 уже есть: восстанавливают в новую базу."_qs.arg(database));
    // Names sort as Russian readers expect, as in every database of the program.
    server.write(u"create database %1 encoding 'UTF8' locale_provider icu icu_locale 'ru-RU' template template0"_qs.arg(
        sql::identifier(database)));
    // Stored on the database, the setting applies to every later session there, including the
    // restore's own.
    server.write(u"alter database %1 set DateStyle = 'ISO, DMY'"_qs.arg(sql::identifier(database)));
    // The same login and server as admin, pointed at the new database.
    ServerAddress target = admin;
    target.database = database;
    // pg_restore gets no status text, so the window shows only what is being done.
    const QString failed = run(
        u"pg_restore"_qs, {u"--exit-on-error"_qs, u"--dbname"_qs, database, file}, target,
        u"Восстановление в базу %1"_qs.arg(database), [] { return QString(); }, parent);
    if (!failed.isEmpty()) {
        // The half-restored database is dropped before throwing, so a failed restore leaves
        // nothing behind.
        server.write(u"drop database %1"_qs.arg(sql::identifier(database)));
        throw std::runtime_error(("Копия не восстановлена: " + failed).toStdString());
    }
    // A second connection, this time to the restored database, because the rules routine has to
    // run inside it.
    Connection restored(u"restored"_qs);
    restored.open(odbc::driverConnectionString(admin.host, database, admin.login, admin.password, admin.port));
    restored.call(u"select public.erp_database_rules()"_qs);
}
