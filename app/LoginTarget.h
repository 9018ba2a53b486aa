#pragma once

#include <QString>
#include <QStringList>

class Connection;

// Where a login connects, decided by the command line: two arguments name the
// database server and the database, one argument an ODBC data source, none the
// data source "vizodi_erp_dev".
struct LoginTarget {
    QString firstArgument;      // as given, for the login window's top line
    bool namesServer = false;   // two arguments: server and database
    QString secondArgument;
    QString server;   // empty unless two or more arguments were given
    QString database;
    QString dataSource;        // empty when two or more arguments were given
    bool serverForm = false;   // server and database both given

    static LoginTarget fromArguments(const QStringList& arguments);   // without the program name

    QString topLine() const;       // "Сервер: …, БД: …" or "Источник данных: …"
    QString mainCaption() const;   // "VIZODI.ERP (сервер: …, БД: …)" or "(Data Source: …)"
    // The caption once connected: `caption` (mainCaption()), the firm and the
    // database it is on, so that a workstation pointed at a restored copy says
    // so ("… — ООО «…» — erp на db1").
    static QString connectedCaption(const QString& caption, Connection& connection);
    QString failureMessage() const;   // "Подключение к БД отсутствует (…)"
    // Where it connects, for a person to check: "сервер db1, порт 5432, база erp",
    // a data source read from the workstation's settings.
    QString where() const;
    // The data source the workstation's settings keep for it: the one named,
    // or the start-up one when a server and database are named.
    QString settingsName() const;
    QString connectionString(const QString& login, const QString& password) const;
};
