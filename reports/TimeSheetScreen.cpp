/*
 * Shows a shift's monthly time sheet: one row per worker, with a column for each day 1–31 and the
 * month's days and hours. showMonth() moves the month and shift boxes to its arguments, reads the
 * rows again, then markDays() adjusts the day columns to the month's length and weekends. Printing
 * reads the sheet again from the boxes and passes the rows to the standard form with a number
 * built from year, month and shift.
 */
#include "TimeSheetScreen.h"

#include "DataModule.h"
#include "Dataset.h"
#include "DbGrid.h"
#include "Export.h"
#include "Interaction.h"
#include "Reports.h"
#include "ScreenSetup.h"

#include <QComboBox>
#include <QDateEdit>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QTextDocument>

namespace {

// The name is column 0, so day d sits in column d; markDays() relies on this when it indexes
// columns.
std::vector<GridColumn> sheetColumns()
{
    std::vector<GridColumn> columns = {{u"fio"_qs, u"Работник"_qs}};
    for (int d = 1; d <= 31; ++d)
        columns.push_back({u"d%1"_qs.arg(d), QString::number(d), Qt::AlignCenter});
    columns.push_back({u"days"_qs, u"Дней"_qs});
    columns.push_back({u"hours"_qs, u"Часов"_qs});
    return columns;
}

}   // namespace

TimeSheetScreen::TimeSheetScreen(DataModule& dm, Interaction& interaction)
    : GridScreen(std::make_unique<Dataset>(dm.connection, u"time_sheet"_qs, report_sql::timeSheet()), interaction,
                 u"TimeSheet"_qs, u"Табель по времени"_qs, sheetColumns()),
      m_connection(dm.connection)
{
    auto* top = new QWidget(this);
    auto* line = new QHBoxLayout(top);
    line->setContentsMargins(0, 0, 0, 0);
    m_month = dateField(top, u"month"_qs);
    m_month->setDisplayFormat(u"MM.yyyy"_qs);
    m_shift = new QComboBox(top);
    m_shift->setObjectName(u"shift"_qs);
    // The item index plus one is the shift number passed to the query, so the fourth item is shift
    // 4, which the export title calls overtime.
    m_shift->addItems({u"Смена №1"_qs, u"Смена №2"_qs, u"Смена №3"_qs, u"Переработка"_qs});
    auto* showSheet = namedButton(top, u"showSheet"_qs, u"Показать"_qs);
    showSheet->setDefault(true);
    line->addWidget(new QLabel(u"Месяц:"_qs, top));
    line->addWidget(m_month);
    line->addWidget(m_shift);
    line->addWidget(showSheet);
    line->addStretch();
    addAbove(top);
    connect(showSheet, &QPushButton::clicked, this, [this] {
        this->interaction().perform(
            this, [this] { showMonth(m_month->date().month(), m_month->date().year(), m_shift->currentIndex() + 1); });
    });
    addBarButton(u"print"_qs, u"Печать"_qs, [this] { print(); });
    addBarStretch();
    showTotals({u"hours"_qs, u"days"_qs});
    offerRowHistory(u"accounts_dep.h_tabel"_qs);
    finishLayout(QSize(1000, 560));
}

void TimeSheetScreen::open()
{
    const QDate today = QDate::currentDate();
    showMonth(today.month(), today.year(), 1);
    interaction().showModal(*this);
    dataset().close();
}

void TimeSheetScreen::showMonth(int month, int year, int shift)
{
    // The boxes are set from the arguments, so a later print or Показать uses the same month and
    // shift.
    m_month->setDate(QDate(year, month, 1));
    m_shift->setCurrentIndex(shift - 1);
    dataset().close();
    dataset().setParam(u"month"_qs, month);
    dataset().setParam(u"year"_qs, year);
    dataset().setParam(u"shift"_qs, shift);
    dataset().open();
    markDays();
    setExportTitle(*grid(), u"Табель %1.%2, %3"_qs.arg(month, 2, 10, QLatin1Char('0'))
                                .arg(year)
                                .arg(shift == 4 ? u"переработка"_qs : u"смена %1"_qs.arg(shift)));
}

// Days past the month's end are hidden; a weekend's title says "В".
void TimeSheetScreen::markDays()
{
    const QDate first = m_month->date();
    const int length = first.daysInMonth();
    auto* model = grid()->datasetModel();
    for (int d = 1; d <= 31; ++d) {
        // A 30-day month hides column 31; a 28-day February hides 29 to 31.
        grid()->setColumnHidden(d, d > length);
        if (d <= length)
            model->setTitle(d, first.addDays(d - 1).dayOfWeek() >= 6 ? u"%1\nВ"_qs.arg(d) : QString::number(d));
    }
}

// The sheet printed is read anew for the month and shift in the boxes, so that
// the heading is always that of the rows.
void TimeSheetScreen::print()
{
    showMonth(m_month->date().month(), m_month->date().year(), m_shift->currentIndex() + 1);
    const int month = m_month->date().month(), year = m_month->date().year(), shift = m_shift->currentIndex() + 1;
    // Month 3 and shift 2 give the number "<year>-03/2".
    const QString number = u"%1-%2/%3"_qs.arg(year).arg(month, 2, 10, QLatin1Char('0')).arg(shift);
    QTextDocument document;
    // The department is left empty, so the form takes it from the workers named in the rows.
    timeSheetDocument(document, dataset(), {organizationName(m_connection), {}, number}, month, year, shift);
    interaction().print(this, document, u"Табель учета рабочего времени"_qs, true);
}
