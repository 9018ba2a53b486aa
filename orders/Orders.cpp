/*
 * Writes and reads customer orders and their rows through the data module's connection. A new row
 * is checked here first, refused with InputError, and then written with saveRow. Deletions, taking
 * into work and clearing works go to database routines or row deletes. takeCurrentRowIntoWork
 * joins takeIntoWork with takenIntoWork: it takes the list's current row into work, rereads the
 * list on that row and reports what was reserved, or offers a move on the split-need refusal.
 * orderRowsWhere gives the query that both order-row grids read.
 */
#include "Orders.h"

#include "Bounds.h"
#include "DataModule.h"
#include "Dataset.h"
#include "Errors.h"
#include "Headers.h"
#include "Interaction.h"
#include "RowActions.h"
#include "RowWrites.h"

#include "Rows.h"
#include <QDate>

namespace {

QVariant value(const Decimal& d)
{
    return QVariant::fromValue(d);
}

// It throws instead of returning, so a caller stops at the first failed check before anything is
// written.
void refuse(const char* message)
{
    throw InputError(QString::fromUtf8(message));
}

}   // namespace

// A guard query that counts the order's rows in any state but 0, the refusal shown when that count
// blocks the delete, and the routine that deletes the order.
const GuardedHeader CustomerOrder{
    u"select count(as2.id) as cnt from mnf_app.app_spec as2  where as2.id_app_doc  = :id and as2.state !=0 "_qs,
    QString::fromUtf8(OrderHasRowsInWork), u"select mnf_app.delete_order(:id)"_qs};

void deleteOrder(DataModule& dm, long long order)
{
    deleteHeader(dm.connection, CustomerOrder, order);
}

void addOrderRow(DataModule& dm, const NewOrderRow& r)
{
    // 3 passes; 2.5, 0 and -1 are refused.
    if (!r.quantity.isWhole() || r.quantity <= Decimal(0))
        refuse(WholePiecesOnly);
    if (r.quantity > bounds::Pieces)
        refuse(TooManyPieces);
    // Both the price and the cost price must lie within 0 and bounds::UnitPrice.
    if (!bounds::within(r.price, 0, bounds::UnitPrice) || !bounds::within(r.costPrice, 0, bounds::UnitPrice))
        refuse(PriceOutOfBounds);
    // The database adds rows to one order one at a time, and an item once.
    saveRow(dm.connection, u"mnf_app.app_spec"_qs, 0,
            {{u"id_ii"_qs, r.item},
             {u"cnt"_qs, value(r.quantity)},
             {u"id_app_doc"_qs, r.order},
             {u"id_ral"_qs, r.paint},
             {u"id_gds"_qs, r.material},
             {u"price"_qs, value(r.price)},
             {u"cost_price"_qs, value(r.costPrice)},
             {u"id_proc_tech"_qs, r.process == 0 ? QVariant() : QVariant(r.process)}});
}

void deleteOrderRow(DataModule& dm, long long row)
{
    deleteRow(dm.connection, u"mnf_app.app_spec"_qs, row);
}

void takeIntoWork(DataModule& dm, long long row)
{
    // One call to the routine; its checks and reservations happen inside the database.
    dm.connection.call(u"select mnf_app.take_into_work(:row)"_qs, {{u"row"_qs, row}});
}

QString takenIntoWork(DataModule& dm, long long row)
{
    QStringList reserved;
    // One line for each issue line of the row, in the order they were written (l.id). The
    // warehouse named is the reserve's stock warehouse or, when there is none, the line's issuing
    // warehouse.
    for (Rows lines = dm.connection.read(
             u"select ii.marka, l.cnt_gds::text, coalesce(m.s_identification, ''), d.s_caption "
             "from stk_stocks.spec_out l join cmn_inventory_items.inventory_items ii on ii.id = l.id_gds "
             "left join cmn_msm.msm m on m.id = ii.id_msm left join stk_stocks.stock s on s.id = l.id_reserve "
             "left join cmn_department.department d on d.id = coalesce(s.id_stock, l.id_stock_out) "
             "where l.id_app_spec = :row order by l.id"_qs,
             {{u"row"_qs, row}});
         lines.next();)
        reserved << u"%1 %2 «%3» на «%4»"_qs.arg(lines.decimal(1).toString(u','), lines.value(2).toString().trimmed(),
                                                 lines.value(0).toString().trimmed(),
                                                 lines.value(3).toString().trimmed());
    // With no issue lines only the row number is reported.
    return reserved.isEmpty()
               ? u"Позиция № %1 принята в работу."_qs.arg(row)
               : u"Позиция № %1 принята в работу: зарезервировано %2."_qs.arg(row).arg(reserved.join(u"; "_qs));
}

