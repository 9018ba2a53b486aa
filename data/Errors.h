#pragma once

#include <QString>

#include <stdexcept>

// A statement the database refused; what() and message() carry the database's
// own words, which is what the person is shown.
class DbError : public std::runtime_error {
public:
    explicit DbError(const QString& message, const QString& details = {}, const QString& code = {})
        : std::runtime_error(message.toStdString()), m_message(message), m_details(details), m_code(code)
    {
    }
    const QString& message() const { return m_message; }
    // The database's or the driver's own text, when `message` says it in other words.
    const QString& details() const { return m_details; }
    // The driver's code for the error (the ODBC driver gives its own number,
    // not the SQLSTATE).
    const QString& code() const { return m_code; }

private:
    QString m_message;
    QString m_details;
    QString m_code;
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
