#pragma once

#include "SqlText.h"

#include <QString>

class Connection;

// A statement a screen sets and executes; nothing is read back.  Its values
// come as parameters (:name) and travel apart from its text.
class Command {
public:
    Command(Connection& connection, const QString& name) : m_connection(connection), m_name(name) {}
    const QString& name() const { return m_name; }
    Connection& connection() const { return m_connection; }
    void setText(const QString& statement, const sql::Params& params = {})
    {
        m_text = statement;
        m_params = params;
    }
    const QString& text() const { return m_text; }
    void execute();   // a write; throws DbError

private:
    Connection& m_connection;
    QString m_name;
    QString m_text;
    sql::Params m_params;
};
