/*
 * Writes receipt orders, their lines and acceptance, issuing, and finished-goods receipts. Receipt
 * headers go through saveRow on stk_stocks.stock_in; everything else calls a database function.
 * Before a receipt line is written, its quantity and price are checked against Bounds, and a value
 * out of range raises an InputError without any database call. changeReceipt turns a DbError with
 * GoneElsewhereState into the ReceiptGone refusal and rethrows any other error. ReceiptOrder is
 * the guard used when a receipt order is deleted.
 */
#include "Warehouses.h"

#include "Bounds.h"
#include "DataModule.h"
#include "Dataset.h"
#include "Errors.h"
#include "Headers.h"
#include "RowWrites.h"

#include "Rows.h"

namespace {

const QString ReceiptTable = QStringLiteral("stk_stocks.stock_in");

QVariant value(const Decimal& d)
{
    return QVariant::fromValue(d);
}

[[noreturn]] void refuse(const char* message)
{
    // Every refusal in this file is an InputError built from a UTF-8 message.
    throw InputError(QString::fromUtf8(message));
}

}   // namespace

// The guard's query counts only the order's lines with accept=true; the message and the erp_delete
// statement follow.
const GuardedHeader ReceiptOrder{
    u"select count(si.id) as cnt from stk_stocks.spec_in si where si.id_stock_in = :id and si.accept=true"_qs,
    QString::fromUtf8(ReceiptHasAcceptedLines), u"select public.erp_delete('stk_stocks.stock_in', :id)"_qs};

namespace {

sql::Row receiptRow(const ReceiptHeader& h)
{
    return {{u"date_in"_qs, h.date},
            {u"id_accomp_doc"_qs, h.document},
            {u"id_jur_pers"_qs, h.supplier},
            {u"id_department"_qs, h.warehouse}};
}

}   // namespace

long long addReceipt(DataModule& dm, const ReceiptHeader& h)
{
    return saveRow(dm.connection, ReceiptTable, 0, receiptRow(h));
}

void changeReceipt(DataModule& dm, const ReceiptHeader& h)
{
    // A receipt whose lines are in stock keeps its warehouse: the database says so.
    try {
        saveRow(dm.connection, ReceiptTable, h.id, receiptRow(h));
    } catch (const DbError& e) {
        // Only this state code becomes ReceiptGone; every other database error passes on
        // unchanged.
        if (e.code() == QLatin1String(GoneElsewhereState))
            refuse(ReceiptGone);
        throw;
    }
}

void addReceiptLine(DataModule& dm, const ReceiptLine& l)
{
    // The quantity must be above 0 and no more than bounds::Quantity. For example, 0 or a negative
    // quantity is refused, and bounds::Quantity itself is accepted.
    if (!(l.quantity > Decimal(0)) || l.quantity > bounds::Quantity)
        refuse(QuantityOutOfBounds);
    if (!bounds::within(l.price, 0, bounds::UnitPrice))
        refuse(PriceOutOfBounds);
    dm.connection.call(u"select stk_stocks.add_receipt_line(:receipt, :item, :unit, :quantity, :price)"_qs,
                       {{u"receipt"_qs, l.receipt},
                        {u"item"_qs, l.item},
                        {u"unit"_qs, l.unit},
                        {u"quantity"_qs, value(l.quantity)},
                        {u"price"_qs, value(l.price)}});
}

void deleteReceiptLine(DataModule& dm, long long line)
{
    dm.connection.call(u"select stk_stocks.delete_receipt_line(:line)"_qs, {{u"line"_qs, line}});
}

QString quantityOf(const Dataset& lines)
{
    // Builds «marka» quantity unit, with ',' passed to toString for the quantity. For example,
    // marka Лист, 2.5 and кг give «Лист» 2,5 кг. The final trim drops the trailing space when the
    // unit is empty.
    return QStringLiteral("«%1» %2 %3")
        .arg(lines.text(QStringLiteral("marka")).trimmed(), lines.decimal(QStringLiteral("cnt_gds")).toString(u','),
             lines.text(QStringLiteral("msm_caption")).trimmed())
        .trimmed();
}

bool acceptReceiptLine(DataModule& dm, long long line)
{
    // The function's first returned value is read as a bool.
    return firstValue(dm.connection.call(u"select stk_stocks.accept_receipt_line(:line)"_qs, {{u"line"_qs, line}}))
        .toBool();
}

void chooseIssuingWarehouse(DataModule& dm, long long line, long long warehouse)
{
    dm.connection.call(u"select stk_stocks.choose_issuing_warehouse(:line, :warehouse)"_qs,
                       {{u"line"_qs, line}, {u"warehouse"_qs, warehouse}});
}

bool issueRow(DataModule& dm, long long line)
{
    return firstValue(dm.connection.call(u"select stk_stocks.issue_row(:line)"_qs, {{u"line"_qs, line}})).toBool();
}

void setFinishedGoodsMark(DataModule& dm, long long receipt, long long row, bool marked)
{
    dm.connection.call(u"select stk_stocks.set_finished_mark(:receipt, :row, :marked)"_qs,
                       {{u"receipt"_qs, receipt}, {u"row"_qs, row}, {u"marked"_qs, marked}});
}

int markAllFinishedGoods(DataModule& dm, long long receipt)
{
    // The function's first returned value is read as a count.
    return firstValue(
               dm.connection.call(u"select stk_stocks.mark_all_finished(:receipt)"_qs, {{u"receipt"_qs, receipt}}))
        .toInt();
}

int postFinishedGoods(DataModule& dm, long long receipt)
{
    return firstValue(
               dm.connection.call(u"select stk_stocks.post_finished_goods(:receipt)"_qs, {{u"receipt"_qs, receipt}}))
        .toInt();
}
