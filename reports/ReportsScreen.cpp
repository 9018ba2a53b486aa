/*
 * Shows one of three summary reports for a chosen period in one shared grid, with a totals label
 * and printing. The grid's own dataset holds earnings by worker, and two member datasets hold
 * output by product and order progress. m_models holds their three models in the order of Names
 * and the Report enum, so the combo box index picks all three together. build() switches the grid
 * to the chosen model, sets the period and starts reading, then records in m_formed what the rows
 * are of. The read signals, activateRow() and print() all rely on m_formed.
 */
#include "ReportsScreen.h"

#include "DataModule.h"
#include "Dataset.h"
#include "DbGrid.h"
#include "Export.h"
#include "Interaction.h"
#include "Reports.h"
#include "ScreenSetup.h"
#include "WorkerRecords.h"

#include <QComboBox>
#include <QDateEdit>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QTextDocument>

namespace {

std::vector<GridColumn> workerColumns()
{
    return {{u"fio"_qs, u"Работник"_qs}, {u"records"_qs, u"Записей"_qs}, {u"kol_vo"_qs, u"Кол-во"_qs},
            {u"brak"_qs, u"Брак"_qs},    {u"hours"_qs, u"Часы"_qs},      {u"summa"_qs, u"Итого (р.)"_qs}};
}

std::vector<GridColumn> productColumns()
{
    return {{u"marka"_qs, u"Продукция"_qs}, {u"vid_oper"_qs, u"Операция"_qs}, {u"kol_vo"_qs, u"Кол-во"_qs},
            {u"brak"_qs, u"Брак"_qs},       {u"good"_qs, u"Годных"_qs},       {u"summa"_qs, u"Итого (р.)"_qs}};
}

std::vector<GridColumn> orderColumns()
{
    return {{u"id_app_doc"_qs, u"Заявка"_qs}, {u"marka"_qs, u"Изделие"_qs},     {u"cnt"_qs, u"Заказано"_qs},
            {u"made"_qs, u"Сделано"_qs},      {u"s_state"_qs, u"Состояние"_qs}, {u"job"_qs, u"Работа (р.)"_qs},
            {u"gds"_qs, u"Материалы (р.)"_qs}};
}

// The order here is the combo box order, the Report enum order and the index into m_models; all
// three must stay in step.
const QStringList Names = {u"Заработок по работникам"_qs, u"Выработка по продукции"_qs, u"Выполнение заявок"_qs};

}   // namespace

ReportsScreen::ReportsScreen(DataModule& dm, Interaction& interaction, WorkerRecords& records)
    : GridScreen(std::make_unique<Dataset>(dm.connection, u"by_worker"_qs, report_sql::byWorker()), interaction,
                 u"Reports"_qs, u"Сводные отчеты"_qs, workerColumns()),
      m_records(records), m_byProduct(dm.connection, u"by_product"_qs, report_sql::byProduct()),
      m_byOrder(dm.connection, u"by_order"_qs, report_sql::byOrder())
{
    // Index 0 is the model the base class built over the by_worker dataset, so the first report
    // reuses the grid's own dataset.
    m_models[0] = grid()->datasetModel();
    m_models[1] = new DatasetModel(m_byProduct, productColumns());
    m_models[2] = new DatasetModel(m_byOrder, orderColumns());
    // The sums under each report, on screen, on paper and in its spreadsheet.
    m_models[0]->setTotalFields({u"records"_qs, u"kol_vo"_qs, u"brak"_qs, u"hours"_qs, u"summa"_qs});
    m_models[1]->setTotalFields({u"kol_vo"_qs, u"brak"_qs, u"good"_qs, u"summa"_qs});
    m_models[2]->setTotalFields({u"job"_qs, u"gds"_qs});
    // A long report comes in while it is shown: its totals once it is whole.
    for (Dataset* rows : {&m_byProduct, &m_byOrder})
        connect(rows, &Dataset::readFailed, this,
                [this](const QString& message) { this->interaction().error(this, message); });
    // A read that finishes only writes totals if a report is formed and that dataset is still the
    // one shown, so a late finish of a report the person has left does not overwrite the label. A
    // failed read clears m_formed, which also stops activateRow() and print() from using half-read
    // rows.
    for (DatasetModel* model : m_models) {
        connect(&model->dataset(), &Dataset::readFinished, this, [this, model] {
            if (m_formed && &model->dataset() == &current())
                m_totals->setText(totals());
        });
        connect(&model->dataset(), &Dataset::readFailed, this, [this] {
            m_formed.reset();
            m_totals->clear();
        });
    }

    const PeriodLine period = periodLine(this);
    QWidget* top = period.widget;
    QHBoxLayout* line = period.layout;
    m_from = period.from;
    m_to = period.to;
    m_report = new QComboBox(top);
    m_report->setObjectName(u"report"_qs);
    m_report->addItems(Names);
    auto* build = namedButton(top, u"build"_qs, u"Сформировать"_qs);
    build->setDefault(true);
    line->addWidget(m_report, 1);
    line->addWidget(build);
    addAbove(top);
    connect(build, &QPushButton::clicked, this,
            [this] { this->interaction().perform(this, [this] { this->build(); }); });
    // Another report in the box is formed at once: the grid never shows one
    // report under another's name.
    connect(m_report, &QComboBox::activated, this,
            [this] { this->interaction().perform(this, [this] { this->build(); }); });

    m_totals = new QLabel(this);
    m_totals->setObjectName(u"totals"_qs);
    addBarWidget(m_totals, 1);
    addBarButton(u"print"_qs, u"Печать"_qs, [this] { print(); });
    finishLayout(QSize(900, 560));
}

