#pragma once

#include "Decimal.h"

#include <QDate>

class DataModule;

// Writing a work record and carrying it into the orders, the operations, the
// stock and the time sheet.  Each function is one transaction: all of it is
// written or nothing.  A quantity the order row cannot take any more throws
// InputError("Количество изделий не может быть больше требуемого!"), and a first
// operation whose material the issuing warehouse does not hold throws
// InputError(NotEnoughMaterial); a database error throws DbError.

struct NewWorkRecord {
    long long worker = 0;
    long long item = 0;
    long long operation = 0;   // the order row's first unfinished operation
    long long process = 0;     // its process (tp_id)
    long long order = 0;
    long long orderRow = 0;
    Decimal price;   // the piece price written as "cena"
    long long quantity = 0;
    long long rejects = 0;
    long long hours = 0;
    QDate date;
    int shift = 1;
};

// Inserts the record and returns its id.  The order row is locked while its
// remaining quantity is checked, so two workstations cannot together record
// more pieces than it needs.
long long recordWork(DataModule& dm, const NewWorkRecord& record);

struct ChangedWorkRecord {
    long long id = 0;
    long long worker = 0;
    long long formerWorker = 0;
    long long rejects = 0;
    long long hours = 0;
    QDate date;   // the record's own date
    int shift = 1;
    QString version;   // the record as the editor read it; empty: not checked
};

// Changes the worker, the rejects and the hours of a record and brings the time
// sheet of the worker (and of the former worker) in line.  Refused when the
// record was accepted into finished goods (RecordAccepted) or, with a version,
// changed by someone else since it was read (ChangedElsewhere).
void changeWorkRecord(DataModule& dm, const ChangedWorkRecord& record);

// The worker's cell of that shift and date holds the sum of the hours of his
// records of that shift and date.
void upkeepTimeSheet(DataModule& dm, long long worker, int shift, const QDate& date);

inline constexpr char QuantityAboveLimit[] = "Количество изделий не может быть больше требуемого!";
inline constexpr char NotEnoughMaterial[] = "На складе не хватает материала для этой записи!";
inline constexpr char RecordAccepted[] = "Запись принята на склад готовой продукции и не может быть изменена!";
