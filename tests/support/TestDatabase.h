#pragma once

#include <QString>
#include <QVariant>

class DataModule;

// A fresh database for one test, cloned from a template that db/create-database
// made, on the server the test command started (PGHOST, PGPORT, PGUSER and
// PGPASSWORD name it; VZ_TEST_LOGIN and VZ_TEST_PASSWORD the program's login).
// The data module is connected to it for the test's life; the database is
// dropped afterwards.
class TestDatabase {
public:
    enum class Content { Empty, Demo };   // the bare schema, or with the demo data set

    // `name` fixes the database's name (for a data source that names it); by
    // default each database gets a name of its own.
    explicit TestDatabase(DataModule& dm, Content content = Content::Empty, const QString& name = {});
    ~TestDatabase();
    TestDatabase(const TestDatabase&) = delete;
    TestDatabase& operator=(const TestDatabase&) = delete;

    const QString& name() const { return m_name; }

    // A connection string for the same database, for a second workstation, as
    // the tests' login or as another one.
    QString connectionString() const;
    QString connectionString(const QString& login, const QString& password) const;

    // Runs statements on the module's connection; throws DbError.
    void exec(const QString& statements);
    // Runs statements as the server's superuser, in this database (to break
    // things on purpose); throws DbError.
    void execAsOwner(const QString& statements);
    // The first column of the first row of a query, or an invalid QVariant.
    QVariant scalar(const QString& query);

private:
    DataModule& m_dm;
    QString m_name;
};
