#include "Orders.h"

#include "Bounds.h"
#include "DataModule.h"
#include "Errors.h"
#include "Headers.h"
#include "RowActions.h"

#include <QDate>
#include <QSqlQuery>


namespace {

QVariant value(const Decimal& d)
{
    return QVariant::fromValue(d);
}

void refuse(const char* message)
{
    throw InputError(QString::fromUtf8(message));
}

} // namespace

const GuardedHeader CustomerOrder{
    u"mnf_app.app_doc"_qs,
    u"select count(as2.id) as cnt from mnf_app.app_spec as2  where as2.id_app_doc  = :id and as2.state !=0 "_qs,
    QString::fromUtf8(OrderHasRowsInWork)};

void deleteOrder(DataModule& dm, long long order)
{
    deleteHeaderUnless(dm.connection, CustomerOrder, order);
}

void addOrderRow(DataModule& dm, const NewOrderRow& r)
{
    if (!r.quantity.isWhole() || r.quantity <= Decimal(0))
        refuse(WholePiecesOnly);
    if (r.quantity > bounds::Pieces)
        refuse(TooManyPieces);
    if (!bounds::within(r.price, 0, bounds::UnitPrice) || !bounds::within(r.costPrice, 0, bounds::UnitPrice))
        refuse(PriceOutOfBounds);
    dm.atomically([&] {
        // Rows are added to one order one at a time, so that the same item cannot
        // be added twice from two workstations.
        if (!dm.connection.exec(u"select id from mnf_app.app_doc where id = :order for update"_qs, {{u"order"_qs, r.order}})
                 .next())
            refuse(OrderGone);
        if (dm.connection.exec(u"select 1 from mnf_app.app_spec where id_app_doc = :order and id_ii = :item"_qs,
                           {{u"order"_qs, r.order}, {u"item"_qs, r.item}})
                .next())
            refuse(ItemAlreadyInOrder);
        dm.connection.exec(u"INSERT INTO mnf_app.app_spec(id_ii, cnt, id_app_doc, id_ral, id_gds, price, cost_price, "
                       "id_proc_tech)VALUES(:item, :quantity, :order, :paint, :material, :price, :cost, :process)"_qs,
                       {{u"item"_qs, r.item},
                        {u"quantity"_qs, value(r.quantity)},
                        {u"order"_qs, r.order},
                        {u"paint"_qs, r.paint},
                        {u"material"_qs, r.material},
                        {u"price"_qs, value(r.price)},
                        {u"cost"_qs, value(r.costPrice)},
                        {u"process"_qs, r.process == 0 ? QVariant() : QVariant(r.process)}});
    });
}

void deleteOrderRow(DataModule& dm, long long row)
{
    dm.atomically([&] {
        const QSqlQuery deleted =
            dm.connection.exec(u"delete from  mnf_app.app_spec where id = :row and state = 0"_qs, {{u"row"_qs, row}});
        if (deleted.numRowsAffected() == 0
            && dm.connection.exec(u"select 1 from mnf_app.app_spec where id = :row"_qs, {{u"row"_qs, row}}).next())
            refuse(RowInWorkCannotBeDeleted);
    });
}

void takeIntoWork(DataModule& dm, long long row)
{
    dm.connection.call(u"select mnf_app.take_into_work(:row)"_qs, {{u"row"_qs, row}});
}

void takeCurrentRowIntoWork(DataModule& dm, Dataset& rows)
{
    if (rows.isEmpty())
        return;
    keepingRow(rows, [&] {
        takeIntoWork(dm, rows.integer(u"id"_qs));
        rows.reopen();
    });
}

bool clearWorks(DataModule& dm, long long row)
{
    return firstValue(dm.connection.call(u"select mnf_app.clear_works(:row)"_qs, {{u"row"_qs, row}})).toBool();
}

void startOrderToStock(DataModule& dm, long long person, long long account)
{
    dm.connection.exec(u"INSERT INTO mnf_app.app_doc(id_jur_person, id_person, d_mnf, d_out, m_id)"
                   "VALUES(1, :person, :today, :today, :account)"_qs,
                   {{u"person"_qs, person}, {u"today"_qs, QDate::currentDate()}, {u"account"_qs, account}});
}
