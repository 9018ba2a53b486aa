#include "Recording.h"

#include "DataModule6.h"
#include "Errors.h"
#include "RowVersion.h"

#include <QSqlQuery>

namespace {

QString n(long long value)
{
    return QString::number(value);
}

QString dmy(const QDate& date)
{
    return date.toString(QStringLiteral("dd.MM.yyyy"));
}

// Opens `statement` in the module's one-off query and hands it over.
Dataset& control(TDataModule6& dm, const QString& statement)
{
    dm.Control.setStatement(statement);
    dm.Control.open();
    return dm.Control;
}

} // namespace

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
        QSqlQuery row = dm.ADO_DB.exec(QStringLiteral("select cnt - done from mnf_app.app_spec where id=") + n(r.orderRow)
                                       + QStringLiteral(" and state=2 for update"));
        const auto remaining = [](QSqlQuery& q, int column) {
            return Decimal::parse(q.value(column).toString()).value_or(Decimal(0));
        };
        if (!row.next() || remaining(row, 0) < Decimal(r.quantity))
            throw InputError(QString::fromUtf8(QuantityAboveLimit));
        QSqlQuery current = dm.ADO_DB.exec(
            u"select operation_id, cnt - done, orderby = (select min(orderby) from mnf_proc_tech.tp_operation "
            "where app_spec_id = :row) from mnf_proc_tech.tp_operation where app_spec_id = :row and cnt > done "
            "order by orderby limit 1"_qs,
            {{u"row"_qs, r.orderRow}});
        if (!current.next() || current.value(0).toLongLong() != r.operation || remaining(current, 1) < Decimal(r.quantity))
            throw InputError(QString::fromUtf8(QuantityAboveLimit));
        const bool firstOperation = current.value(2).toBool();

        Dataset& material = control(dm, QStringLiteral("select ii.id as id_gds, (select ii1.massa*") + n(r.quantity)
                                            + QStringLiteral(" from cmn_inventory_items.inventory_items ii1 where ii1.id = "
                                                             "pt.id_inventory_items) as massa from "
                                                             "mnf_operation.operation o, mnf_proc_tech.proc_tech pt, "
                                                             "cmn_inventory_items.inventory_items ii where "
                                                             "o.id_proc_tech = pt.id and o.id = ")
                                            + n(r.operation) + QStringLiteral(" and ii.id = pt.id_gds"));
        const long long source = material.isEmpty() ? 0 : material.integer(QStringLiteral("id_gds"));
        const Decimal mass = material.isEmpty() ? Decimal(0) : material.decimal(QStringLiteral("massa"));
        dm.Control.close();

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
            QStringLiteral("insert into accounts_dep.SMENA(w_id, i_id, o_id, cena, kol_vo, brak, data, smena, color, "
                           "time, vvod,ok, prize, id_doc, id_doc_item, f_gds_qty_use, id_gds_use, id_cons_use) values(")
            + n(r.worker) + QStringLiteral(", ") + n(r.item) + QStringLiteral(", ") + n(r.operation)
            + QStringLiteral(", ") + r.price.toFixed(4) + u',' + n(r.quantity) + QStringLiteral(", ") + n(r.rejects)
            + QStringLiteral(", to_date('") + dmy(r.date) + QStringLiteral("', 'DD.MM.YYYY HH24:MI:SS'), ")
            + n(r.shift) + QStringLiteral(", 0, ") + n(r.hours) + QStringLiteral(", now(), 'no', 0, ") + n(r.order)
            + QStringLiteral(", ") + n(r.orderRow) + QStringLiteral(", ") + sql::literal(QVariant::fromValue(taken))
            + QStringLiteral(", ") + n(source) + QStringLiteral(", ") + n(stockRow) + QStringLiteral(") returning id"));
        inserted.next();
        const long long id = inserted.value(0).toLongLong();

        upkeepTimeSheet(dm, r.worker, r.shift, r.date);

        dm.cmd_all.setText(QStringLiteral("UPDATE mnf_app.app_spec SET done=done+") + n(r.quantity)
                           + QStringLiteral(" WHERE id=") + n(r.orderRow));
        dm.cmd_all.execute();
        dm.cmd_all.setText(QStringLiteral("UPDATE mnf_proc_tech.tp_operation SET done=done+") + n(r.quantity)
                           + QStringLiteral(" WHERE app_spec_id=") + n(r.orderRow) + QStringLiteral(" and tp_id=")
                           + n(r.process) + QStringLiteral(" and operation_id=") + n(r.operation));
        dm.cmd_all.execute();

        // The row's current operation is complete: the next one starts, or the row is done.
        Dataset& left = control(dm, QStringLiteral("SELECT sum(as1.cnt-as1.done) as cnt_done FROM mnf_app.app_spec as1  "
                                                   "where id = ")
                                        + n(r.orderRow));
        const bool operationDone = left.decimal(QStringLiteral("cnt_done")) <= Decimal(0);
        dm.Control.close();
        if (operationDone) {
            Dataset& unfinished = control(dm, QStringLiteral("select to2.id from mnf_proc_tech.tp_operation to2 where "
                                                             "to2.app_spec_id =")
                                                  + n(r.orderRow) + QStringLiteral(" and to2.cnt> to2.done"));
            const bool rowFinished = unfinished.isEmpty();
            dm.Control.close();
            dm.cmd_all.setText((rowFinished ? QStringLiteral("UPDATE mnf_app.app_spec SET state=3 WHERE id=")
                                            : QStringLiteral("UPDATE mnf_app.app_spec SET done=0 WHERE id="))
                               + n(r.orderRow));
            dm.cmd_all.execute();
        }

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