ReportsScreen::Report ReportsScreen::report() const
{
    // currentIndex() is -1 when the box has no current item; it is clamped to 0, the by-worker
    // report.
    return Report(std::max(0, m_report->currentIndex()));
}

Dataset& ReportsScreen::current() const
{
    return m_models[int(report())]->dataset();
}

void ReportsScreen::prepare(const QDate& day)
{
    // For the 17th of a month, the period runs from the 1st to the 17th of that month.
    m_from->setDate(QDate(day.year(), day.month(), 1));
    m_to->setDate(day);
    m_report->setCurrentIndex(0);
    build();
}

void ReportsScreen::open(const QDate& day)
{
    prepare(day);
    interaction().showModal(*this);
    // Closing all three datasets when the window closes means no rows are kept between openings;
    // the next open builds again.
    for (DatasetModel* model : m_models)
        model->dataset().close();
}

// Forms the report the boxes name.  The grid shows that report from the
// start, its totals only once its rows are read: a refusal leaves no figure
// of another report or period on screen.
void ReportsScreen::build()
{
    // The label and m_formed are cleared before anything else, so a failure below leaves no totals
    // from the previous report or period.
    m_totals->clear();
    m_formed.reset();
    grid()->setDatasetModel(m_models[int(report())]);
    Dataset& rows = current();
    // The dataset is closed before its parameters change so that it is read again for the new
    // period.
    rows.close();
    rows.setParam(u"date_from"_qs, m_from->date());
    rows.setParam(u"date_to"_qs, m_to->date());
    rows.openGradually();
    // m_formed is recorded only after the open call returns, with the dates as they were at that
    // moment.
    m_formed = Formed{report(), m_from->date(), m_to->date()};
    // If rows are still arriving, a placeholder is shown, and the readFinished handler puts in the
    // sums later; a read that is already whole gets its sums now.
    m_totals->setText(rows.isReading() ? u"Итого: отчет ещё читается…"_qs : totals());
    setExportTitle(*grid(), u"%1 с %2 по %3"_qs.arg(Names[int(report())], m_from->date().toString(u"dd.MM.yyyy"_qs),
                                                    m_to->date().toString(u"dd.MM.yyyy"_qs)));
}

QString ReportsScreen::totals() const
{
    const DatasetModel& model = *m_models[int(report())];
    // Each total is formatted by gridText exactly as the grid would show that field.
    const auto sum = [&](const QString& field) { return gridText(field, QVariant::fromValue(model.total(field))); };
    switch (report()) {
    case Report::ByWorker:
        return u"Итого: %1 шт., брак %2, %3 ч., %4 р."_qs.arg(sum(u"kol_vo"_qs), sum(u"brak"_qs), sum(u"hours"_qs),
                                                              sum(u"summa"_qs));
    case Report::ByProduct:
        return u"Итого: %1 шт., брак %2, годных %3, %4 р."_qs.arg(sum(u"kol_vo"_qs), sum(u"brak"_qs), sum(u"good"_qs),
                                                                  sum(u"summa"_qs));
    case Report::ByOrder:
        return u"Итого: работа %1 р., материалы %2 р."_qs.arg(sum(u"job"_qs), sum(u"gds"_qs));
    }
    return {};
}

void ReportsScreen::activateRow()
{
    Dataset& rows = current();
    // The period comes from m_formed, not the date boxes, which may have been edited since the
    // report was formed. Only the by-worker rows carry a worker id and name.
    if (!m_formed || m_formed->report != Report::ByWorker || rows.isEmpty())
        return;
    m_records.open(rows.integer(u"id"_qs), rows.text(u"fio"_qs), m_formed->from, m_formed->to);
}

// What is printed is formed anew from the boxes, so that the heading, the
// period and the rows are always of one report.
void ReportsScreen::print()
{
    build();
    // readRest() pulls in every remaining row so the printed table and totals are complete. If
    // reading fails, the dataset is left closed and nothing is printed.
    current().readRest();
    if (!current().isOpen())
        return;   // its reading broke off, and the person was told
    QTextDocument document;
    const QString period =
        u"с %1 по %2"_qs.arg(m_from->date().toString(u"dd.MM.yyyy"_qs), m_to->date().toString(u"dd.MM.yyyy"_qs));
    tableDocument(document, Names[int(report())], period, *m_models[int(report())], totals());
    interaction().print(this, document, Names[int(report())], report() != Report::ByWorker);
}
