#include "Recording.h"

#include "DataModule6.h"
#include "Errors.h"
#include "RowVersion.h"

#include <QSqlQuery>

void upkeepTimeSheet(TDataModule6& dm, long long worker, int shift, const QDate& date)
{
    dm.H_Tabel_ins.setText(sql::bind(u"select accounts_dep.h_tabel_refresh(:worker, :shift, :day)"_qs,
                                     {{u"worker"_qs, worker}, {u"shift"_qs, shift}, {u"day"_qs, date}}));
    dm.H_Tabel_ins.execute();
}

long long recordWork(TDataModule6& dm, const NewWorkRecord& r)
{
    return dm.atomically([&] {
        // The row's remaining pieces, read under a lock that holds until the end; and
        // the operation must still be the row's current one, with pieces enough left:
        // another workstation may have finished it meanwhile.
        const sql::Params byRow{{u"row"_qs, r.orderRow}};
        QSqlQuery row = dm.ADO_DB.exec(u"select cnt - done from mnf_app.app_spec where id=:row and state=2 for update"_qs,
                                       byRow);
        if (!row.next() || decimalOf(row, 0) < Decimal(r.quantity))
            throw InputError(QString::fromUtf8(QuantityAboveLimit));
        QSqlQuery current = dm.ADO_DB.exec(
            u"select operation_id, cnt - done, orderby = (select min(orderby) from mnf_proc_tech.tp_operation "
            "where app_spec_id = :row) from mnf_proc_tech.tp_operation where app_spec_id = :row and cnt > done "
            "order by orderby limit 1"_qs,
            byRow);
        if (!current.next() || current.value(0).toLongLong() != r.operation || decimalOf(current, 1) < Decimal(r.quantity))
            throw InputError(QString::fromUtf8(QuantityAboveLimit));
        const bool firstOperation = current.value(2).toBool();

        // The operation's process gives the material, the product its mass per piece.
        QSqlQuery material = dm.ADO_DB.exec(
            u"select pt.id_gds, ii1.massa * :quantity from mnf_operation.operation o join mnf_proc_tech.proc_tech pt "
            "on pt.id = o.id_proc_tech join cmn_inventory_items.inventory_items ii1 on ii1.id = pt.id_inventory_items "
            "where o.id = :operation"_qs,
            {{u"quantity"_qs, r.quantity}, {u"operation"_qs, r.operation}});
        const bool known = material.next();
        const long long source = known ? material.value(0).toLongLong() : 0;
        const Decimal mass = known ? decimalOf(material, 1) : Decimal(0);

        // The first operation of the row's process takes the material out of one
        // stock row: the one the row's material was issued from, else the one that
        // holds most of its reserve.  The record keeps what it took and from where.
        long long stockRow = 0;
        Decimal taken;
        if (firstOperation) {
            QSqlQuery from = dm.ADO_DB.exec(
                u"select s.id, s.count >= :mass and s.reserve >= :mass from stk_stocks.stock s left join "
                "stk_stocks.spec_out so on so.id_app_spec = :row and so.id_gds = s.id_ii and so.id_stock_out = "
                "s.id_stock where s.id_ii = :source order by so.id is null, so.accept desc, s.reserve desc, s.id "
                "limit 1 for update of s"_qs,
                {{u"mass"_qs, QVariant::fromValue(mass)}, {u"row"_qs, r.orderRow}, {u"source"_qs, source}});
            if (from.next()) {
                // No stock row goes below zero: the record is refused instead.
                if (!from.value(1).toBool())
                    throw InputError(QString::fromUtf8(NotEnoughMaterial));
                stockRow = from.value(0).toLongLong();
                taken = mass;
                dm.ADO_DB.exec(u"update stk_stocks.stock set reserve = reserve - :mass, count = count - :mass "
                               "where id = :id"_qs,
                               {{u"mass"_qs, QVariant::fromValue(mass)}, {u"id"_qs, stockRow}});
            }
        }

        QSqlQuery inserted = dm.ADO_DB.exec(
            u"insert into accounts_dep.SMENA(w_id, i_id, o_id, cena, kol_vo, brak, data, smena, color, time, vvod,ok, "
            "prize, id_doc, id_doc_item, f_gds_qty_use, id_gds_use, id_cons_use) values(:worker, :item, :operation, "
            ":price, :quantity, :rejects, :day, :shift, 0, :hours, now(), 'no', 0, :order, :row, :taken, :source, "
            ":stock) returning id"_qs,
            {{u"worker"_qs, r.worker},
             {u"item"_qs, r.item},
             {u"operation"_qs, r.operation},
             {u"price"_qs, QVariant::fromValue(r.price.rounded(4))},
             {u"quantity"_qs, r.quantity},
             {u"rejects"_qs, r.rejects},
             {u"day"_qs, r.date},
             {u"shift"_qs, r.shift},
             {u"hours"_qs, r.hours},
             {u"order"_qs, r.order},
             {u"row"_qs, r.orderRow},
             {u"taken"_qs, QVariant::fromValue(taken)},
             {u"source"_qs, source},
             {u"stock"_qs, stockRow}});
        inserted.next();
        const long long id = inserted.value(0).toLongLong();

        upkeepTimeSheet(dm, r.worker, r.shift, r.date);

        // The row's and the operation's progress.
        const sql::Params progress{{u"quantity"_qs, r.quantity},
                                   {u"row"_qs, r.orderRow},
                                   {u"process"_qs, r.process},
                                   {u"operation"_qs, r.operation}};
        QSqlQuery left = dm.ADO_DB.exec(
            u"UPDATE mnf_app.app_spec SET done=done+:quantity WHERE id=:row returning cnt - done"_qs, progress);
        left.next();
        const bool operationDone = Decimal::parse(left.value(0).toString()).value_or(Decimal(0)) <= Decimal(0);
        dm.ADO_DB.exec(u"UPDATE mnf_proc_tech.tp_operation SET done=done+:quantity WHERE app_spec_id=:row and "
                       "tp_id=:process and operation_id=:operation"_qs,
                       progress);

        // The row's current operation is complete: the next one starts (its
        // counter from 0), or, with none left, the row is finished.
        if (operationDone)
            dm.ADO_DB.exec(u"UPDATE mnf_app.app_spec SET state = case when n.unfinished then state else 3 end, "
                           "done = case when n.unfinished then 0 else done end from (select exists (select 1 from "
                           "mnf_proc_tech.tp_operation to2 where to2.app_spec_id = :row and to2.cnt > to2.done) as "
                           "unfinished) n WHERE id=:row"_qs,
                           progress);

        return id;
    });
}

void changeWorkRecord(TDataModule6& dm, const ChangedWorkRecord& r)
{
    dm.atomically([&] {
        if (!r.version.isEmpty())
            requireUnchanged(dm.ADO_DB, u"accounts_dep.smena"_qs, r.id, r.version);
        // A record accepted into finished goods meanwhile stays as it is.
        const QSqlQuery changed = dm.ADO_DB.exec(
            u"update accounts_dep.SMENA set w_id=:worker, time=:hours, brak=:rejects, vvod=now() where id=:id and "
            "coalesce(ok, '') <> 'ok'"_qs,
            {{u"worker"_qs, r.worker}, {u"hours"_qs, r.hours}, {u"rejects"_qs, r.rejects}, {u"id"_qs, r.id}});
        if (changed.numRowsAffected() == 0)
            throw InputError(QString::fromUtf8(RecordAccepted));
        upkeepTimeSheet(dm, r.worker, r.shift, r.date);
        if (r.formerWorker != 0 && r.formerWorker != r.worker)
            upkeepTimeSheet(dm, r.formerWorker, r.shift, r.date);
    });
}
