/*
 * Gives each test its own PostgreSQL database, copied from a demo or an empty template, and opens
 * the data module's connection on it as the test login. The database is dropped again on
 * destruction. Server, superuser and template names come from environment variables. Creating,
 * granting and dropping run over a separate superuser connection.
 */
#include "TestDatabase.h"

#include "Connection.h"
#include "ConnectionStrings.h"
#include "DataModule.h"
#include "Errors.h"

#include <QCoreApplication>

#include <atomic>
#include <stdexcept>

namespace {

QString env(const char* name, const char* fallback = nullptr)
{
    const QString value = qEnvironmentVariable(name);
    // A variable without a fallback must be set; an empty value counts as unset, and then the
    // fallback is used.
    if (value.isEmpty() && !fallback)
        throw std::runtime_error(std::string(name) + " is not set: run the tests through scripts/run-tests");
    return value.isEmpty() ? QString::fromLatin1(fallback) : value;
}

QString connectionStringFor(const QString& database, const QString& login, const QString& password)
{
    return odbc::driverConnectionString(env("PGHOST"), database, login, password, env("PGPORT").toInt());
}

// Statements run as the server's superuser, by default in the database
// "postgres" (creating and dropping databases).
void admin(const QStringList& statements, const QString& database = QStringLiteral("postgres"))
{
    Connection owner(QStringLiteral("owner"));
    owner.open(
        odbc::driverConnectionString(env("PGHOST"), database, env("PGUSER"), env("PGPASSWORD"), env("PGPORT").toInt()));
    for (const QString& statement : statements)
        owner.write(statement);
}

}   // namespace

TestDatabase::TestDatabase(DataModule& dm, Content content, const QString& name) : m_dm(dm), m_name(name)
{
    // The process id together with a counter keeps names apart within one run and between runs
    // side by side: the second database of process 4242 is vz_test_4242_2.
    static std::atomic<int> counter{0};
    if (m_name.isEmpty())
        m_name = QStringLiteral("vz_test_%1_%2").arg(QCoreApplication::applicationPid()).arg(++counter);
    const QString templ =
        content == Content::Demo ? env("VZ_DEMO_TEMPLATE", "vz_demo_template") : env("VZ_TEMPLATE", "vz_template");
    // Dropping first clears a database an earlier run left under the same name, which would make
    // CREATE fail.
    admin({QStringLiteral("DROP DATABASE IF EXISTS %1 WITH (FORCE)").arg(m_name),
           QStringLiteral("CREATE DATABASE %1 TEMPLATE %2").arg(m_name, templ),
           // Settings of a database are not copied with it.
           QStringLiteral("ALTER DATABASE %1 SET DateStyle = 'ISO, DMY'").arg(m_name)});
    // Nor are its grants: who may connect and make temporary tables.
    admin({QStringLiteral("select public.erp_database_rules()")}, m_name);
    m_dm.connection.open(connectionString());
}

TestDatabase::~TestDatabase()
{
    // The data module's connection is closed before the drop; WITH (FORCE) ends any others still
    // open.
    m_dm.connection.close();
    try {
        admin({QStringLiteral("DROP DATABASE IF EXISTS %1 WITH (FORCE)").arg(m_name)});
    } catch (const DbError&) {
        // The next run drops it before using the name again.
    }
}

QString TestDatabase::connectionString() const
{
    // The test login and password default to erp_tester when the environment gives none.
    return connectionStringFor(m_name, env("VZ_TEST_LOGIN", "erp_tester"), env("VZ_TEST_PASSWORD", "erp_tester"));
}

QString TestDatabase::connectionString(const QString& login, const QString& password) const
{
    return connectionStringFor(m_name, login, password);
}

void TestDatabase::exec(const QString& statements)
{
    m_dm.connection.write(statements);
}

QVariant TestDatabase::scalar(const QString& query)
{
    return firstValue(m_dm.connection.read(query));
}

void TestDatabase::execAsOwner(const QString& statements)
{
    // Runs as the superuser inside this test's database, unlike exec, which uses the test login.
    admin({statements}, m_name);
}
