#pragma once

#include <QHash>
#include <QString>

// Connection strings of the ODBC driver manager.  A value holding ";", "=", "{"
// or "}" is written in braces (with "}" doubled), so that nothing typed as a
// login or a password can add or change an option.
namespace odbc {

QString value(const QString& text);
// The options of a connection string by their names in capitals, values as
// they were before value() wrote them.
QHash<QString, QString> options(const QString& connectionString);

// "DRIVER={PostgreSQL UNICODE};DATABASE=...;SERVER=...;PORT=...;UID=...;PWD=...;" and
// the driver options the program relies on (booleans as "1"/"0", no log file, a
// failed statement rolling back its whole transaction rather than a savepoint
// before every statement ...).
// Line ends are left as stored (LFConversion=0): Qt's text fields use "\n", and
// turning it into "\r\n" on reading would change a text each time it is saved.
QString driverConnectionString(const QString& server, const QString& database, const QString& login,
                               const QString& password, int port = 5432);

// A data source resolved through unixODBC's configuration (the user's data
// sources, then the system's): the driver connection string of its server,
// port and database, with the login and password given, or the data source's
// own when none is given.  Resolved here rather than by the driver manager,
// which keeps what it read of the file for a while: a data source just set up
// from the login window works at once.  Throws DbError(DataSourceMissing) when
// there is no such data source.
QString dataSourceConnectionString(const QString& dataSource, const QString& login = {},
                                   const QString& password = {});

} // namespace odbc
