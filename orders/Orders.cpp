#include "Orders.h"

#include "DataModule6.h"
#include "Errors.h"
#include "Headers.h"
#include "RowActions.h"

#include <QDate>
#include <QSqlQuery>

#include <map>
#include <vector>

namespace {

QVariant value(const Decimal& d)
{
    return QVariant::fromValue(d);
}

void refuse(const char* message)
{
    throw InputError(QString::fromUtf8(message));
}

// The stock of one item, its rows locked until the end of the transaction.
struct Stock {
    Decimal free;              // held less reserved, over every warehouse
    long long bestRow = 0;     // the row with the most free stock
    Decimal bestFree;
    Decimal price;             // that row's price
};

// Locks the stock rows of the items (in one order, so that two workstations
// never wait for each other) and sums them up per item.
std::map<long long, Stock> lockStock(TDataModule6& dm, long long material, long long paint)
{
    QSqlQuery rows = dm.ADO_DB.exec(u"select id, id_ii, count - reserve, price from stk_stocks.stock "
                                    "where id_ii in (:material, :paint) order by id for update"_qs,
                                    {{u"material"_qs, material}, {u"paint"_qs, paint}});
    std::map<long long, Stock> stock;
    while (rows.next()) {
        Stock& s = stock[rows.value(1).toLongLong()];
        const Decimal free = decimalOf(rows, 2);
        s.free = s.free + free;
        if (s.bestRow == 0 || free > s.bestFree) {
            s.bestRow = rows.value(0).toLongLong();
            s.bestFree = free;
            s.price = decimalOf(rows, 3);
        }
    }
    return stock;
}

// An issue line without a warehouse, its quantity reserved on the item's stock
// row with the most free stock.
void reserveAndWriteIssueLine(TDataModule6& dm, long long item, const Decimal& quantity, const Stock& stock,
                              long long order, long long row)
{
    dm.ADO_DB.exec(u"INSERT INTO stk_stocks.spec_out(id_gds, id_stock_out, cnt_gds, price, d_datetime, accept, "
                   "id_app_doc, id_app_spec, id_reserve) VALUES(:item, 0, :quantity, :price, now()::t_datetime, false, "
                   ":order, :row, :reserve)"_qs,
                   {{u"item"_qs, item},
                    {u"quantity"_qs, value(quantity)},
                    {u"price"_qs, value(stock.price)},
                    {u"order"_qs, order},
                    {u"row"_qs, row},
                    {u"reserve"_qs, stock.bestRow}});
    dm.ADO_DB.exec(u"UPDATE stk_stocks.stock SET reserve=reserve+:quantity WHERE id=:id"_qs,
                   {{u"quantity"_qs, value(quantity)}, {u"id"_qs, stock.bestRow}});
}

} // namespace

const GuardedHeader CustomerOrder{
    u"mnf_app.app_doc"_qs,
    u"select count(as2.id) as cnt from mnf_app.app_spec as2  where as2.id_app_doc  = :id and as2.state !=0 "_qs,
    QString::fromUtf8(OrderHasRowsInWork)};

void deleteOrder(TDataModule6& dm, long long order)
{
    deleteHeaderUnless(dm.ADO_DB, CustomerOrder, order);
}

