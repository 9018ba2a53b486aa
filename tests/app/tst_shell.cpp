// The shell: version check, login and account rules, main menu, database clear.

#include "BuildStamp.h"
#include "Connection.h"
#include "ConnectionStrings.h"
#include "DataModule.h"
#include "Dataset.h"
#include "Errors.h"
#include "GridScreen.h"
#include "LoginTarget.h"
#include "LoginWindow.h"
#include "MainWindow.h"
#include "OdbcIni.h"
#include "OutsideProgram.h"
#include "Overview.h"
#include "ProductionJournal.h"
#include "Program.h"
#include "Screens.h"
#include "ScriptedInteraction.h"
#include "TestDatabase.h"
#include "Widgets.h"

#include <QAction>
#include <QCheckBox>
#include <QDateEdit>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QRegularExpression>
#include <QScopeGuard>
#include <QSpinBox>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <memory>

// Qt Test suite for the program's shell: start-up version check, login window, account rules, main
// menu and the database clear, backup and restore, run against a real PostgreSQL server named by
// the PG* environment variables. initTestCase writes an odbc.ini with the data source
// "vz_login_test" and points ODBCINI at it. Each test calls startProgram, which builds a Program
// around the ScriptedInteraction `person` and then a TestDatabase on the program's data module.
// The test then drives the login window through logIn or the main window through its menu
// commands, and checks what `person` recorded: screens shown, messages, quit codes. cleanup drops
// the database, the program and the script, so every test starts from nothing; each X_data slot
// feeds the rows of its X.
class TestShell : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanup();

    void buildStamp_data();
    void buildStamp();
    void versionCheck_data();
    void versionCheck();
    void loginTarget_data();
    void loginTarget();
    void loginShowsTheMainWindow();
    void wrongPasswordAsksAgain();
    void anEmptyLoginIsRefused();
    void thePasswordIsTakenAsTyped();
    void aFailedConnectionLeavesTheLoginWindowOpen();
    void aStartUpThatFailsIsSetUpFromTheLoginWindow();
    void accountWithoutUsersRowHasNoIds();
    void accountRules_data();
    void accountRules();
    void aWorkstationIsSetUpFromTheLoginWindow();
    void mainMenuHasEveryEntry();
    void menuOpensEachScreenOnItsDataset_data();
    void menuOpensEachScreenOnItsDataset();
    void everyVisibleMenuEntryOpensItsScreen();
    void everyListOpensOnTheDemoData();
    void anEmptyDatabaseOffersTheFirstSteps();
    void escapeAndExitCloseTheMainWindow();
    void clearDatabaseEmptiesDayToDayTables();
    void clearDatabaseFailureChangesNothing();
    void clearDatabaseNeedsAFreshBackup();
    void aBackupIsRestoredRowForRow();

private:
    // Builds the program first and the database second, because the TestDatabase is made on
    // program->dm; content picks demo rows or an empty set of books.
    void startProgram(const QStringList& arguments, TestDatabase::Content content = TestDatabase::Content::Demo);
    // Fills the login window's "login" and "password" fields and clicks "enter", as a person
    // would; what follows shows up in `person`.
    void logIn(const QString& login, const QString& password);
    // Returns this build's date moved by the given number of days, as a yyyyMMdd integer like the
    // one the ver table stores.
    int daysFromBuild(int days) const;

    // Holds the odbc.ini that ODBCINI points to for the whole run, so it must outlive every test.
    QTemporaryDir m_odbcDir;
    // "vz_login_<pid>": two runs at once, with different process ids, make and name different
    // databases.
    QString m_loginDatabase;
    // Plays the person at the screen: it answers questions from `answers`, picks files from
    // `files`, runs `screens` callbacks by object name, and records messages, shown screens and
    // quits.
    ScriptedInteraction person;
    std::unique_ptr<Program> program;
    std::unique_ptr<TestDatabase> db;
};

// The data source "vz_login_test" names one database, made afresh for each test.
void TestShell::initTestCase()
{
    // The process id keeps this run's database apart from any other run's.
    m_loginDatabase = QStringLiteral("vz_login_%1").arg(QCoreApplication::applicationPid());
    QFile ini(m_odbcDir.filePath(u"odbc.ini"_qs));
    QVERIFY(ini.open(QIODevice::WriteOnly));
    // Host and port come from PGHOST and PGPORT, so the data source reaches the same server the
    // rest of the suite uses.
    ini.write(QStringLiteral("[vz_login_test]\nDriver=PostgreSQL Unicode\nServername=%1\nPort=%2\nDatabase=%3\n"
                             "BoolsAsChar=1\nCommLog=0\nDebug=0\nLFConversion=0\n")
                  .arg(qEnvironmentVariable("PGHOST"), qEnvironmentVariable("PGPORT"), m_loginDatabase)
                  .toUtf8());
    ini.close();
    // From here on the ODBC driver manager reads this file, and "vz_login_test" resolves to the
    // per-run database.
    qputenv("ODBCINI", ini.fileName().toLocal8Bit());
}

void TestShell::cleanup()
{
    // The database goes first, while program->dm, which it was built on, still exists.
    db.reset();
    program.reset();
    // A fresh script clears every recorded message, screen and quit, along with any queued answers
    // and files.
    person = ScriptedInteraction();
}

void TestShell::startProgram(const QStringList& arguments, TestDatabase::Content content)
{
    program = std::make_unique<Program>(person, arguments);
    db = std::make_unique<TestDatabase>(program->dm, content, m_loginDatabase);
}

void TestShell::logIn(const QString& login, const QString& password)
{
    program->login->findChild<QLineEdit*>(u"login"_qs)->setText(login);
    program->login->findChild<QLineEdit*>(u"password"_qs)->setText(password);
    QTest::mouseClick(program->login->findChild<QPushButton*>(u"enter"_qs), Qt::LeftButton);
}

int TestShell::daysFromBuild(int days) const
{
    // The stamp's date goes through QDate so that adding days crosses months and years: 20211231
    // moved by one day gives 20220101, not 20211232.
    const QDate build = QDate::fromString(QString::number(BuildStamp::ofThisProgram().date), u"yyyyMMdd"_qs);
    return build.addDays(days).toString(u"yyyyMMdd"_qs).toInt();
}

