#pragma once

#include <QString>

#include <stdexcept>

// A statement the database refused, or a connection that failed.  message()
// is what the person is shown: the database's own words for a refusal of the
// books, the program's words for the common failures (with the server's in
// details()).  What kind of failure it is comes from the SQLSTATE the server
// sent, never from the words, which are in the server's language.
class DbError : public std::runtime_error {
public:
    enum class Kind {
        Other,            // anything else: the server's words
        Refused,          // a routine of the books said no (its message as it came)
        LockTimedOut,     // a row another workstation holds (55P03)
        Conflict,         // a serialization failure or a deadlock (40001, 40P01)
        BrokenRule,       // a constraint of the schema (class 23)
        NoRight,          // the login may not do it (42501)
        WrongLogin,       // the login or the password was not accepted (28000, 28P01)
        ConnectionLost,   // the connection went away during the action
        ConnectionDown,   // the server cannot be reached
        NoConnection,     // the program has not opened (or has closed) its connection
        NoDataSource,     // the workstation's data source is not set up
    };

    explicit DbError(const QString& message, const QString& details = {}, const QString& code = {},
                     Kind kind = Kind::Other, const QString& constraint = {})
        : std::runtime_error(message.toStdString()), m_message(message), m_details(details), m_code(code), m_kind(kind),
          m_constraint(constraint)
    {}
    DbError(Kind kind, const QString& message, const QString& details = {}) : DbError(message, details, {}, kind) {}
    const QString& message() const { return m_message; }
    // The server's or libpq's own text, when `message` says it in other words.
    const QString& details() const { return m_details; }
    // The SQLSTATE the server sent; empty when none came (no server reached).
    const QString& code() const { return m_code; }
    Kind kind() const { return m_kind; }
    // The constraint a write broke, as the schema names it.
    const QString& constraint() const { return m_constraint; }

private:
    QString m_message;
    QString m_details;
    QString m_code;
    Kind m_kind;
    QString m_constraint;
};

// Input that cannot be used (a number that does not parse, ...): the operation
// stops before anything reaches the database, and the person is told why.
class InputError : public std::runtime_error {
public:
    explicit InputError(const QString& message) : std::runtime_error(message.toStdString()), m_message(message) {}
    const QString& message() const { return m_message; }

private:
    QString m_message;
};
