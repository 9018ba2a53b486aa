#include "Warehouses.h"

#include "DataModule6.h"
#include "Errors.h"
#include "Headers.h"

#include <QSqlQuery>

#include <optional>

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

// a / b to `places` digits, halves to the even neighbour; the server divides.
Decimal divide(TDataModule6& dm, const Decimal& a, const Decimal& b, int places)
{
    QSqlQuery q = dm.ADO_DB.exec(u"select round(:a::numeric / :b, 12)"_qs, {{u"a"_qs, value(a)}, {u"b"_qs, value(b)}});
    q.next();
    return decimalOf(q, 0).rounded(places);
}

// Locks an item against being re-priced by another workstation meanwhile.
void holdItem(TDataModule6& dm, long long item)
{
    dm.ADO_DB.exec(u"select id from cmn_inventory_items.inventory_items where id = :item for update"_qs,
                   {{u"item"_qs, item}});
}

// Σ count, and Σ(unit cost × count) of each cost column, over all of an item's stock.
struct Held {
    Decimal count, price, job, goods;
};

Held heldStock(TDataModule6& dm, long long item)
{
    QSqlQuery q = dm.ADO_DB.exec(
        u"select coalesce(sum(count), 0), coalesce(sum(price * count), 0), coalesce(sum(job_price * count), 0), "
        "coalesce(sum(gds_price * count), 0) from stk_stocks.stock where id_ii = :item"_qs,
        {{u"item"_qs, item}});
    q.next();
    return {decimalOf(q, 0), decimalOf(q, 1), decimalOf(q, 2), decimalOf(q, 3)};
}

// The stock row of the item in the warehouse, made when there is none.
long long stockRow(TDataModule6& dm, long long warehouse, long long item)
{
    QSqlQuery q = dm.ADO_DB.exec(u"insert into stk_stocks.stock (id_stock, id_ii) values (:warehouse, :item) "
                                 "on conflict (id_stock, id_ii) do update set id_stock = excluded.id_stock returning id"_qs,
                                 {{u"warehouse"_qs, warehouse}, {u"item"_qs, item}});
    q.next();
    return q.value(0).toLongLong();
}

} // namespace

const GuardedHeader ReceiptOrder{
    ReceiptTable,
    u"select count(si.id) as cnt from stk_stocks.spec_in si where si.id_stock_in = :id and si.accept=true"_qs,
    QString::fromUtf8(ReceiptHasAcceptedLines)};

namespace {

const QString Labour = u"(select coalesce(sum(round((s.kol_vo - s.brak) * s.cena, 2)), 0) from accounts_dep.smena s "
                       "where s.id_doc_item = as2.id)"_qs;

} // namespace

void addReceipt(TDataModule6& dm, const ReceiptHeader& h)
{
    dm.ADO_DB.exec(u"INSERT INTO stk_stocks.stock_in (date_in, id_accomp_doc, id_jur_pers, id_department)"
                   "VALUES(:date, :document, :supplier, :warehouse)"_qs,
                   {{u"date"_qs, h.date},
                    {u"document"_qs, h.document},
                    {u"supplier"_qs, h.supplier},
                    {u"warehouse"_qs, h.warehouse}});
}

void changeReceipt(TDataModule6& dm, const ReceiptHeader& h)
{
    dm.atomically([&] {
        QSqlQuery q = dm.ADO_DB.exec(u"select id_department from stk_stocks.stock_in where id = :id for update"_qs,
                                     {{u"id"_qs, h.id}});
        if (!q.next())
            refuse(ReceiptGone);
        if (q.value(0).toLongLong() != h.warehouse
            && dm.ADO_DB.exec(u"select 1 from stk_stocks.spec_in where id_stock_in = :id and accept"_qs, {{u"id"_qs, h.id}})
                   .next())
            refuse(WarehouseFixed);
        dm.ADO_DB.exec(u"UPDATE stk_stocks.stock_in SET id_jur_pers=:supplier, id_accomp_doc=:document, date_in=:date, "
                       "id_department=:warehouse where id=:id"_qs,
                       {{u"supplier"_qs, h.supplier},
                        {u"document"_qs, h.document},
                        {u"date"_qs, h.date},
                        {u"warehouse"_qs, h.warehouse},
                        {u"id"_qs, h.id}});
    });
}

void addReceiptLine(TDataModule6& dm, const ReceiptLine& l)
{
    dm.atomically([&] {
        if (!holdHeader(dm.ADO_DB, ReceiptTable, l.receipt))
            refuse(ReceiptGone);
        dm.ADO_DB.exec(u"INSERT INTO stk_stocks.spec_in(id_gds, id_stock_in, id_msm, cnt_gds, price) "
                       "VALUES(:item, :receipt, :unit, :quantity, :price)"_qs,
                       {{u"item"_qs, l.item},
                        {u"receipt"_qs, l.receipt},
                        {u"unit"_qs, l.unit},
                        {u"quantity"_qs, value(l.quantity)},
                        {u"price"_qs, value(l.price)}});
    });
}