void TestShell::buildStamp_data()
{
    // Dates come in the compiler's __DATE__ form "Mmm dd yyyy", with a space before a one-digit
    // day; times come as "hh:mm:ss".
    QTest::addColumn<QString>("date");
    QTest::addColumn<QString>("time");
    QTest::addColumn<int>("buildDate");
    QTest::addColumn<int>("buildTime");
    // 08:30:15 is 8·3600 + 30·60 + 15 = 30615 seconds after midnight; the date becomes the integer
    // 20210305.
    QTest::newRow("5 March") << "Mar  5 2021"
                             << "08:30:15" << 20210305 << 30615;
    // 23:59:59 gives 86399, the largest time there is.
    QTest::newRow("last second of a year") << "Dec 31 2026"
                                           << "23:59:59" << 20261231 << 86399;
    QTest::newRow("midnight") << "Jan  1 2027"
                              << "00:00:00" << 20270101 << 0;
    // A month or time that cannot be read turns both values into 0.
    QTest::newRow("unreadable") << "Foo 12 2020"
                                << "8.30" << 0 << 0;
}

void TestShell::buildStamp()
{
    QFETCH(QString, date);
    QFETCH(QString, time);
    QFETCH(int, buildDate);
    QFETCH(int, buildTime);
    QCOMPARE(BuildStamp::dateFrom(date), buildDate);
    QCOMPARE(BuildStamp::timeFrom(time), buildTime);
}

void TestShell::versionCheck_data()
{
    // Each row sets the stamp stored in the database relative to this build's, and says whether
    // start-up is refused and whether the table is rewritten.
    QTest::addColumn<int>("days");      // stored date, days from this build's
    QTest::addColumn<int>("seconds");   // stored time, seconds from this build's
    QTest::addColumn<bool>("refused");
    QTest::addColumn<bool>("stamped");   // the table now holds this build's stamp
    // A stored stamp that is older or equal is accepted and replaced by this build's.
    QTest::newRow("older day") << -1 << 0 << false << true;
    QTest::newRow("older second") << 0 << -1 << false << true;
    QTest::newRow("same stamp") << 0 << 0 << false << true;
    // A stamp one second newer than this build is refused, and the table keeps it.
    QTest::newRow("one second newer") << 0 << 1 << true << false;
    // The day is compared first: a later day refuses even though its time is 100 seconds earlier.
    QTest::newRow("later day, earlier time") << 1 << -100 << true << false;
}

void TestShell::versionCheck()
{
    QFETCH(int, days);
    QFETCH(int, seconds);
    QFETCH(bool, refused);
    QFETCH(bool, stamped);
    // An empty database is enough here; only the ver table is read and written.
    startProgram({}, TestDatabase::Content::Empty);
    const BuildStamp build = BuildStamp::ofThisProgram();
    const int storedDate = daysFromBuild(days);
    const int storedTime = build.time + seconds;
    // Written as owner, so the test user's own rights do not limit the update.
    db->execAsOwner(u"update ver set d = %1, t = %2, delim = ','"_qs.arg(storedDate).arg(storedTime));

    program->mainWindow->checkProgramVersion();

    // The window takes this build's stamp whether or not start-up goes on.
    QCOMPARE(program->mainWindow->BuildDate, build.date);
    QCOMPARE(program->mainWindow->BuildTime, build.time);
    // d and t are joined into one string, so a single compare checks both columns.
    QCOMPARE(db->scalar(u"select d || ' ' || t from ver"_qs).toString(),
             stamped ? u"%1 %2"_qs.arg(build.date).arg(build.time) : u"%1 %2"_qs.arg(storedDate).arg(storedTime));
    if (refused) {
        // On refusal the person is told to start the program again in five minutes, under an error
        // caption.
        QCOMPARE(person.lastText(), u"Версия программы не соответствует БД! Запустите программу через 5 мин."_qs);
        QCOMPARE(person.messages.back().caption, u"Ошибка"_qs);
        // One quit request with code 1, while the login window's "shutdown" timer runs for 5.5
        // seconds.
        QCOMPARE(person.quits, std::vector<int>{1});
        auto* shutdown = program->login->findChild<QTimer*>(u"shutdown"_qs);
        QVERIFY(shutdown->isActive());
        QCOMPARE(shutdown->interval(), 5500);
    } else {
        // An accepted stamp shows nothing and asks for no quit.
        QVERIFY(person.messages.empty());
        QVERIFY(person.quits.empty());
    }
}

void TestShell::loginTarget_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<QString>("topLine");
    QTest::addColumn<QString>("caption");
    QTest::addColumn<QString>("failure");
    QTest::addColumn<QString>("connection");
    // Two arguments are a server and a database; the port defaults to 5432. The password "p;w}" is
    // put in braces because of its ';', and its '}' is doubled: {p;w}}}.
    QTest::newRow("server and database") << QStringList{u"db1"_qs, u"erp"_qs} << "Сервер: db1, БД: erp"
                                         << "VIZODI.ERP (сервер: db1, БД: erp)"
                                         << "Подключение к БД отсутствует (сервер: db1, БД: erp)"
                                         << "SERVER=db1;PORT=5432;DATABASE=erp;UID=ivanov;PWD={p;w}}};";
    // A data source is resolved into its server, port and database; one that
    // is not there is said to be missing (the connection column is empty).
    QTest::newRow("data source") << QStringList{u"vz_login_test"_qs} << "Источник данных: vz_login_test"
                                 << "VIZODI.ERP (Data Source: vz_login_test)"
                                 << "Подключение к БД отсутствует (Data Source: vz_login_test)"
                                 << u"SERVER=%1;PORT=%2;DATABASE=%3;UID=ivanov;PWD={p;w}}};"_qs.arg(
                                        qEnvironmentVariable("PGHOST"), qEnvironmentVariable("PGPORT"),
                                        m_loginDatabase);
    // A name missing from odbc.ini: the connection column is empty, and building the string must
    // throw.
    QTest::newRow("unknown data source") << QStringList{u"erp_main"_qs} << "Источник данных: erp_main"
                                         << "VIZODI.ERP (Data Source: erp_main)"
                                         << "Подключение к БД отсутствует (Data Source: erp_main)"
                                         << "";
    // With no arguments the data source "vizodi_erp_dev" is used; the test ini has no such
    // section.
    QTest::newRow("no arguments") << QStringList{} << "Источник данных: vizodi_erp_dev"
                                  << "VIZODI.ERP (Data Source: vizodi_erp_dev)"
                                  << "Подключение к БД отсутствует (Data Source: vizodi_erp_dev)"
                                  << "";
    // An empty database argument: the top line still names server db1, but the caption and the
    // failure name an empty data source, and no connection string can be built.
    QTest::newRow("empty second argument") << QStringList{u"db1"_qs, u""_qs} << "Сервер: db1, БД: "
                                           << "VIZODI.ERP (Data Source: )"
                                           << "Подключение к БД отсутствует (Data Source: )"
                                           << "";
}