void takeCurrentRowIntoWork(DataModule& dm, Dataset& rows, Interaction& interaction, QWidget* parent,
                            const MoveOffer& offerMove)
{
    // An empty list has no current row, so nothing is taken.
    if (rows.isEmpty())
        return;
    // The id is read first, so the report and any move offer name this row after the list is
    // reread.
    const long long row = rows.integer(u"id"_qs);
    try {
        // The call and the reread run together inside keepingRow, so the list comes back on the
        // same row.
        keepingRow(rows, [&] {
            takeIntoWork(dm, row);
            rows.reopen();
        });
        // This is reached only when the take succeeded; any DbError skips the report.
        interaction.inform(parent, takenIntoWork(dm, row), u"Принято в работу"_qs);
    } catch (const DbError& e) {
        // Any other refusal, or the split refusal when no move can be offered, goes to the caller
        // unchanged.
        if (e.code() != QLatin1String(SplitNeedState) || !offerMove)
            throw;
        if (interaction.question(parent, e.message() + u"\n\nПодготовить перемещение?"_qs, u"Перемещение"_qs))
            offerMove(row);
        // The list is reread even when the person says no, so it shows the row as the database now
        // holds it.
        keepingRow(rows, [&] { rows.reopen(); });
    }
}

bool clearWorks(DataModule& dm, long long row)
{
    // The routine's first value says whether anything was cleared.
    return firstValue(dm.connection.call(u"select mnf_app.clear_works(:row)"_qs, {{u"row"_qs, row}})).toBool();
}

void startOrderToStock(DataModule& dm, long long person, long long account)
{
    // Customer 1 is the firm itself; both dates are today.
    saveRow(dm.connection, u"mnf_app.app_doc"_qs, 0,
            {{u"id_jur_person"_qs, 1},
             {u"id_person"_qs, person},
             {u"d_mnf"_qs, QDate::currentDate()},
             {u"d_out"_qs, QDate::currentDate()},
             {u"m_id"_qs, account}});
}

QString orderRowsWhere(const QString& condition)
{
    // Each stock sum is looked up by its item, which the server keeps for the
    // next row of the same one (few materials and paints serve many rows), so
    // that the first rows come at once when the list is read while shown.
    return uR"(
        select as1.id, as1.cnt - as1.done as cnt_done, as1.cnt, as1.done, as1.id_ii, ii.marka ii_s_caption,
               m.s_identification as msm_s_caption, as1.id_app_doc, ii.ral_cons, as1.job_price, as1.gds_price,
               ii.ral_cons * as1.cnt as ral_need, ii2.marka as ral_s_caption, ii.massa * as1.cnt as gds_need,
               ii1.marka as gds_s_caption, ii1.id as id_gds, ad.id_app_doc as ad_id_app_doc, g.stk_gds, r.stk_ral,
               g.free_gds, r.free_ral, case when as1.accept then 'Да' else 'Нет' end as yesno, as1.accept,
               ii.massa * as1.cnt as massa_gds, as1.id_ral,
               case when as1.accept_stock = 2 then 'Да' else 'Нет' end as yesno_stk, as1.accept_stock
        from mnf_app.app_spec as1
             join mnf_app.app_spec_process sp on sp.id_app_spec = as1.id
             join cmn_inventory_items.inventory_items ii on ii.id = as1.id_ii
             join cmn_msm.msm m on m.id = ii.id_msm
             join cmn_inventory_items.inventory_items ii2 on ii2.id = as1.id_ral
             join cmn_inventory_items.inventory_items ii1 on ii1.id = sp.id_gds
             join mnf_app.app_doc ad on ad.id = as1.id_app_doc
             cross join lateral (select sum(s.count) as stk_gds, max(s.count - s.reserve) as free_gds
                                 from stk_stocks.stock s where s.id_ii = ii1.id) g
             cross join lateral (select sum(s.count) as stk_ral, max(s.count - s.reserve) as free_ral
                                 from stk_stocks.stock s where s.id_ii = as1.id_ral) r
        %1
        order by as1.id_app_doc desc, as1.id desc)"_qs.arg(condition);
}
