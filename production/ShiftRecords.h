#pragma once

#include "Dataset.h"

#include <QDate>
#include <QString>
#include <QStringList>

#include <array>
#include <memory>
#include <vector>

class Connection;

// The work records of one day, shift by shift (1 to 3, and 4 for overtime):
// what the journal shows, and what the record editor reads again after it
// writes a record.
class ShiftRecords {
public:
    explicit ShiftRecords(Connection& connection);

    // The records of a shift: those of the first for any value outside 1..4.
    Dataset& shift(int shift) const;
    // Reads the day's four shifts in one round trip.
    void openDay(const QDate& day);
    // Reads the records of `ids` again into the day's four shifts (a record
    // may have moved from one to another), in one round trip; false when the
    // day is not open.
    bool rereadRows(const std::vector<long long>& ids);

    // The records of :data and :shift, each with its worker, item, operation,
    // paint and earnings.
    static const QString Statement;
    // What it reads of an order row: the row's progress, counted up as each
    // record is written, leaves the records as they are.
    static const QStringList OrderRowColumns;

private:
    std::array<std::unique_ptr<Dataset>, 4> m_shifts;
};
