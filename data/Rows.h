#pragma once

#include "Decimal.h"
#include "SqlText.h"

#include <QByteArray>
#include <QString>
#include <QVariant>

#include <memory>
#include <optional>
#include <vector>

struct pg_conn;
struct pg_result;

namespace pg {

// Why a statement or a connection failed, as libpq and the server said it.
struct Failure {
    QString state;     // SQLSTATE; empty when no server answered
    QString message;   // the server's primary words (or libpq's)
    QString detail;
    QString constraint;    // the constraint a write broke
    bool lost = false;     // the connection is gone
    bool raised = false;   // a routine raised it in its own words (whatever its SQLSTATE)
};

// The failure of `result`, or of the connection when there is none.
Failure failureOf(pg_conn* connection, pg_result* result);

// A statement's values for libpq: texts in UTF-8, NULLs as null pointers, and
// the types sql::typeOf gives them.
class Arguments {
public:
    explicit Arguments(const std::vector<QVariant>& values);
    int count() const { return int(m_pointers.size()); }
    const char* const* values() const { return m_pointers.data(); }
    const unsigned* types() const { return m_types.data(); }

private:
    std::vector<std::optional<QByteArray>> m_texts;
    std::vector<const char*> m_pointers;
    std::vector<unsigned> m_types;
};

}   // namespace pg

// A statement's whole result, positioned before its first row:
//
//     for (Rows rows = connection.read(statement, params); rows.next();)
//         ... rows.value(0) ...
//
// Values come as the program keeps them: whole numbers as int or qlonglong,
// booleans as bool, dates and times as QDate and QDateTime (the wall clock of
// the session's time zone), exact numbers as the server's text (decimal()
// reads them), anything else as text.  A NULL is a null QVariant of its type.
class Rows {
public:
    Rows();
    explicit Rows(pg_result* result);   // takes it
    ~Rows();
    Rows(Rows&&) noexcept;
    Rows& operator=(Rows&&) noexcept;

    int size() const;
    int columnCount() const;
    // Rows a command changed (an UPDATE's, a DELETE's).
    long long affected() const;
    bool next();
    QVariant value(int column) const;
    bool isNull(int column) const;
    // An exact number of the current row; 0 for NULL.
    Decimal decimal(int column) const;

private:
    struct Clear {
        void operator()(pg_result* result) const;
    };
    std::unique_ptr<pg_result, Clear> m_result;
    int m_row = -1;
};

// The first value of a result's first row; null when it has no row.
QVariant firstValue(Rows&& rows);