void TestShell::loginTarget()
{
    QFETCH(QStringList, arguments);
    QFETCH(QString, topLine);
    QFETCH(QString, caption);
    QFETCH(QString, failure);
    QFETCH(QString, connection);
    const LoginTarget target = LoginTarget::fromArguments(arguments);
    QCOMPARE(target.topLine(), topLine);
    QCOMPARE(target.mainCaption(), caption);
    QCOMPARE(target.failureMessage(), failure);
    // A non-empty expected string must begin the built one, which may carry more settings after
    // it; an empty one expects DbError with the DataSourceMissing text.
    try {
        const QString built = target.connectionString(u"ivanov"_qs, u"p;w}"_qs);
        QVERIFY2(!connection.isEmpty() && built.startsWith(connection), qPrintable(built));
    } catch (const DbError& e) {
        QVERIFY2(connection.isEmpty(), qPrintable(e.details()));
        QCOMPARE(e.message(), QString::fromUtf8(DataSourceMissing));
    }
}

void TestShell::loginShowsTheMainWindow()
{
    startProgram({u"vz_login_test"_qs});
    program->login->show();   // showing it activates it, with or without a window manager
    // QTRY_VERIFY waits for the title to appear instead of reading it straight after show().
    QTRY_VERIFY(program->login->windowTitle().startsWith(u"Авторизация (build: "_qs));
    QCOMPARE(child<QLabel>(*program->login, u"topLine"_qs).text(), u"Источник данных: vz_login_test"_qs);
    QCOMPARE(
        program->login->windowTitle(),
        u"Авторизация (build: %1.%2)"_qs.arg(BuildStamp::ofThisProgram().date).arg(BuildStamp::ofThisProgram().time));

    // The caption names the firm and the database the workstation is on.
    db->execAsOwner(u"update public.firm_setting set s_value = 'ООО «Луч»' where s_name = 'organization'"_qs);
    QString caption;
    // Runs while the main window (object name "TForm1") is shown, keeping its title before the
    // window closes.
    person.screens[u"TForm1"_qs] = [&](QDialog& main) { caption = main.windowTitle(); };
    // The spaces around the login are trimmed: the session below holds "director".
    logIn(u"  director "_qs, u"director"_qs);

    QCOMPARE(person.shown, std::vector<QString>{u"TForm1"_qs});
    const QString host = qEnvironmentVariable("PGHOST");
    // A PGHOST starting with '/' is a socket directory on this machine, so the caption says "this
    // computer" instead of naming a host.
    QCOMPARE(caption, u"VIZODI.ERP (Data Source: vz_login_test) — ООО «Луч» — %1 на %2"_qs.arg(
                          m_loginDatabase, host.startsWith(u'/') ? u"этом компьютере"_qs : host));
    const ProductionJournal& journal = program->screens->get<ProductionJournal>();
    const Session& session = program->dm.session;
    QCOMPARE(session.login, u"director"_qs);
    // The demo director is account 1 and person 1, and the journal opens on shift 1.
    QCOMPARE(session.account, 1);
    QCOMPARE(session.person, 1);
    // The password went to the connection that may have to open itself anew, and nowhere else.
    QVERIFY(program->dm.connection.connectionString().contains(u"director"_qs));
    QCOMPARE(journal.currentShift, 1);
    // The database session itself runs as the login typed, not as the data source's start-up
    // account.
    QCOMPARE(db->scalar(u"select session_user"_qs).toString(), u"director"_qs);
    QCOMPARE(person.quits, std::vector<int>{0});   // closing the main window ends the program
    QVERIFY(person.messages.empty());
}

// An empty login would connect as the data source's own start-up account.
void TestShell::anEmptyLoginIsRefused()
{
    startProgram({u"vz_login_test"_qs});
    // Spaces only: trimmed to nothing, refused before any connection, with no screen and no quit.
    logIn(u"  "_qs, u"director"_qs);
    QVERIFY(person.shown.empty());
    QCOMPARE(person.lastText(), u"Введите имя пользователя."_qs);
    QVERIFY(person.quits.empty());
}

// A space at either end of a password is part of it.
void TestShell::thePasswordIsTakenAsTyped()
{
    startProgram({u"vz_login_test"_qs});
    // A login named after the process, so concurrent runs do not collide on the role.
    const QString login = u"spaced_%1"_qs.arg(QCoreApplication::applicationPid());
    // Made through the program's own connection with a password that starts and ends with a space.
    program->dm.connection.call(u"select public.erp_add_login(:login, :password, '{}', null, '')"_qs,
                                {{u"login"_qs, login}, {u"password"_qs, u" пароль 1 "_qs}});
    // Runs on every way out, a failed QVERIFY included: the program's connection is closed first,
    // then the role and what it owns are dropped as owner.
    const auto dropped = qScopeGuard([&] {
        program->dm.connection.close();
        db->execAsOwner(u"drop owned by %1; drop role if exists %1"_qs.arg(login));
    });
    // The same spaced password, untrimmed, must open the main window without a message.
    logIn(login, u" пароль 1 "_qs);
    QVERIFY2(person.messages.empty(), qPrintable(person.lastText()));
    QCOMPARE(person.shown, std::vector<QString>{u"TForm1"_qs});
}

void TestShell::wrongPasswordAsksAgain()
{
    startProgram({u"vz_login_test"_qs});
    // Only one message, under an error caption, and no screen.
    logIn(u"director"_qs, u"wrong"_qs);
    QVERIFY(person.shown.empty());
    QCOMPARE(person.messages.size(), size_t(1));
    QCOMPARE(person.messages[0].caption, u"Ошибка"_qs);
    // The first line names the target the program tried; the rest is the plain reason.
    QCOMPARE(person.lastText().section(u'\n', 0, 0), u"Подключение к БД отсутствует (Data Source: vz_login_test)"_qs);
    // Said plainly, in Russian, and once; the server's own words under "Подробности".
    QCOMPARE(person.lastText().section(u'\n', 1), u"Неверное имя пользователя или пароль."_qs);
    // The server's own text, which names the login, goes in the details.
    QVERIFY2(person.messages[0].details.contains(u"director"_qs), qPrintable(person.messages[0].details));
    // The program goes on: the password is typed again, and then the person is in.
    QVERIFY(person.quits.empty());
    // The password field is emptied for the second try, which then succeeds in the same program.
    QVERIFY(program->login->findChild<QLineEdit*>(u"password"_qs)->text().isEmpty());
    logIn(u"director"_qs, u"director"_qs);
    QCOMPARE(person.shown, std::vector<QString>{u"TForm1"_qs});
}

