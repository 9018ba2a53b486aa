#pragma once

#include "SqlText.h"

#include <QString>

class Connection;

// A statement a screen sets and executes; nothing is read back.  Its values
// come as parameters (:name), bound by the one builder, sql::bind.
class Command {
public:
    Command(Connection& connection, const QString& name) : m_connection(connection), m_name(name) {}
    const QString& name() const { return m_name; }
    Connection& connection() const { return m_connection; }
    void setText(const QString& statement, const sql::Params& params = {}) { m_text = sql::bind(statement, params); }
    // A statement the builder made whole (sql::insertRow, sql::updateRow).
    void setBound(const QString& bound) { m_text = bound; }
    const QString& text() const { return m_text; }
    void execute();   // throws DbError

private:
    Connection& m_connection;
    QString m_name;
    QString m_text;
};
