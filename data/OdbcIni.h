#pragma once

#include <QString>

// A workstation's data source as unixODBC keeps it in the user's odbc.ini:
// where the firm's database is, and the start-up login every workstation
// stores.
struct DataSourceSettings {
    QString server;
    int port = 5432;
    QString database;
    QString login;
    QString password;
};

namespace odbc_ini {

// The user's data sources file, as unixODBC finds it: $ODBCINI when set, else
// ~/.odbc.ini.
QString userFile();
// The data source `name`, the user's (or, unless `userOnly`, the system's when
// the user has none); empty settings when there is none.
DataSourceSettings read(const QString& name, bool userOnly = false);
// Writes the user's data source `name` for the PostgreSQL driver, with the
// options the program relies on, keeping every other data source as it was.
// The file holds a password: only its owner may read it.  Throws
// std::runtime_error when it cannot be written.
void write(const QString& name, const DataSourceSettings& settings);

}   // namespace odbc_ini