// A server and database that cannot be reached: the person is told where the
// program tried, and stays in the login window, where the set-up is.
void TestShell::aFailedConnectionLeavesTheLoginWindowOpen()
{
    // An empty database argument makes the target an empty data source, which cannot be reached.
    startProgram({u"db1"_qs, u""_qs});
    logIn(u"director"_qs, u"director"_qs);
    QVERIFY(person.shown.empty());
    QCOMPARE(person.lastText().section(u'\n', 0, 0), u"Подключение к БД отсутствует (Data Source: )"_qs);
    // The message points the person to the login window's connection set-up button by its label.
    QVERIFY2(person.lastText().contains(u"«Настройка подключения…»"_qs), qPrintable(person.lastText()));
    QVERIFY(person.quits.empty());
}

// A data source whose port is wrong: the program says so, naming the server
// and the port, and comes up at the login window; its set-up mends the data
// source, and the director logs in.
void TestShell::aStartUpThatFailsIsSetUpFromTheLoginWindow()
{
    QTemporaryDir home;
    // ODBCINI is switched to a file in a temporary directory and put back by the guard, even when
    // a check fails early.
    const QByteArray before = qgetenv("ODBCINI");
    const auto restore = qScopeGuard([&] { qputenv("ODBCINI", before); });
    const QString ini = home.filePath(u"odbc.ini"_qs);
    qputenv("ODBCINI", ini.toLocal8Bit());
    // One above the server's real port, so the connection fails while host and database are right.
    const int wrongPort = qEnvironmentVariableIntValue("PGPORT") + 1;
    // A data source of its own: the driver manager remembers those it has read.
    odbc_ini::write(u"vz_wrong_port"_qs,
                    {qEnvironmentVariable("PGHOST"), wrongPort, m_loginDatabase, u"erp_startup"_qs, u"erp_startup"_qs});

    startProgram({u"vz_wrong_port"_qs});
    // start() meets the failed connection yet leaves the login window up and asks for no quit.
    program->start();
    QVERIFY(program->login->isVisible());
    QVERIFY(person.quits.empty());
    const QString said = person.lastText();
    // The message names the wrong port, the host and the database.
    QVERIFY2(said.contains(u"порт %1"_qs.arg(wrongPort)) && said.contains(qEnvironmentVariable("PGHOST"))
                 && said.contains(m_loginDatabase),
             qPrintable(said));

    // The set-up dialog, once shown, gets the real port and saves; saving opens the connection.
    person.screens[u"ConnectionSetup"_qs] = [&](QDialog& setup) {
        child<QSpinBox>(setup, u"port"_qs).setValue(qEnvironmentVariableIntValue("PGPORT"));
        click(setup, u"save"_qs);
    };
    click(*program->login, u"setup"_qs);
    QVERIFY(program->dm.connection.isOpen());
    // ConnectionSetup was recorded as shown; clearing leaves only what the login adds.
    person.shown.clear();
    logIn(u"director"_qs, u"director"_qs);
    QCOMPARE(person.shown, std::vector<QString>{u"TForm1"_qs});
}

void TestShell::accountWithoutUsersRowHasNoIds()
{
    startProgram({u"vz_login_test"_qs});
    // A login from the environment that has no users row: it gets in, but account and person stay
    // 0.
    logIn(qEnvironmentVariable("VZ_TEST_LOGIN"), qEnvironmentVariable("VZ_TEST_PASSWORD"));
    QCOMPARE(person.shown, std::vector<QString>{u"TForm1"_qs});
    QCOMPARE(program->dm.session.account, 0);
    QCOMPARE(program->dm.session.person, 0);
}

void TestShell::accountRules_data()
{
    // reference: reference books and reports; records: editing in the journal and stock moves;
    // browsing: looking through the journal; administrator: the "База" menu.
    QTest::addColumn<QString>("login");
    QTest::addColumn<bool>("reference");
    QTest::addColumn<bool>("records");
    QTest::addColumn<bool>("browsing");
    QTest::addColumn<bool>("administrator");
    // Every demo login here has its own name as its password.
    QTest::newRow("unrestricted") << "director" << true << true << true << true;
    QTest::newRow("no reference books") << "sklad" << false << true << true << false;
    QTest::newRow("journal for viewing") << "master" << true << false << true << false;
    QTest::newRow("journal locked") << "tabel" << true << false << false << false;
}

void TestShell::accountRules()
{
    QFETCH(QString, login);
    QFETCH(bool, reference);
    QFETCH(bool, records);
    QFETCH(bool, browsing);
    QFETCH(bool, administrator);
    startProgram({u"vz_login_test"_qs});
    // Password equals login, as in the demo accounts.
    logIn(login, login);
    QCOMPARE(person.shown, std::vector<QString>{u"TForm1"_qs});

    const MainWindow& main = *program->mainWindow;
    for (const QString& entry : {u"Справочники"_qs, u"Табель по времени"_qs, u"Отчеты"_qs})
        QVERIFY2(main.topCommand(entry)->isEnabled() == reference, qPrintable(entry));
    // These top entries stay enabled for every login.
    for (const QString& entry : {u"Снабжение"_qs, u"Склады"_qs, u"Производство"_qs, u"Маркетинг"_qs, u"Выход"_qs})
        QVERIFY(main.topCommand(entry)->isEnabled());
    // For non-administrators the whole "База" menu is disabled along with each of its entries.
    QCOMPARE(main.topCommand(u"База"_qs)->isEnabled(), administrator);   // nothing there for the others
    QCOMPARE(main.command(u"База"_qs, u"Очистить базу"_qs)->isEnabled(), administrator);
    QCOMPARE(main.command(u"База"_qs, u"Организация…"_qs)->isEnabled(), administrator);
    QCOMPARE(main.command(u"База"_qs, u"Журнал изменений"_qs)->isEnabled(), administrator);
    QCOMPARE(main.command(u"База"_qs, u"Резервная копия…"_qs)->isEnabled(), administrator);
    // Moves and counts: not for the logins the journal restricts.
    for (const QString& entry : {u"Перемещения"_qs, u"Инвентаризации"_qs})
        QCOMPARE(main.command(u"Склады"_qs, entry)->isEnabled(), records);

    ProductionJournal& journal = program->screens->get<ProductionJournal>();
    // Editing buttons follow `records`; browsing controls follow `browsing`.
    for (const QString& name : {u"add"_qs, u"edit"_qs, u"remove"_qs, u"accept"_qs})
        QCOMPARE(journal.findChild<QWidget*>(name)->isEnabled(), records);
    for (const QString& name :
         {u"shift1"_qs, u"shift2"_qs, u"shift3"_qs, u"shift4"_qs, u"date"_qs, u"dayOff"_qs, u"refresh"_qs, u"grid"_qs})
        QCOMPARE(journal.findChild<QWidget*>(name)->isEnabled(), browsing);
    // Orders stay open to every login.
    QVERIFY(journal.findChild<QWidget*>(u"orders"_qs)->isEnabled());
}

