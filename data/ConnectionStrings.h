#pragma once

#include <QString>

// Connection strings of the ODBC driver manager.  A value holding ";", "=", "{"
// or "}" is written in braces (with "}" doubled), so that nothing typed as a
// login or a password can add or change an option.
namespace odbc {

QString value(const QString& text);

// "DRIVER={PostgreSQL UNICODE};DATABASE=...;SERVER=...;PORT=...;UID=...;PWD=...;" and
// the driver options the program relies on (booleans as "1"/"0", no log file, a
// failed statement rolling back its whole transaction rather than a savepoint
// before every statement ...).
// Line ends are left as stored (LFConversion=0): Qt's text fields use "\n", and
// turning it into "\r\n" on reading would change a text each time it is saved.
QString driverConnectionString(const QString& server, const QString& database, const QString& login,
                               const QString& password, int port = 5432);

// A data source by name, with a login and password, as Qt's ODBC driver takes it.
QString dataSourceConnectionString(const QString& dataSource, const QString& login, const QString& password);

} // namespace odbc
