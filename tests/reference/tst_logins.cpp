// The program's logins made and disabled from the role administration screen:
// the new login logs in with its groups, a disabled one no longer does, and
// only an administrator may do either.

#include "Connection.h"
#include "DataModule.h"
#include "Dataset.h"
#include "DemoProgram.h"
#include "Errors.h"
#include "TestDatabase.h"
#include "Widgets.h"

#include <QCheckBox>
#include <QCoreApplication>
#include <QTest>

#include <memory>

// Tests creating and disabling program logins, both through the demo program's screens and by
// calling erp_add_login and erp_disable_login directly on the database. Each test function gets a
// fresh DemoProgram. Scripts in program->person, keyed by screen name, run when that screen opens,
// so one menu call drives the whole dialog chain. logIn connects separately as a login to see
// whether it authenticates and whether it holds a group. Refusals are checked through the person's
// recorded messages or the text of each DbError.
class TestLogins : public QObject {
    Q_OBJECT
private slots:
    // QtTest calls init before each test function and cleanup after it, so no test sees another
    // test's program or database.
    void init();
    void cleanup();

    void anAdministratorAddsAStorekeeperAndDisablesHim();
    void onlyAnAdministratorMakesLogins();
    void mistakesAreRefused_data();
    void mistakesAreRefused();
    void aNewLoginReachesItsOwnDatabaseOnly();

private:
    // Whether `login` can log in with `password`, and then whether it is a
    // member of `group`.
    QString logIn(const QString& login, const QString& password, const QString& group);

    // Its db member gives the test database, owner access and connection strings for any login.
    std::unique_ptr<DemoProgram> program;
    // The process id in the name gives each test process its own role name on a shared server.
    QString login = u"vz_store_%1"_qs.arg(QCoreApplication::applicationPid());
};

void TestLogins::init()
{
    program = std::make_unique<DemoProgram>();
}

void TestLogins::cleanup()
{
    // The role is dropped before program.reset() because dropping needs program->db. "if exists"
    // lets cleanup succeed whether or not the test got as far as creating the login.
    program->db.execAsOwner(u"drop role if exists %1"_qs.arg(login));
    program.reset();
}

// Returns "in" or "out" depending on group membership once the connection opens. Any DbError,
// including a refused login, returns its message instead, so callers that compare with "in" need
// not care which failure happened.
QString TestLogins::logIn(const QString& who, const QString& password, const QString& group)
{
    try {
        Connection connection(u"as_"_qs + who);
        connection.open(program->db.connectionString(who, password));
        // With two arguments, pg_has_role checks the current user, which here is the login just
        // connected.
        return firstValue(connection.read(u"select pg_has_role('%1', 'member')"_qs.arg(group))).toBool() ? u"in"_qs
                                                                                                         : u"out"_qs;
    } catch (const DbError& e) {
        return e.message();
    }
}

void TestLogins::anAdministratorAddsAStorekeeperAndDisablesHim()
{
    // The first save uses mismatched passwords. Only the second save, after the password is
    // retyped and a person and group are chosen, creates the login.
    program->person.screens[u"NewLogin"_qs] = [&](QDialog& editor) {
        type(editor, u"login"_qs, login);
        type(editor, u"password"_qs, u"store-pass-1"_qs);
        type(editor, u"again"_qs, u"store-pass-2"_qs);
        click(editor, u"save"_qs);   // the passwords differ: said, nothing made
        type(editor, u"again"_qs, u"store-pass-1"_qs);
        choose(editor, u"person"_qs, u"Морозова Елена Владимировна"_qs);
        // Ticking the box named erp_no_reference grants that group. The listing then shows the
        // group's caption, not its role name.
        child<QCheckBox>(editor, u"erp_no_reference"_qs).setChecked(true);
        click(editor, u"save"_qs);
    };
    QStringList listed;
    program->person.answers = {true};
    // Runs nested inside the administration flow. It adds the login, records its listed person,
    // groups and active flag, checks that it logs in with its group, disables it, and records the
    // active flag again.
    program->person.screens[u"Logins"_qs] = [&](QDialog& logins) {
        click(logins, u"add"_qs);
        Dataset& rows = child<DbGrid>(logins, u"grid"_qs).datasetModel()->dataset();
        QVERIFY(rows.locate(u"s_name"_qs, login));
        listed << rows.text(u"s_person"_qs) + u'|' + rows.text(u"s_groups"_qs) + u'|' + rows.text(u"s_active"_qs);
        QCOMPARE(logIn(login, u"store-pass-1"_qs, u"erp_no_reference"_qs), u"in"_qs);
        click(logins, u"disable"_qs);
        QVERIFY(rows.locate(u"s_name"_qs, login));
        listed << rows.text(u"s_active"_qs);
    };
    // TForm35 only opens the logins screen, so every check above runs inside program->menu.
    program->person.screens[u"TForm35"_qs] = [](QDialog& roles) { click(roles, u"logins"_qs); };
    program->menu(u"Справочники"_qs, u"Администрирование"_qs);
    // front() is the first message shown, which comes from the mismatched passwords.
    QCOMPARE(program->person.messages.front().text, u"Пароли не совпали: введите пароль еще раз."_qs);
    QCOMPARE(listed, (QStringList{u"Морозова Елена Владимировна|без справочников|Да"_qs, u"Нет"_qs}));
    // Any result other than "in" passes here, whether the connection is refused or the login is no
    // longer a member.
    QVERIFY2(logIn(login, u"store-pass-1"_qs, u"erp_user"_qs) != u"in"_qs, "a disabled login still logs in");
}