void TestShell::mainMenuHasEveryEntry()
{
    startProgram({});
    const MainWindow& main = *program->mainWindow;
    QCOMPARE(main.windowTitle(), u"VIZODI.ERP"_qs);
    // Lists a menu's entries with '&' marks removed and separators as "-", joined by '|', so one
    // compare checks order and text.
    const auto entries = [&](const QString& title) {
        QStringList items;
        for (QAction* a : main.menu(title)->actions())
            items << (a->isSeparator() ? u"-"_qs : a->text().remove(u'&'));
        return items.join(u'|');
    };
    QCOMPARE(entries(u"Справочники"_qs), u"Подразделения|Персонал|Должности|Роли|Контрагенты|-|Вид номенклатуры|ТМЦ|"
                                         "Операции|Техпроцессы|-|Администрирование"_qs);
    QCOMPARE(entries(u"Снабжение"_qs), u"Потребность|Закупка"_qs);
    QCOMPARE(entries(u"Склады"_qs), u"Склад сырья и заготовок|Склад ГП и заготовок|Перемещения|Инвентаризации"_qs);
    QCOMPARE(entries(u"Производство"_qs), u"Номенклатура|Заявки|Табель"_qs);
    QCOMPARE(entries(u"Маркетинг"_qs), u"Заявки"_qs);
    QCOMPARE(entries(u"База"_qs), u"Организация…|Журнал изменений|Резервная копия…|Восстановить…|Очистить базу"_qs);
    QCOMPARE(entries(u"Отчеты"_qs), u"Сводные отчеты"_qs);
    QStringList shown;
    // Only visible top entries count; "Табель по времени" and "Выход" are commands on the bar
    // itself.
    for (QAction* a : main.findChild<QMenuBar*>()->actions())
        if (a->isVisible())
            shown << a->text().remove(u'&');
    QCOMPARE(shown.join(u'|'),
             u"Справочники|Снабжение|Склады|Производство|Маркетинг|Табель по времени|Отчеты|База|Выход"_qs);
    // The overview's tiles are grids: the window may take the whole screen, as every list may.
    QVERIFY(main.windowFlags() & Qt::WindowMaximizeButtonHint);
    // Every visible entry has a letter to choose it with Alt.
    for (QAction* top : main.findChild<QMenuBar*>()->actions())
        if (top->isVisible()) {
            QVERIFY2(top->text().contains(u'&'), qPrintable(top->text()));
            for (QAction* entry : top->menu() ? top->menu()->actions() : QList<QAction*>{})
                QVERIFY2(entry->isSeparator() || entry->text().contains(u'&'), qPrintable(entry->text()));
        }
    // It fits a 1024×768 desktop, title and taskbar included.
    QVERIFY(main.minimumSize().width() <= 1000 && main.minimumSize().height() <= 690);

    // Triggering an entry shows its screen; "Табель" is "TForm45".
    main.command(u"Производство"_qs, u"Табель"_qs)->trigger();
    QCOMPARE(person.shown, std::vector<QString>{u"TForm45"_qs});
}

namespace {

// The entry of the table of screens a menu entry comes from.
const ScreenEntry& entryOf(const QString& menu, const QString& item)
{
    // Linear search of the screen table; qFatal ends the run on no match, so a caller always gets
    // a real entry.
    for (const ScreenEntry& entry : screenTable())
        if (entry.menu == menu && entry.item == item)
            return entry;
    qFatal("no entry %s → %s", qPrintable(menu), qPrintable(item));
}

}   // namespace

void TestShell::menuOpensEachScreenOnItsDataset_data()
{
    QTest::addColumn<QString>("item");
    QTest::addColumn<int>("rows");
    // Expected rows of each reference list in the demo data.
    QTest::newRow("departments") << "Подразделения" << 7;   // no "(нет)"
    QTest::newRow("workers") << "Персонал" << 12;
    QTest::newRow("positions") << "Должности" << 8;
    QTest::newRow("roles") << "Роли" << 6;
    QTest::newRow("counterparties") << "Контрагенты" << 5;
    QTest::newRow("kinds") << "Вид номенклатуры" << 5;
    QTest::newRow("role administration") << "Администрирование" << 6;
}

void TestShell::menuOpensEachScreenOnItsDataset()
{
    QFETCH(QString, item);
    QFETCH(int, rows);
    startProgram({});
    // The reference screens are grids; `of` gives the screen that a table entry names.
    auto& screen = static_cast<GridScreen&>(program->screens->of(entryOf(u"Справочники"_qs, item)));
    const QString name = screen.objectName();
    // -1 stays if the screen's callback never ran.
    int seen = -1;
    // Reads the row count while the screen is shown, with its dataset open; an "add" button, where
    // there is one, must be visible except on "TForm32".
    person.screens[name] = [&](QDialog& shown) {
        seen = screen.dataset().rowCount();
        if (auto* add = shown.findChild<QPushButton*>(u"add"_qs); add && name != u"TForm32")
            QVERIFY(!add->isHidden());
    };
    program->mainWindow->command(u"Справочники"_qs, item)->trigger();
    QVERIFY2(person.messages.empty(), qPrintable(person.lastText()));
    QCOMPARE(person.shown, std::vector<QString>{name});
    QCOMPARE(seen, rows);
    // The dataset is closed again once the screen has been dismissed.
    QVERIFY(!screen.dataset().isOpen());
}

