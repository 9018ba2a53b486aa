#include "Warehouses.h"

#include "Bounds.h"
#include "DataModule.h"
#include "Errors.h"
#include "Headers.h"

#include <QSqlQuery>


namespace {

const QString ReceiptTable = QStringLiteral("stk_stocks.stock_in");

QVariant value(const Decimal& d)
{
    return QVariant::fromValue(d);
}

[[noreturn]] void refuse(const char* message)
{
    throw InputError(QString::fromUtf8(message));
}

} // namespace

const GuardedHeader ReceiptOrder{
    ReceiptTable,
    u"select count(si.id) as cnt from stk_stocks.spec_in si where si.id_stock_in = :id and si.accept=true"_qs,
    QString::fromUtf8(ReceiptHasAcceptedLines)};

void addReceipt(DataModule& dm, const ReceiptHeader& h)
{
    dm.connection.exec(u"INSERT INTO stk_stocks.stock_in (date_in, id_accomp_doc, id_jur_pers, id_department)"
                   "VALUES(:date, :document, :supplier, :warehouse)"_qs,
                   {{u"date"_qs, h.date},
                    {u"document"_qs, h.document},
                    {u"supplier"_qs, h.supplier},
                    {u"warehouse"_qs, h.warehouse}});
}

void changeReceipt(DataModule& dm, const ReceiptHeader& h)
{
    dm.atomically([&] {
        QSqlQuery q = dm.connection.exec(u"select id_department from stk_stocks.stock_in where id = :id for update"_qs,
                                     {{u"id"_qs, h.id}});
        if (!q.next())
            refuse(ReceiptGone);
        if (q.value(0).toLongLong() != h.warehouse
            && dm.connection.exec(u"select 1 from stk_stocks.spec_in where id_stock_in = :id and accept"_qs, {{u"id"_qs, h.id}})
                   .next())
            refuse(WarehouseFixed);
        dm.connection.exec(u"UPDATE stk_stocks.stock_in SET id_jur_pers=:supplier, id_accomp_doc=:document, date_in=:date, "
                       "id_department=:warehouse where id=:id"_qs,
                       {{u"supplier"_qs, h.supplier},
                        {u"document"_qs, h.document},
                        {u"date"_qs, h.date},
                        {u"warehouse"_qs, h.warehouse},
                        {u"id"_qs, h.id}});
    });
}

void addReceiptLine(DataModule& dm, const ReceiptLine& l)
{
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

bool acceptReceiptLine(DataModule& dm, long long line)
{
    return firstValue(dm.connection.call(u"select stk_stocks.accept_receipt_line(:line)"_qs, {{u"line"_qs, line}})).toBool();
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
    return firstValue(dm.connection.call(u"select stk_stocks.mark_all_finished(:receipt)"_qs, {{u"receipt"_qs, receipt}}))
        .toInt();
}

int postFinishedGoods(DataModule& dm, long long receipt)
{
    return firstValue(dm.connection.call(u"select stk_stocks.post_finished_goods(:receipt)"_qs, {{u"receipt"_qs, receipt}}))
        .toInt();
}