void deleteReceiptLine(TDataModule6& dm, long long line)
{
    dm.atomically([&] {
        const sql::Params params{{u"line"_qs, line}};
        if (dm.ADO_DB.exec(u"delete from stk_stocks.spec_in where id = :line and not accept"_qs, params).numRowsAffected()
                == 0
            && dm.ADO_DB.exec(u"select 1 from stk_stocks.spec_in where id = :line"_qs, params).next())
            refuse(AcceptedLineCannotBeDeleted);
    });
}

bool acceptReceiptLine(TDataModule6& dm, long long line)
{
    return dm.atomically([&] {
        const sql::Params params{{u"line"_qs, line}};
        QSqlQuery header = dm.ADO_DB.exec(u"select id_stock_in from stk_stocks.spec_in where id = :line"_qs, params);
        if (!header.next() || !holdHeader(dm.ADO_DB, ReceiptTable, header.value(0).toLongLong()))
            return false;
        // Once: a line another workstation took in meanwhile is left alone.
        QSqlQuery taken = dm.ADO_DB.exec(
            u"update stk_stocks.spec_in si set accept = true from stk_stocks.stock_in h where si.id = :line and "
            "not si.accept and h.id = si.id_stock_in returning si.id_gds, si.cnt_gds, si.price, h.id_department"_qs,
            params);
        if (!taken.next())
            return false;
        const long long item = taken.value(0).toLongLong();
        const Decimal quantity = decimalOf(taken, 1), price = decimalOf(taken, 2);
        const long long warehouse = taken.value(3).toLongLong();

        holdItem(dm, item);
        const Held held = heldStock(dm, item);
        const Decimal count = held.count + quantity;
        if (count.isZero())
            refuse(NothingToAverage);
        const Decimal average = divide(dm, held.price + price * quantity, count, 4);
        const sql::Params priced{{u"item"_qs, item}, {u"price"_qs, value(average)}};
        dm.ADO_DB.exec(u"UPDATE stk_stocks.stock SET count=count+:quantity WHERE id=:id"_qs,
                       {{u"quantity"_qs, value(quantity)}, {u"id"_qs, stockRow(dm, warehouse, item)}});
        dm.ADO_DB.exec(u"UPDATE stk_stocks.stock SET price=:price WHERE id_ii=:item"_qs, priced);
        dm.ADO_DB.exec(u"UPDATE cmn_inventory_items.inventory_items set cost_price = :price WHERE id=:item"_qs, priced);
        return true;
    });
}

void chooseIssuingWarehouse(TDataModule6& dm, long long line, long long warehouse)
{
    dm.atomically([&] {
        QSqlQuery l = dm.ADO_DB.exec(
            u"select id_gds, cnt_gds, accept, coalesce(id_reserve, 0) from stk_stocks.spec_out where id = :line for update"_qs,
            {{u"line"_qs, line}});
        if (!l.next())
            return;
        if (l.value(2).toBool())
            refuse(AlreadyIssued);
        const long long item = l.value(0).toLongLong();
        const Decimal quantity = decimalOf(l, 1);
        const long long reservedOn = l.value(3).toLongLong();

        // The item's stock rows, locked in one order by every workstation.
        QSqlQuery rows = dm.ADO_DB.exec(u"select id, id_stock, count - reserve from stk_stocks.stock where id_ii = :item "
                                        "order by id for update"_qs,
                                        {{u"item"_qs, item}});
        long long target = 0;
        Decimal free;
        while (rows.next())
            if (rows.value(1).toLongLong() == warehouse) {
                target = rows.value(0).toLongLong();
                free = decimalOf(rows, 2) + (target == reservedOn ? quantity : Decimal(0));
            }
        if (target == 0 || quantity > free)
            refuse(NotEnoughInWarehouse);
        if (target != reservedOn) {
            const auto move = [&](long long row, const Decimal& by) {
                dm.ADO_DB.exec(u"update stk_stocks.stock set reserve = reserve + :by where id = :id"_qs,
                               {{u"by"_qs, value(by)}, {u"id"_qs, row}});
            };
            if (reservedOn != 0)
                move(reservedOn, -quantity);
            move(target, quantity);
        }
        dm.ADO_DB.exec(u"UPDATE stk_stocks.spec_out SET id_stock_out=:warehouse, id_reserve=:target WHERE id=:line"_qs,
                       {{u"warehouse"_qs, warehouse}, {u"target"_qs, target}, {u"line"_qs, line}});
    });
}