// Each entry of the menu shows the screen its entry of the table names, and
// leaves no list open behind it.
void TestShell::everyVisibleMenuEntryOpensItsScreen()
{
    startProgram({});
    const MainWindow& main = *program->mainWindow;
    int entries = 0;
    for (const ScreenEntry& entry : screenTable()) {
        // The clear and the backups open a file dialog first: they are tested
        // on their own below.
        static const QStringList own{u"Очистить базу"_qs, u"Резервная копия…"_qs, u"Восстановить…"_qs};
        // Entries with no menu, the exit, and the three that begin with a file dialog are skipped.
        if (entry.menu.isEmpty() || entry.menu == u"Выход" || own.contains(entry.item))
            continue;
        // An entry with no item is a command on the menu bar itself.
        QAction* action = entry.item.isEmpty() ? main.topCommand(entry.menu) : main.command(entry.menu, entry.item);
        QVERIFY2(action && action->isVisible(), qPrintable(entry.menuPath()));
        person.shown.clear();
        action->trigger();
        const QString name = entry.menuPath();
        QVERIFY2(person.messages.empty(), qPrintable(name + u": "_qs + person.lastText()));
        QVERIFY2(person.shown.size() == 1, qPrintable(name));
        // The one screen shown must be the one the table names for this entry.
        QCOMPARE(person.shown[0], program->screens->of(entry).objectName());
        // After each entry every grid screen's dataset must be closed, not only the one just
        // shown.
        for (QDialog* screen : program->screens->all())
            if (auto* grid = qobject_cast<GridScreen*>(screen))
                QVERIFY2(!grid->dataset().isOpen(),
                         qPrintable(name + u" leaves "_qs + grid->objectName() + u" open"_qs));
        ++entries;
    }
    // 24 entries opened and checked.
    QCOMPARE(entries, 24);   // every entry of the menu but the exit, the clear and the backups
}

// Every list of every screen of the table reads on the demo data; those the
// demo fills as the firm's books stand are counted.
void TestShell::everyListOpensOnTheDemoData()
{
    startProgram({});
    // Expected row counts keyed by the screen's class name; lists not named here only have to
    // open.
    const std::map<QString, int> rows = {
        {u"WorkersScreen"_qs, 12},          {u"DepartmentsScreen"_qs, 7},    {u"PositionsScreen"_qs, 8},
        {u"NomenclatureKindsScreen"_qs, 5}, {u"RolesScreen"_qs, 6},          {u"RoleAdministrationScreen"_qs, 6},
        {u"CounterpartiesScreen"_qs, 5},    {u"ItemsScreen"_qs, 10},         {u"ProcessesScreen"_qs, 3},
        {u"OperationTypesScreen"_qs, 7},    {u"RawStockScreen"_qs, 5},       {u"RawReceiptsScreen"_qs, 2},
        {u"RequirementScreen"_qs, 5},       {u"CustomerOrdersScreen"_qs, 3}, {u"ProductReserveScreen"_qs, 2},
    };
    int counted = 0;
    for (const ScreenEntry& entry : screenTable()) {
        // Entries that are not screens, or whose screen is not a grid, are skipped.
        auto* list = entry.isScreen() ? qobject_cast<GridScreen*>(&program->screens->of(entry)) : nullptr;
        if (!list)
            continue;
        Dataset& ds = list->dataset();
        // A list of one document or period, with none given, is empty.
        static const QRegularExpression named(uR"((?<!:):([A-Za-z_]\w*))"_qs);
        for (const QRegularExpressionMatch& name : named.globalMatch(ds.statement()))
            if (!ds.param(name.captured(1)).isValid())
                ds.setParam(name.captured(1), QVariant());
        // Item 7 for any list that reserves by item.
        ds.setParam(u"ii_id"_qs, 7);   // the reserve of one item
        try {
            ds.open();
        } catch (const DbError& e) {
            // A failed open fails the test, naming the screen's class and the database's message
            // and details.
            QFAIL(qPrintable(entry.className + u": "_qs + e.message() + u" "_qs + e.details()));
        }
        if (const auto expected = rows.find(entry.className); expected != rows.end()) {
            QVERIFY2(ds.rowCount() == expected->second, qPrintable(entry.className));
            ++counted;
        }
        ds.close();
    }
    // Each name in the table was met, so no expected count was skipped.
    QCOMPARE(counted, int(rows.size()));
}

// An empty database: the main window lists the firm's first steps in order,
// each opening its screen and ticked once the books hold what it makes; the
// demo database, whose books are full, shows none.
void TestShell::anEmptyDatabaseOffersTheFirstSteps()
{
    // Empty books: all twelve first steps are open and the overview is hidden.
    startProgram({}, TestDatabase::Content::Empty);
    MainWindow& main = *program->mainWindow;
    main.show();
    auto& steps = child<QWidget>(main, u"firstSteps"_qs);
    QVERIFY(steps.isVisible());
    // Steps are buttons "step1" to "step12" inside "firstSteps".
    const auto step = [&](int number) { return &child<QPushButton>(steps, u"step%1"_qs.arg(number)); };
    QCOMPARE(step(2)->text(), u"☐  2. Подразделения и склады — Справочники → Подразделения"_qs);
    for (int number = 1; number <= 12; ++number)
        QVERIFY2(!step(number)->property("done").toBool(), qPrintable(step(number)->text()));
    QCOMPARE(step(12)->text(), u"☐  12. Первая смена: записи журнала — Производство → Табель"_qs);
    // Step 1, the organisation, is disabled for this login.
    QVERIFY(!step(1)->isEnabled());   // the organisation is the administrators'
    // Nothing to overview yet, and the window fits a 1024×768 desktop.
    QVERIFY(!main.overview().isVisible());
    QVERIFY2(main.height() <= 690, qPrintable(QString::number(main.height())));

    // While the departments screen is shown, a department is saved through erp_save; closing the
    // screen rechecks the steps.
    person.screens[u"TForm30"_qs] = [&](QDialog&) {
        db->exec(u"select public.erp_save('cmn_department.department', 0, "
                 "'{\"s_caption\": \"Цех\", \"id_parent\": 0, \"type\": -1}'::jsonb, null)"_qs);
    };
    step(2)->click();
    QVERIFY2(person.messages.empty(), qPrintable(person.lastText()));
    QCOMPARE(person.shown, std::vector<QString>{u"TForm30"_qs});
    // Step 2 is ticked and its text begins with a check mark, but the list stays until every step
    // is done.
    QVERIFY2(step(2)->property("done").toBool(), qPrintable(step(2)->text()));
    QVERIFY(step(2)->text().startsWith(u"✔"_qs));
    QVERIFY(steps.isVisible());
    main.hide();

    // The same test on demo books: everything is there, so the steps are hidden and the overview
    // shows.
    cleanup();
    startProgram({});
    program->mainWindow->show();
    QVERIFY(!child<QWidget>(*program->mainWindow, u"firstSteps"_qs).isVisible());
    QVERIFY(program->mainWindow->overview().isVisible());
}

