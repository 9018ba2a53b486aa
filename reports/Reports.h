#pragma once

#include <QDate>
#include <QString>

class Connection;
class Dataset;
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
// worker on every day, with the month's hours and days worked, and the
// worker's personnel number, position and department.
QString timeSheet();
// A shift's piecework order (:data, :shift): its records with their performers,
// rates and amounts, by performer.
QString pieceworkOrder();
// The organisation's name, a setting an administrator keeps.
QString organization();

}   // namespace report_sql

// The organisation's name as the printed forms carry it; empty until set.
QString organizationName(Connection& connection);

// What heads a printed form: the organisation and department, and the
// document's number and date of compiling.  An empty department is taken from
// the rows (the departments of the workers they name).
struct FormHeader {
    QString organization;
    QString department;
    QString number;
    QDate date = QDate::currentDate();
};

// Printed documents.  Lines break between words only.
// A grid's rows as a table, headed with the report's name, period and the date
// of printing, with the totals under it.
void tableDocument(QTextDocument& document, const QString& name, const QString& period, const DatasetModel& grid,
                   const QString& totals);
// The monthly time sheet of a shift (rows of report_sql::timeSheet), as the
// standard form lays it out: a block per worker with position and personnel
// number, days 1–15 above 16–31, a code (Я worked, В day off) over the hours,
// the days and hours of each half month and of the month, the signatures.
void timeSheetDocument(QTextDocument& document, const Dataset& sheet, FormHeader head, int month, int year, int shift);
// A stock count list, as the standard inventory list lays it out: the
// responsible person's statement, per line the item, its code and unit, the
// price, what was counted and what the books hold, quantity and value, the
// totals, the commission's signatures; a posted count's differences follow as
// a collation sheet (surplus and shortfall, quantity and value).  Lines of a
// count's lines statement.
void stockCountDocument(QTextDocument& document, const Dataset& lines, FormHeader head, const QDate& countedOn);
// The piecework order of a shift (rows of report_sql::pieceworkOrder): per line
// the performer, product, operation, unit, hours, pieces, rejects, rate and
// amount; the totals; each performer's share; the signatures.
void pieceworkDocument(QTextDocument& document, const Dataset& records, FormHeader head, const QDate& date, int shift);