bool issueRow(TDataModule6& dm, long long line)
{
    return dm.atomically([&] {
        QSqlQuery l = dm.ADO_DB.exec(u"select id_app_spec, id_gds from stk_stocks.spec_out where id = :line"_qs,
                                     {{u"line"_qs, line}});
        if (!l.next())
            return false;
        const long long row = l.value(0).toLongLong();
        const long long material = l.value(1).toLongLong();
        const sql::Params byRow{{u"row"_qs, row}};
        QSqlQuery r = dm.ADO_DB.exec(
            u"select as1.state, as1.id_ral, coalesce(sp.id_proc_tech, 0) from mnf_app.app_spec as1 left join "
            "mnf_app.app_spec_process sp on sp.id_app_spec = as1.id where as1.id = :row for no key update of as1"_qs,
            byRow);
        if (!r.next())
            return false;
        const long long paint = r.value(1).toLongLong();
        if (paint != 0 && material == paint)
            return false;   // the row is issued from its material line

        struct Line {
            long long id = 0, item = 0, warehouse = 0, reservedOn = 0;
            bool issued = false;
            Decimal quantity;
        };
        std::optional<Line> materialLine, paintLine;
        QSqlQuery lines = dm.ADO_DB.exec(u"select id, id_gds, id_stock_out, coalesce(id_reserve, 0), accept, cnt_gds "
                                         "from stk_stocks.spec_out where id_app_spec = :row order by id for update"_qs,
                                         byRow);
        while (lines.next()) {
            const Line found{lines.value(0).toLongLong(), lines.value(1).toLongLong(), lines.value(2).toLongLong(),
                             lines.value(3).toLongLong(), lines.value(4).toBool(), decimalOf(lines, 5)};
            if (found.item == material && !materialLine)
                materialLine = found;
            else if (paint != 0 && found.item == paint && !paintLine)
                paintLine = found;
        }
        if (!materialLine)
            return false;
        if (materialLine->issued)
            refuse(AlreadyIssued);
        if (materialLine->warehouse == 0)
            refuse(NoMaterialWarehouse);
        if (paint > 0 && (!paintLine || paintLine->warehouse == 0))
            refuse(NoPaintWarehouse);
        const long long process = r.value(2).toLongLong();
        if (r.value(0).toLongLong() != 1
            || !dm.ADO_DB.exec(u"select 1 from mnf_operation.operation where id_proc_tech = :process"_qs,
                               {{u"process"_qs, process}})
                    .next())
            refuse(NoOperations);

        // One progress counter per operation of the process the row is made by.
        dm.ADO_DB.exec(u"INSERT INTO mnf_proc_tech.tp_operation(app_spec_id, tp_id, operation_id, done, cnt, orderby) "
                       "select as1.id, o.id_proc_tech, o.id, 0, as1.cnt, o.orderby from mnf_app.app_spec as1, "
                       "mnf_operation.operation o where as1.id = :row and o.id_proc_tech = :process and not exists "
                       "(select 1 from mnf_proc_tech.tp_operation t where t.app_spec_id = :row) order by o.orderby, o.id"_qs,
                       {{u"row"_qs, row}, {u"process"_qs, process}});

        // The paint leaves its warehouse now; the material when the first operation is recorded.
        if (paintLine) {
            QSqlQuery out = dm.ADO_DB.exec(u"update stk_stocks.stock set count = count - :quantity where id_stock = "
                                           ":warehouse and id_ii = :item returning id, count"_qs,
                                           {{u"quantity"_qs, value(paintLine->quantity)},
                                            {u"warehouse"_qs, paintLine->warehouse},
                                            {u"item"_qs, paint}});
            if (!out.next() || decimalOf(out, 1) < Decimal(0))
                refuse(NotEnoughInWarehouse);
            const long long reservedOn = paintLine->reservedOn != 0 ? paintLine->reservedOn : out.value(0).toLongLong();
            dm.ADO_DB.exec(u"update stk_stocks.stock set reserve = reserve - :quantity where id = :id"_qs,
                           {{u"quantity"_qs, value(paintLine->quantity)}, {u"id"_qs, reservedOn}});
        }

        dm.ADO_DB.exec(u"UPDATE stk_stocks.spec_out SET accept=true WHERE id_app_spec=:row"_qs, byRow);
        dm.ADO_DB.exec(u"UPDATE mnf_app.app_spec SET state=2, gds_price=(select sum(so.price * so.cnt_gds) from "
                       "stk_stocks.spec_out so where so.id_app_spec = :row) WHERE id=:row and state=1"_qs,
                       byRow);
        return true;
    });
}