void TestShell::escapeAndExitCloseTheMainWindow()
{
    startProgram({});
    MainWindow& main = *program->mainWindow;
    main.show();
    // Esc asks first: No keeps the program, Yes ends it.
    person.answers = {false, true};
    QTest::keyClick(&main, Qt::Key_Escape);
    QVERIFY(main.isVisible());
    QCOMPARE(person.lastText(), u"Выйти из программы?"_qs);
    QTest::keyClick(&main, Qt::Key_Escape);
    QVERIFY(!main.isVisible());
    // Leaving through Escape ends the dialog as Rejected.
    QCOMPARE(main.result(), int(QDialog::Rejected));

    main.show();
    main.topCommand(u"Выход"_qs)->trigger();
    QVERIFY(!main.isVisible());
}

namespace {

// Tables of daily work that the clear must empty.
const QStringList dayToDay = {
    u"mnf_app.app_doc"_qs,     u"mnf_app.app_spec"_qs,         u"mnf_proc_tech.tp_operation"_qs,
    u"accounts_dep.smena"_qs,  u"accounts_dep.h_tabel"_qs,     u"accounts_dep.person_temp"_qs,
    u"stk_stocks.stock"_qs,    u"stk_stocks.stock_in"_qs,      u"stk_stocks.spec_in"_qs,
    u"stk_stocks.spec_out"_qs, u"stk_purchase.purchase_doc"_qs};
// Reference tables that the clear must leave filled.
const QStringList reference = {u"cmn_contractor.person"_qs,
                               u"cmn_contractor.jur_person"_qs,
                               u"cmn_department.department"_qs,
                               u"hrms_staffpos.staffpos"_qs,
                               u"adm_role.roles"_qs,
                               u"cmn_inventory_items.inventory_items"_qs,
                               u"mnf_operation.operation_type"_qs,
                               u"mnf_operation.operation"_qs,
                               u"mnf_proc_tech.proc_tech"_qs};

}   // namespace

void TestShell::clearDatabaseEmptiesDayToDayTables()
{
    startProgram({});
    // person_temp gets a row, so every daily table has something to lose before the clear.
    db->exec(
        u"insert into accounts_dep.person_temp (id_smena, id_person) select min(id), 5 from accounts_dep.smena"_qs);

    // Asked first, "Нет" keeps everything.
    person.answers = {false};
    program->mainWindow->command(u"База"_qs, u"Очистить базу"_qs)->trigger();
    QCOMPARE(person.messages.size(), size_t(1));
    QCOMPARE(person.messages[0].caption, u"Очистка базы"_qs);
    for (const QString& table : dayToDay)
        QVERIFY2(db->scalar(u"select count(*) from "_qs + table).toInt() > 0, qPrintable(table));

    // "Да": a backup first, where the person says, then the clear.
    QTemporaryDir dir;
    // The path the file dialog will return for the backup taken before clearing.
    person.files = {dir.filePath(u"before.backup"_qs)};
    person.answers = {true};
    program->mainWindow->command(u"База"_qs, u"Очистить базу"_qs)->trigger();
    // Three messages, the last an information naming the backup's path.
    QCOMPARE(person.messages.size(), size_t(3));
    QVERIFY2(person.messages[2].kind == u"information"_qs, qPrintable(person.lastText()));
    QVERIFY2(person.lastText().startsWith(
                 u"База очищена.\nРезервная копия записана: %1"_qs.arg(dir.filePath(u"before.backup"_qs))),
             qPrintable(person.lastText()));
    // Over 1000 bytes, so the backup is a real dump and not an empty file.
    QVERIFY(QFileInfo(dir.filePath(u"before.backup"_qs)).size() > 1000);
    // The firm's whole books, for the administrator's eyes only.
    QCOMPARE(QFileInfo(dir.filePath(u"before.backup"_qs)).permissions() & 0x0077, QFileDevice::Permissions());
    for (const QString& table : dayToDay)
        QVERIFY2(db->scalar(u"select count(*) from "_qs + table).toInt() == 0, qPrintable(table));
    for (const QString& table : reference)
        QVERIFY2(db->scalar(u"select count(*) from "_qs + table).toInt() > 0, qPrintable(table));
}

void TestShell::clearDatabaseFailureChangesNothing()
{
    startProgram({});
    // The last statement fails: stk_purchase has no table left to empty.
    db->execAsOwner(u"drop table stk_purchase.purchase_doc"_qs);
    db->exec(
        u"insert into accounts_dep.person_temp (id_smena, id_person) select min(id), 5 from accounts_dep.smena"_qs);
    QStringList before;
    // Counts of every daily table but the dropped last one.
    for (const QString& table : dayToDay.mid(0, dayToDay.size() - 1))
        before << db->scalar(u"select count(*) from "_qs + table).toString();

    QTemporaryDir dir;
    person.files = {dir.filePath(u"before.backup"_qs)};
    person.answers = {true};
    program->mainWindow->command(u"База"_qs, u"Очистить базу"_qs)->trigger();

    // Two messages: the question, then the failure naming stk_purchase.
    QCOMPARE(person.messages.size(), size_t(2));   // the question, then the failure
    QVERIFY2(person.lastText().contains(u"stk_purchase"_qs), qPrintable(person.lastText()));
    QStringList after;
    for (const QString& table : dayToDay.mid(0, dayToDay.size() - 1))
        after << db->scalar(u"select count(*) from "_qs + table).toString();
    // The counts are unchanged, so no earlier statement of the clear took effect.
    QCOMPARE(after, before);
    // No count was zero before, so an unchanged list really means nothing was emptied.
    QVERIFY(!before.contains(u"0"_qs));
}

// No backup chosen, no clear; and the database itself empties nothing for an
// administrator who has made no backup lately.
void TestShell::clearDatabaseNeedsAFreshBackup()
{
    startProgram({});
    const QString count = u"select count(*) from mnf_app.app_doc"_qs;
    const int orders = db->scalar(count).toInt();
    // Yes to the question, but no file is queued, so the backup dialog gives no path and the clear
    // stops.
    person.answers = {true};
    program->mainWindow->command(u"База"_qs, u"Очистить базу"_qs)->trigger();
    QCOMPARE(person.lastText(), u"Без резервной копии база не очищается."_qs);
    try {
        // The server function itself refuses without a fresh backup, whatever the client does.
        db->exec(u"select truncate_tables('mnf_app')"_qs);
        QFAIL("emptied without a backup");
    } catch (const DbError& e) {
        QCOMPARE(e.message(), u"База очищается только после свежей резервной копии: сделайте ее сначала"_qs);
    }
    QCOMPARE(db->scalar(count).toInt(), orders);
}

