#pragma once

#include "Decimal.h"

#include <QDate>
#include <QString>

class DataModule;

// Moves between warehouses and stock counts.  A draft is written as any row
// (saveRow, deleteRow); posting, reversing and filling are routines of the
// database (db/36-stock-documents.sql), each one transaction: all lines or
// none, refused in the person's words.

// The warehouses a move or a count names, by name: departments of a
// warehouse's type.
inline QString warehousesStatement()
{
    return QStringLiteral("select id, s_caption from cmn_department.department where type >= 0 order by s_caption");
}

// A move's header and one of its lines; the ids of what was written.
long long addTransfer(DataModule& dm, const QDate& date, long long from, long long to, const QString& note = {});
long long addTransferLine(DataModule& dm, long long transfer, long long item, const Decimal& quantity);
// "Провести": the lines' quantities leave the first warehouse's free stock and
// arrive in the second, priced there at the weighted average.  Returns the
// number of lines moved.
int postTransfer(DataModule& dm, long long transfer);
// Moves a posted move's goods back, while they are still free where they went.
int reverseTransfer(DataModule& dm, long long transfer);

// The draft moves that would let order row `row` be taken into work when only
// the warehouses together hold its need free (mnf_app.split_need): one a pair
// of warehouses, made in one transaction.  Returns the first one's id; 0 when
// no move would do.
long long draftMovesFor(DataModule& dm, long long row);

// A count's header; its lines filled with what the books hold in the
// warehouse now (returns how many), the counted quantity typed per line.
long long addStockCount(DataModule& dm, const QDate& date, long long warehouse, const QString& note = {});
int fillStockCount(DataModule& dm, long long count);
void setCounted(DataModule& dm, long long line, const Decimal& counted);
// "Провести": the differences between what was counted and what the books
// held, at each line's price.  Returns how many lines differed.
int postStockCount(DataModule& dm, long long count);
