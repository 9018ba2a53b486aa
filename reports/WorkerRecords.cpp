/*
 * Lists one worker's work records for a period, with totals of pieces, rejects, hours and
 * earnings. open() sets the window and export titles, passes the worker id and period to the
 * query, shows the window modally and closes the dataset when the window closes. The period comes
 * from the caller, which for the summary reports is the period the report was formed for.
 */
#include "WorkerRecords.h"

#include "DataModule.h"
#include "Dataset.h"
#include "Export.h"
#include "Interaction.h"
#include "Reports.h"

WorkerRecords::WorkerRecords(DataModule& dm, Interaction& interaction)
    : GridScreen(std::make_unique<Dataset>(dm.connection, u"worker_records"_qs, report_sql::workerRecords()),
                 interaction, u"WorkerRecords"_qs, u"Записи работника"_qs,
                 {{u"data"_qs, u"Дата"_qs, Qt::AlignCenter},
                  {u"smena"_qs, u"Смена"_qs, Qt::AlignCenter},
                  {u"marka"_qs, u"Продукция"_qs},
                  {u"vid_oper"_qs, u"Операция"_qs},
                  {u"kol_vo"_qs, u"Кол-во"_qs},
                  {u"brak"_qs, u"Брак"_qs},
                  {u"time"_qs, u"Часы"_qs},
                  {u"cena"_qs, u"Цена"_qs},
                  {u"summa"_qs, u"Итого (р.)"_qs}})
{
    addBarStretch();
    showTotals({u"kol_vo"_qs, u"brak"_qs, u"time"_qs, u"summa"_qs});
    finishLayout(QSize(860, 480));
}

void WorkerRecords::open(long long worker, const QString& name, const QDate& from, const QDate& to)
{
    setWindowTitle(u"Записи работника: "_qs + name);
    setExportTitle(*grid(), u"Записи работника %1 с %2 по %3"_qs.arg(name, from.toString(u"dd.MM.yyyy"_qs),
                                                                     to.toString(u"dd.MM.yyyy"_qs)));
    dataset().close();
    dataset().setParam(u"w_id"_qs, worker);
    dataset().setParam(u"date_from"_qs, from);
    dataset().setParam(u"date_to"_qs, to);
    dataset().open();
    interaction().showModal(*this);
    // Closing after the modal window returns means no worker's rows are held until the next open,
    // which reads again.
    dataset().close();
}