// "Резервная копия…" writes the database; "Восстановить…" makes a new database
// of it, which holds every row the first one did.
void TestShell::aBackupIsRestoredRowForRow()
{
    startProgram({});
    QTemporaryDir dir;
    const QString file = dir.filePath(u"copy.backup"_qs);
    const QString restored = m_loginDatabase + u"_restored"_qs;
    // A connection to the "postgres" database as the environment's user, used only to drop the
    // restored copy.
    const QString owner =
        odbc::driverConnectionString(qEnvironmentVariable("PGHOST"), u"postgres"_qs, qEnvironmentVariable("PGUSER"),
                                     qEnvironmentVariable("PGPASSWORD"), qEnvironmentVariableIntValue("PGPORT"));
    // Drops the copy on every way out, so a failed run leaves no database behind.
    const auto dropRestored = qScopeGuard([&] {
        Connection server(u"drop_restored"_qs);
        server.open(owner);
        server.write(u"drop database if exists "_qs + restored);
    });
    // One path for the backup's file dialog, the same path for the restore's.
    person.files = {file, file};
    program->mainWindow->command(u"База"_qs, u"Резервная копия…"_qs)->trigger();
    QVERIFY2(person.lastText().startsWith(u"Резервная копия записана: "_qs + file), qPrintable(person.lastText()));
    // The restore dialog gets a new database name and the server user's credentials.
    person.screens[u"Restore"_qs] = [&](QDialog& dialog) {
        type(dialog, u"database"_qs, restored);
        type(dialog, u"admin"_qs, qEnvironmentVariable("PGUSER"));
        type(dialog, u"password"_qs, qEnvironmentVariable("PGPASSWORD"));
        click(dialog, u"restore"_qs);
    };
    program->mainWindow->command(u"База"_qs, u"Восстановить…"_qs)->trigger();
    QVERIFY2(person.lastText().startsWith(u"Копия восстановлена в новую базу "_qs + restored),
             qPrintable(person.lastText()));

    // Every table, row for row; the note of the backup itself came after it,
    // the copy names its own group of logins, and the relay of what changed
    // keeps its place anew.
    const QString fingerprint =
        u"select string_agg(format('%s %s', t, h), E'\n' order by t) from (select format('%I.%I', schemaname, "
        "tablename) as t, (xpath('/row/h/text()', query_to_xml(format('select md5(coalesce(string_agg(x::text, "
        "%L order by x::text), %L)) as h from %I.%I x', ',', '', schemaname, tablename), false, true, '')))[1]::text "
        "as h from pg_tables where schemaname not in ('pg_catalog', 'information_schema') and tablename not in "
        "('erp_backups', 'erp_database_group', 'relay')) f"_qs;
    Connection copy(u"copy"_qs);
    copy.open(odbc::driverConnectionString(qEnvironmentVariable("PGHOST"), restored, qEnvironmentVariable("PGUSER"),
                                           qEnvironmentVariable("PGPASSWORD"), qEnvironmentVariableIntValue("PGPORT")));
    const QString there = firstValue(copy.read(fingerprint)).toString();
    // More than 20 newlines means more than 21 tables, so an empty result cannot pass as equal.
    QVERIFY2(there.count(u'\n') > 20, qPrintable(there));
    QCOMPARE(there, db->scalar(fingerprint).toString());
    // The program's logins reach the copy as they did the first.
    Connection director(u"director"_qs);
    director.open(odbc::driverConnectionString(qEnvironmentVariable("PGHOST"), restored, u"director"_qs, u"director"_qs,
                                               qEnvironmentVariableIntValue("PGPORT")));
    QCOMPARE(firstValue(director.read(u"select count(*) from mnf_app.app_doc"_qs)).toInt(),
             db->scalar(u"select count(*) from mnf_app.app_doc"_qs).toInt());
}

// Builds main(), which runs each private slot of TestShell in the order declared.
QTEST_MAIN(TestShell)
// A workstation without its data source: the program opens the connection
// setup instead of an error; "Проверить" says what is wrong, then that it
// connects; "Сохранить" writes the data source, which the driver manager
// reads: the director logs in through it.
void TestShell::aWorkstationIsSetUpFromTheLoginWindow()
{
    // An empty temporary ini: the default data source "vizodi_erp_dev" does not exist when the
    // program starts.
    QTemporaryDir home;
    const QByteArray before = qgetenv("ODBCINI");
    const auto restore = qScopeGuard([&] { qputenv("ODBCINI", before); });
    const QString ini = home.filePath(u"odbc.ini"_qs);
    qputenv("ODBCINI", ini.toLocal8Bit());

    startProgram({});
    QStringList said;
    // Fills the set-up dialog, checks once with a wrong password and once with the right one,
    // keeps both replies, then saves.
    person.screens[u"ConnectionSetup"_qs] = [&](QDialog& setup) {
        type(setup, u"server"_qs, qEnvironmentVariable("PGHOST"));
        child<QSpinBox>(setup, u"port"_qs).setValue(qEnvironmentVariableIntValue("PGPORT"));
        type(setup, u"database"_qs, m_loginDatabase);
        type(setup, u"login"_qs, u"erp_startup"_qs);
        type(setup, u"password"_qs, u"wrong"_qs);
        click(setup, u"check"_qs);
        said << person.lastText();
        type(setup, u"password"_qs, u"erp_startup"_qs);
        click(setup, u"check"_qs);
        said << person.lastText();
        click(setup, u"save"_qs);
    };
    // start() opens the set-up instead of an error and ends at the login window.
    program->start();
    QVERIFY(program->login->isVisible());
    // The wrong password gives the WrongLogin text; the right one names the database and server.
    QCOMPARE(said,
             (QStringList{QString::fromUtf8(WrongLogin), u"Подключение к базе %1 на сервере %2 установлено."_qs.arg(
                                                             m_loginDatabase, qEnvironmentVariable("PGHOST"))}));
    QFile written(ini);
    QVERIFY(written.open(QIODevice::ReadOnly));
    // The ini holds a password, so it is readable and writable by its owner only.
    QVERIFY(written.permissions()
            == (QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadUser | QFileDevice::WriteUser));
    QVERIFY(QString::fromUtf8(written.readAll()).contains(u"[vizodi_erp_dev]"_qs));
    // The driver manager reads it: isql connects through the data source alone.
    const auto isql = OutsideProgram::run(u"isql"_qs, {u"-b"_qs, u"vizodi_erp_dev"_qs}, "select count(*) from ver\n");
    QVERIFY2(isql.succeeded(), qPrintable(isql.failure()));

    // ConnectionSetup was recorded; clearing leaves only the main window that the login shows.
    person.shown.clear();
    logIn(u"director"_qs, u"director"_qs);
    QCOMPARE(person.shown, std::vector<QString>{u"TForm1"_qs});
}

#include "tst_shell.moc"