void TestLogins::onlyAnAdministratorMakesLogins()
{
    // sklad is a demo login that is not an administrator.
    Connection sklad(u"as_sklad"_qs);
    sklad.open(program->db.connectionString(u"sklad"_qs, u"sklad"_qs));
    // Both statements must be refused with the same administrator-only message. Reaching QFAIL
    // means a call succeeded.
    for (const QString& statement :
         {u"select public.erp_add_login('%1', 'store-pass-1', '{erp_admin}', null, '')"_qs.arg(login),
          u"select public.erp_disable_login('director')"_qs}) {
        try {
            sklad.call(statement, {});
            QFAIL("a storekeeper made or disabled a login");
        } catch (const DbError& e) {
            QCOMPARE(e.message(), u"Входы заводит и отключает только администратор"_qs);
        }
    }
}

void TestLogins::mistakesAreRefused_data()
{
    // Each statement runs as director, who is an administrator, so only the mistake itself is
    // refused.
    QTest::addColumn<QString>("statement");   // the director's
    QTest::addColumn<QString>("refusal");
    const QString name = u"Имя входа: строчные латинские буквы, цифры и «_», с буквы, от 2 до 31 знака"_qs;
    // Each malformed name, including the empty one, becomes its own row, and all of them expect
    // the same naming-rule message.
    for (const char* malformed : {"Ivanov", "ivanov petr", "1ivanov", "x", ""})
        QTest::newRow(qPrintable(u"name \"%1\""_qs.arg(QLatin1String(malformed))))
            << u"select public.erp_add_login('%1', 'store-pass-1', '{}', null, '')"_qs.arg(QLatin1String(malformed))
            << name;
    QTest::newRow("a short password") << u"select public.erp_add_login('ivanov', 'short', '{}', null, '')"_qs
                                      << u"Пароль — не короче 8 знаков"_qs;
    QTest::newRow("an unknown group")
        << u"select public.erp_add_login('ivanov', 'store-pass-1', '{postgres}', null, '')"_qs
        << u"Нет такой группы входов: postgres"_qs;
    // sklad already exists in the demo database.
    QTest::newRow("a login there is") << u"select public.erp_add_login('sklad', 'store-pass-1', '{}', null, '')"_qs
                                      << u"Вход sklad уже есть"_qs;
    // director is the very login that runs the statement.
    QTest::newRow("his own login") << u"select public.erp_disable_login('director')"_qs
                                   << u"Свой собственный вход отключить нельзя"_qs;
    // postgres is a server role that is not one of the program's logins.
    QTest::newRow("a login of the server")
        << u"select public.erp_disable_login('postgres')"_qs << u"Вход postgres не из входов программы"_qs;
}

void TestLogins::mistakesAreRefused()
{
    QFETCH(QString, statement);
    QFETCH(QString, refusal);
    Connection director(u"as_director"_qs);
    director.open(program->db.connectionString(u"director"_qs, u"director"_qs));
    try {
        director.call(statement, {});
        QFAIL("accepted");
    } catch (const DbError& e) {
        QCOMPARE(e.message(), refusal);
    }
}

// A login made in one database connects to it, and not to another database
// of the program on the same server.
void TestLogins::aNewLoginReachesItsOwnDatabaseOnly()
{
    Connection director(u"as_director"_qs);
    director.open(program->db.connectionString(u"director"_qs, u"director"_qs));
    // The login name is bound through the :login parameter, not formatted into the text.
    director.call(u"select public.erp_add_login(:login, 'store-pass-1', '{}', null, '')"_qs, {{u"login"_qs, login}});
    QCOMPARE(logIn(login, u"store-pass-1"_qs, u"erp_user"_qs), u"in"_qs);
    DataModule otherModule;
    // A second demo database on the same server. The new login must be refused there.
    TestDatabase other(otherModule, TestDatabase::Content::Demo);
    Connection elsewhere(u"elsewhere"_qs);
    QVERIFY_THROWS_EXCEPTION(DbError, elsewhere.open(other.connectionString(login, u"store-pass-1"_qs)));
    // The demo's own logins reach both.
    elsewhere.open(other.connectionString(u"sklad"_qs, u"sklad"_qs));
}

QTEST_MAIN(TestLogins)
#include "tst_logins.moc"
