/*
 * Writes moves between warehouses and stock counts. Headers and lines go through saveRow with id
 * 0, which returns the id of the new row; a counted quantity is written to an existing line by its
 * id. Posting, reversing and filling each call one database function with a single id and read its
 * first value as an int. draftMovesFor reads the split need of an order row and writes one draft
 * move per pair of warehouses inside dm.atomically.
 */
#include "StockDocuments.h"

#include "Connection.h"
#include "DataModule.h"
#include "Dataset.h"
#include "RowWrites.h"

namespace {

QVariant value(const Decimal& d)
{
    return QVariant::fromValue(d);
}

QVariant textOrNull(const QString& text)
{
    // A blank or whitespace-only note is stored as NULL; any other note is stored trimmed.
    return text.trimmed().isEmpty() ? QVariant() : QVariant(text.trimmed());
}

int counted(DataModule& dm, const QString& routine, long long id)
{
    // The routine name is put into the statement text, so only the fixed names in this file are
    // passed here; the id is bound as a parameter.
    return firstValue(dm.connection.call(u"select %1(:id)"_qs.arg(routine), {{u"id"_qs, id}})).toInt();
}

}   // namespace

long long addTransfer(DataModule& dm, const QDate& date, long long from, long long to, const QString& note)
{
    return saveRow(dm.connection, u"stk_stocks.transfer"_qs, 0,
                   {{u"d_date"_qs, date}, {u"id_from"_qs, from}, {u"id_to"_qs, to}, {u"s_note"_qs, textOrNull(note)}});
}

long long addTransferLine(DataModule& dm, long long transfer, long long item, const Decimal& quantity)
{
    return saveRow(dm.connection, u"stk_stocks.transfer_line"_qs, 0,
                   {{u"id_transfer"_qs, transfer}, {u"id_ii"_qs, item}, {u"cnt"_qs, value(quantity)}});
}

int postTransfer(DataModule& dm, long long transfer)
{
    return counted(dm, u"stk_stocks.post_transfer"_qs, transfer);
}

int reverseTransfer(DataModule& dm, long long transfer)
{
    return counted(dm, u"stk_stocks.reverse_transfer"_qs, transfer);
}

long long draftMovesFor(DataModule& dm, long long row)
{
    return dm.atomically([&] {
        Rows needed = dm.connection.read(u"select item, quantity, from_warehouse, to_warehouse from "
                                         "mnf_app.split_need(:row) order by from_warehouse, to_warehouse, item"_qs,
                                         {{u"row"_qs, row}});
        // from and to start at -1, so the first need row always starts a new move, since the
        // comparison against it never matches.
        long long first = 0, move = 0, from = -1, to = -1;
        // The rows arrive ordered by from and to, so each pair's rows are adjacent and each pair
        // gets exactly one move. For example, rows (A,B,x), (A,B,y), (A,C,z) give two moves: x and
        // y go into the first, z into the second, and the id of the first is returned. With no
        // rows, first stays 0.
        while (needed.next()) {
            if (needed.value(2).toLongLong() != from || needed.value(3).toLongLong() != to) {
                from = needed.value(2).toLongLong();
                to = needed.value(3).toLongLong();
                move = addTransfer(dm, QDate::currentDate(), from, to, u"Для строки заявки № %1"_qs.arg(row));
                if (first == 0)
                    first = move;
            }
            addTransferLine(dm, move, needed.value(0).toLongLong(), decimalOf(needed, 1));
        }
        return first;
    });
}

long long addStockCount(DataModule& dm, const QDate& date, long long warehouse, const QString& note)
{
    return saveRow(dm.connection, u"stk_stocks.stock_count"_qs, 0,
                   {{u"d_date"_qs, date}, {u"id_department"_qs, warehouse}, {u"s_note"_qs, textOrNull(note)}});
}

int fillStockCount(DataModule& dm, long long count)
{
    return counted(dm, u"stk_stocks.fill_stock_count"_qs, count);
}

void setCounted(DataModule& dm, long long line, const Decimal& quantity)
{
    // Only the counted column is written; the line's other columns are left as they are.
    saveRow(dm.connection, u"stk_stocks.stock_count_line"_qs, line, {{u"counted"_qs, value(quantity)}});
}

int postStockCount(DataModule& dm, long long count)
{
    return counted(dm, u"stk_stocks.post_stock_count"_qs, count);
}
