#include "Recording.h"

#include "DataModule.h"
#include "Errors.h"
#include "RowVersion.h"
#include "RowWrites.h"

#include "Rows.h"

void upkeepTimeSheet(DataModule& dm, long long worker, int shift, const QDate& date)
{
    dm.connection.call(u"select accounts_dep.h_tabel_refresh(:worker, :shift, :day)"_qs,
                       {{u"worker"_qs, worker}, {u"shift"_qs, shift}, {u"day"_qs, date}});
}

long long recordWork(DataModule& dm, const NewWorkRecord& r)
{
    // One call: the server checks the row and its operation under locks, takes
    // the material, writes the record, the time sheet and the progress, all in
    // one statement's transaction (or the caller's).
    Rows written = dm.connection.call(
        u"select id, refusal from accounts_dep.record_work(:worker, :item, :operation, :price, :quantity, "
        ":rejects, :day, :shift, :hours, :order, :row, :process)"_qs,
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
         {u"process"_qs, r.process}});
    if (!written.next())
        throw DbError(u"Запись не сохранена"_qs);
    const QString refusal = written.value(1).toString();
    if (refusal == u"quantity")
        throw InputError(QString::fromUtf8(QuantityAboveLimit));
    if (refusal == u"material")
        throw InputError(QString::fromUtf8(NotEnoughMaterial));
    return written.value(0).toLongLong();
}

void changeWorkRecord(DataModule& dm, const ChangedWorkRecord& r)
{
    // A record saved by another workstation since it was read, or accepted
    // into finished goods meanwhile, stays as it is; the time sheet of both
    // workers follows a change.
    bool changed = false;
    try {
        changed = firstValue(dm.connection.call(
                                 u"select accounts_dep.change_work_record(:id, :worker, :hours, :rejects, :version)"_qs,
                                 {{u"id"_qs, r.id},
                                  {u"worker"_qs, r.worker},
                                  {u"hours"_qs, r.hours},
                                  {u"rejects"_qs, r.rejects},
                                  {u"version"_qs, r.version.isEmpty() ? QVariant() : QVariant(r.version)}}))
                      .toBool();
    } catch (const DbError& e) {
        if (e.code() == QLatin1String(ChangedElsewhereState))
            throw DbError(QString::fromUtf8(ChangedElsewhere), {}, e.code(), DbError::Kind::Refused);
        throw;
    }
    if (!changed)
        throw InputError(QString::fromUtf8(RecordAccepted));
}
