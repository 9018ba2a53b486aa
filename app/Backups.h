#pragma once

#include <QString>

class Connection;
class QWidget;

// Where a database is and who reaches it: what pg_dump and pg_restore are told.
struct ServerAddress {
    QString host;
    int port = 5432;
    QString database;
    QString login;
    QString password;

    // The connection's own server, database, login and password.
    static ServerAddress of(const Connection& connection);
};

// What a backup came to.
struct Backup {
    QString file;
    qint64 bytes = 0;
    double seconds = 0;

    // "Резервная копия записана: FILE\nРазмер: 1,2 МБ, время: 3 с".
    QString said() const;
};

// A backup of the whole database in pg_dump's custom format, written to `file`
// while a progress window shows how much is written, then noted in the
// database (public.erp_backups).  Throws std::runtime_error with pg_dump's own
// words; a backup that failed leaves no file.
Backup writeBackup(Connection& connection, const QString& file, QWidget* parent);

// Restores a backup into a new database `database` on the server of `admin`, a
// login of the server that may create databases; the new database takes the
// program's rules.  Throws std::runtime_error (or DbError) with what went
// wrong; a failed restore leaves no database behind.
void restoreBackup(const ServerAddress& admin, const QString& file, const QString& database, QWidget* parent);