void addOrderRow(TDataModule6& dm, const NewOrderRow& r)
{
    if (!r.quantity.isWhole() || r.quantity <= Decimal(0))
        refuse(WholePiecesOnly);
    dm.atomically([&] {
        // Rows are added to one order one at a time, so that the same item cannot
        // be added twice from two workstations.
        if (!dm.ADO_DB.exec(u"select id from mnf_app.app_doc where id = :order for update"_qs, {{u"order"_qs, r.order}})
                 .next())
            refuse(OrderGone);
        if (dm.ADO_DB.exec(u"select 1 from mnf_app.app_spec where id_app_doc = :order and id_ii = :item"_qs,
                           {{u"order"_qs, r.order}, {u"item"_qs, r.item}})
                .next())
            refuse(ItemAlreadyInOrder);
        dm.ADO_DB.exec(u"INSERT INTO mnf_app.app_spec(id_ii, cnt, id_app_doc, id_ral, id_gds, price, cost_price, "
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

void deleteOrderRow(TDataModule6& dm, long long row)
{
    dm.atomically([&] {
        const QSqlQuery deleted =
            dm.ADO_DB.exec(u"delete from  mnf_app.app_spec where id = :row and state = 0"_qs, {{u"row"_qs, row}});
        if (deleted.numRowsAffected() == 0
            && dm.ADO_DB.exec(u"select 1 from mnf_app.app_spec where id = :row"_qs, {{u"row"_qs, row}}).next())
            refuse(RowInWorkCannotBeDeleted);
    });
}

void takeIntoWork(TDataModule6& dm, long long row)
{
    dm.atomically([&] {
        // The row, and its order against deletion, locked: a workstation taking the
        // same row waits here and then finds it in work.
        QSqlQuery r = dm.ADO_DB.exec(
            u"select as1.accept, ii.massa * as1.cnt, ii.ral_cons * as1.cnt, as1.id_ral, sp.id_proc_tech, sp.id_gds, "
            "as1.id_app_doc from mnf_app.app_spec as1 join mnf_app.app_doc ad on ad.id = as1.id_app_doc "
            "join cmn_inventory_items.inventory_items ii on ii.id = as1.id_ii "
            "left join mnf_app.app_spec_process sp on sp.id_app_spec = as1.id "
            "where as1.id = :row for no key update of as1 for share of ad"_qs,
            {{u"row"_qs, row}});
        if (!r.next())
            refuse(RowGone);
        if (r.value(0).toBool())
            refuse(AlreadyInWork);
        const Decimal materialNeed = decimalOf(r, 1), paintNeed = decimalOf(r, 2);
        const long long paint = r.value(3).toLongLong();
        const long long process = r.value(4).toLongLong();
        const long long material = r.value(5).toLongLong();
        const long long order = r.value(6).toLongLong();

        std::map<long long, Stock> stock = lockStock(dm, material, paint);
        const Stock& materialStock = stock[material];
        const Stock& paintStock = stock[paint];
        if (materialStock.free < materialNeed || (paint != 0 && paintStock.free < paintNeed))
            refuse(NotEnoughStock);
        if (materialNeed.isZero())
            refuse(NoMaterialNeed);
        if (paint != 0 && paintNeed.isZero())
            refuse(NoPaintNeed);
        if (process == 0)
            refuse(NoProcess);

        reserveAndWriteIssueLine(dm, material, materialNeed, materialStock, order, row);
        if (paint > 0)
            reserveAndWriteIssueLine(dm, paint, paintNeed, paintStock, order, row);
        dm.ADO_DB.exec(u"UPDATE mnf_app.app_spec SET accept=true, state=1, id_proc_tech=:process "
                       "WHERE id=:row and not accept"_qs,
                       {{u"process"_qs, process}, {u"row"_qs, row}});
    });
}

void takeCurrentRowIntoWork(TDataModule6& dm, Dataset& rows)
{
    if (rows.isEmpty())
        return;
    keepingRow(rows, [&] {
        takeIntoWork(dm, rows.integer(u"id"_qs));
        rows.reopen();
    });
}

bool clearWorks(TDataModule6& dm, long long row)
{
    return dm.atomically([&] {
        const sql::Params params{{u"row"_qs, row}};
        QSqlQuery r = dm.ADO_DB.exec(
            u"select state from mnf_app.app_spec where id = :row and accept_stock <> 2 for no key update"_qs, params);
        if (!r.next() || (r.value(0).toLongLong() != 2 && r.value(0).toLongLong() != 3))
            return false;   // no works, or its goods are in the warehouse already

        dm.ADO_DB.exec(u"update stk_stocks.stock s set count = s.count + g.qty, reserve = s.reserve + g.qty "
                       "from (select id_cons_use, sum(f_gds_qty_use) as qty from accounts_dep.smena "
                       "where id_doc_item = :row and id_cons_use <> 0 group by id_cons_use) g "
                       "where s.id = g.id_cons_use"_qs,
                       params);

        struct Day {
            long long worker;
            int shift;
            QDate date;
        };
        std::vector<Day> days;
        QSqlQuery d = dm.ADO_DB.exec(
            u"select distinct w_id, smena, data from accounts_dep.smena where id_doc_item = :row"_qs, params);
        while (d.next())
            days.push_back({d.value(0).toLongLong(), d.value(1).toInt(), d.value(2).toDate()});

        dm.ADO_DB.exec(u"delete from accounts_dep.person_temp where id_smena in "
                       "(select id from accounts_dep.smena where id_doc_item = :row)"_qs,
                       params);
        dm.H_Tabel_ins.setText(sql::bind(u"delete from accounts_dep.smena where id_doc_item=:row"_qs, params));
        dm.H_Tabel_ins.execute();
        for (const Day& day : days)
            dm.ADO_DB.exec(u"select accounts_dep.h_tabel_refresh(:worker, :shift, :day)"_qs,
                           {{u"worker"_qs, day.worker}, {u"shift"_qs, day.shift}, {u"day"_qs, day.date}});

        dm.ADO_DB.exec(u"UPDATE mnf_proc_tech.tp_operation SET done=0 WHERE app_spec_id=:row"_qs, params);
        dm.ADO_DB.exec(u"UPDATE mnf_app.app_spec SET done=0, state=2 WHERE id=:row"_qs, params);
        return true;
    });
}

void startOrderToStock(TDataModule6& dm, long long person, long long account)
{
    dm.ADO_DB.exec(u"INSERT INTO mnf_app.app_doc(id_jur_person, id_person, d_mnf, d_out, m_id)"
                   "VALUES(1, :person, :today, :today, :account)"_qs,
                   {{u"person"_qs, person}, {u"today"_qs, QDate::currentDate()}, {u"account"_qs, account}});
}