void toggleFinishedGoodsMark(TDataModule6& dm, long long row)
{
    dm.atomically([&] {
        const sql::Params byRow{{u"row"_qs, row}};
        QSqlQuery r = dm.ADO_DB.exec(
            u"select accept_stock from mnf_app.app_spec where id = :row and state = 3 for no key update"_qs, byRow);
        if (!r.next() || r.value(0).toInt() == 2)
            refuse(AlreadyInFinishedGoods);
        if (r.value(0).toInt() == 0)
            dm.ADO_DB.exec(u"UPDATE mnf_app.app_spec as2 SET accept_stock=1, job_price=%1 where id=:row"_qs.arg(Labour),
                           byRow);
        else
            dm.ADO_DB.exec(u"UPDATE mnf_app.app_spec SET accept_stock=0, job_price=0 where id=:row"_qs, byRow);
    });
}

void markAllFinishedGoods(TDataModule6& dm)
{
    dm.ADO_DB.exec(
        u"UPDATE mnf_app.app_spec as2 SET accept_stock=1, job_price=%1 where state = 3 and accept_stock=0"_qs.arg(Labour));
}

int postFinishedGoods(TDataModule6& dm, long long receipt)
{
    return dm.atomically([&] {
        const sql::Params byReceipt{{u"receipt"_qs, receipt}};
        QSqlQuery h = dm.ADO_DB.exec(u"select id_department from stk_stocks.stock_in where id = :receipt for update"_qs,
                                     byReceipt);
        if (!h.next())
            refuse(ReceiptGone);
        const long long warehouse = h.value(0).toLongLong();
        if (dm.ADO_DB.exec(u"select 1 from stk_stocks.spec_in where id_stock_in = :receipt"_qs, byReceipt).next())
            refuse(ReceiptAlreadyFilled);

        // The marked rows, locked: a row another workstation posts meanwhile is not marked any more.
        struct Row {
            long long id, item;
            Decimal done, labour, goods;
        };
        std::vector<Row> rows;
        QSqlQuery marked = dm.ADO_DB.exec(
            u"select id, id_ii, done, coalesce(job_price, 0), coalesce(gds_price, 0) from mnf_app.app_spec "
            "where state = 3 and accept_stock = 1 order by id for no key update"_qs);
        while (marked.next())
            rows.push_back({marked.value(0).toLongLong(), marked.value(1).toLongLong(), decimalOf(marked, 2),
                            decimalOf(marked, 3), decimalOf(marked, 4)});

        for (const Row& row : rows) {
            holdItem(dm, row.item);
            const Held held = heldStock(dm, row.item);
            const Decimal count = held.count + row.done;
            if (count.isZero())
                refuse(NothingToAverage);
            const Decimal total = row.labour + row.goods;
            const Decimal price = divide(dm, held.price + total, count, 2);
            const Decimal job = divide(dm, held.job + row.labour, count, 2);
            const Decimal goods = divide(dm, held.goods + row.goods, count, 2);
            const sql::Params costs{{u"item"_qs, row.item},
                                    {u"price"_qs, value(price)},
                                    {u"job"_qs, value(job)},
                                    {u"goods"_qs, value(goods)},
                                    {u"row"_qs, row.id},
                                    {u"receipt"_qs, receipt},
                                    {u"done"_qs, value(row.done)},
                                    {u"total"_qs, value(total)}};
            dm.ADO_DB.exec(u"INSERT INTO stk_stocks.spec_in(id_gds, id_stock_in, id_msm, cnt_gds, price, id_app_spec, "
                           "accept) VALUES(:item, :receipt, 4, :done, :total, :row, true)"_qs,
                           costs);
            dm.ADO_DB.exec(u"UPDATE stk_stocks.stock SET count=count+:done WHERE id=:id"_qs,
                           {{u"done"_qs, value(row.done)}, {u"id"_qs, stockRow(dm, warehouse, row.item)}});
            dm.ADO_DB.exec(u"UPDATE stk_stocks.stock SET price=:price, job_price=:job, gds_price=:goods WHERE id_ii=:item"_qs,
                           costs);
            dm.ADO_DB.exec(u"UPDATE cmn_inventory_items.inventory_items set cost_price = :price WHERE id=:item"_qs, costs);
            dm.ADO_DB.exec(u"UPDATE mnf_app.app_spec SET accept_stock=2, id_stock_in=:receipt where id=:row"_qs, costs);
            dm.ADO_DB.exec(u"UPDATE accounts_dep.smena SET ok='ok' where id_doc_item=:row"_qs, costs);
        }
        return int(rows.size());
    });
}
