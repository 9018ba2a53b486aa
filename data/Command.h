#pragma once

#include <QString>

class Connection;

// A statement a screen builds and executes; nothing is read back.  Values in the
// text must come from sql::literal() or the module's number helpers.
class Command {
public:
    Command(Connection& connection, const QString& name) : m_connection(connection), m_name(name) {}
    const QString& name() const { return m_name; }
    void setText(const QString& text) { m_text = text; }
    const QString& text() const { return m_text; }
    void execute();   // throws DbError

private:
    Connection& m_connection;
    QString m_name;
    QString m_text;
};
