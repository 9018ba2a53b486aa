#pragma once

#include <QDate>
#include <QString>

class DatasetModel;
class QTextDocument;

// The reports of the shop floor's records, each one statement that the
// database computes for a period (:date_from, :date_to).  Earnings are what the
// journal shows under "Итого (р.)": (quantity − rejects) × price, to the kopeck,
// for every record, brigade shares included.
namespace report_sql {

// Per worker: records, pieces, rejects, hours, earnings.
QString byWorker();
// Per product and operation: pieces, rejects, good pieces, earnings.
QString byProduct();
// Per order row entered in the period or worked on in it: ordered and made
// pieces, state, labour and material cost.
QString byOrder();
// One worker's records in the period (:w_id).
QString workerRecords();
// A shift's monthly time sheet (:month, :year, :shift): the hours of every
// worker on every day, with the month's hours and days worked.
QString timeSheet();

} // namespace report_sql

// Printed documents, headed with their name, period and the date of printing.
// A grid's rows as a table.
void tableDocument(QTextDocument& document, const QString& name, const QString& period, const DatasetModel& grid,
                   const QString& totals);
// The monthly time sheet of a shift, as the standard form lays it out: a block
// per worker, days 1–15 above 16–31, a code (Я worked, В day off) over the hours.
void timeSheetDocument(QTextDocument& document, const DatasetModel& sheet, int month, int year, int shift);
// The piecework order of a shift: its records, their amounts and the signatures.
void pieceworkDocument(QTextDocument& document, const DatasetModel& records, const QDate& date, int shift);
