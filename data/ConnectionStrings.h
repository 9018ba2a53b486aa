#pragma once

#include <QHash>
#include <QString>

// Connection strings in the ODBC driver manager's form, which is how a
// workstation names its database.  A value holding ";", "=", "{"
// or "}" is written in braces (with "}" doubled), so that nothing typed as a
// login or a password can add or change an option.
namespace odbc {

QString value(const QString& text);
// The options of a connection string by their names in capitals, values as
// they were before value() wrote them.
QHash<QString, QString> options(const QString& connectionString);

// "SERVER=...;PORT=...;DATABASE=...;UID=...;PWD=...": where the firm's database
// is and who connects, each value written by value().
QString driverConnectionString(const QString& server, const QString& database, const QString& login,
                               const QString& password, int port = 5432);

// A data source resolved through unixODBC's configuration (the user's data
// sources, then the system's): the connection string of its server, port and
// database, with the login and password given, or the data source's own when
// none is given.  Resolved here rather than by the driver manager, which keeps
// what it read of the file for a while: a data source just set up from the
// login window works at once.  Throws DbError(DataSourceMissing) when there is
// no such data source.  "SERVICE=NAME" names a libpq service instead.
QString dataSourceConnectionString(const QString& dataSource, const QString& login = {}, const QString& password = {});

// Where a connection string points, as libpq takes it.  The string is a data
// source's name ("NAME" or "DSN=NAME", with UID and PWD when the login is not
// the data source's), a server ("SERVER=...;DATABASE=..."), or a libpq service
// ("SERVICE=NAME"); an empty server, port, login or password is left to libpq's
// environment (PGHOST, PGPORT, PGUSER, ~/.pgpass).  Throws DbError as
// dataSourceConnectionString() does.
struct ServerAddress {
    QString server;
    int port = 0;
    QString database;
    QString login;
    QString password;
    QString service;
};
ServerAddress address(const QString& connectionString);

}   // namespace odbc
