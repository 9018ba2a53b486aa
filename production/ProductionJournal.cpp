/*
 * Dialog that shows one date's work records shift by shift. ShiftRecords holds one dataset per
 * shift and opens all four together for a date; a model is built once for each, and the grid
 * switches models when a shift is chosen. Each showing runs activate, which sets the date, the
 * day-off box and the export title and opens the day. Adding and changing go through
 * WorkRecordEditor modally and reopen the current shift, and a ChangeFollower rereads the current
 * shift, or changed rows by id, when other workstations write.
 */
#include "ProductionJournal.h"

#include "ChangeFollower.h"
#include "DataModule.h"
#include "Dataset.h"
#include "DbGrid.h"
#include "Export.h"
#include "Interaction.h"
#include "RowActions.h"
#include "RowHistoryScreen.h"
#include "ScreenSetup.h"
#include "SearchField.h"
#include "ShiftRecords.h"
#include "TotalsLine.h"
#include "WorkRecordEditor.h"

#include <QApplication>
#include <QButtonGroup>
#include <QCheckBox>
#include <QDateEdit>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QScopeGuard>
#include <QVBoxLayout>

namespace {

bool weekend(const QDate& date)
{
    // Qt numbers the days Monday 1 to Sunday 7, so 6 and 7 are the weekend; an invalid date gives
    // 0 and is not.
    return date.dayOfWeek() >= Qt::Saturday;
}

// The chosen shift's selector is green with a bold caption; the others plain.
void markChosen(QPushButton* selector, bool chosen)
{
    QFont font = selector->font();
    font.setBold(chosen);
    selector->setFont(font);
    selector->setStyleSheet(chosen ? u"background-color: rgb(0, 128, 0); color: white;"_qs : QString());
}

}   // namespace

ProductionJournal::ProductionJournal(DataModule& dm, Interaction& interaction, WorkRecordEditor& editor,
                                     QWidget* parent)
    : QDialog(parent), m_dm(dm), m_records(dm.connection), m_interaction(interaction), m_editor(editor)
{
    // The editor is given the same shift datasets this journal shows.
    editor.setShiftRecords(&m_records);
    setupScreen(*this, QStringLiteral("TForm45"), QStringLiteral("Производство"));

    auto* top = new QHBoxLayout;
    auto* shifts = new QButtonGroup(this);
    const QString captions[4] = {QStringLiteral("Смена №1"), QStringLiteral("Смена №2"), QStringLiteral("Смена №3"),
                                 QStringLiteral("Переработка")};
    for (int i = 0; i < 4; ++i) {
        m_shift[i] = namedButton(this, QStringLiteral("shift%1").arg(i + 1), captions[i]);
        m_shift[i]->setCheckable(true);
        // Group ids 1 to 4 match the shift numbers; checkable buttons in a group are exclusive by
        // default.
        shifts->addButton(m_shift[i], i + 1);
        top->addWidget(m_shift[i]);
    }
    // Matches the initial currentShift of 1.
    m_shift[0]->setChecked(true);
    markChosen(m_shift[0], true);
    m_date = new QDateEdit(QDate::currentDate(), this);
    m_date->setObjectName(QStringLiteral("date"));
    m_date->setCalendarPopup(true);
    m_date->setDisplayFormat(QStringLiteral("dd.MM.yyyy"));
    m_date->setKeyboardTracking(false);   // a typed date is read once it is whole
    top->addWidget(m_date);
    m_dayOff = new QCheckBox(QStringLiteral("Выходной"), this);
    m_dayOff->setObjectName(QStringLiteral("dayOff"));
    top->addWidget(m_dayOff);
    top->addStretch();

    m_grid = new DbGrid(this);
    m_grid->setObjectName(QStringLiteral("grid"));
    const auto center = Qt::AlignCenter;
    const auto right = Qt::AlignRight | Qt::AlignVCenter;
    const auto left = Qt::AlignLeft | Qt::AlignVCenter;
    const std::vector<GridColumn> columns{
        {u"fio"_qs, u"Фамилия И.О."_qs, left},
        {u"marka"_qs, u"Марка изделия"_qs, left},
        {u"vid_oper"_qs, u"Операция"_qs, left},
        {u"nmn"_qs, u"Вид"_qs, left},
        {u"s_caption_color"_qs, u"Цвет"_qs, center},
        {u"time"_qs, u"Часы"_qs, right},
        {u"kol_vo"_qs, u"Кол-во"_qs, right},
        {u"brak"_qs, u"Брак"_qs, right},
        {u"summa"_qs, u"Итого (р.)"_qs, right},
        {u"prize"_qs, u"Премия (%)"_qs, right},
        // Taken into finished goods.
        {u"ok"_qs, u"Принято"_qs, center, {{u"ok"_qs, u"Да"_qs}, {u"no"_qs, u"Нет"_qs}}},
        {u"vvod"_qs, u"Заведен"_qs, center},
        {u"id_doc"_qs, u"№ ЗВП"_qs, right}};
    // One model per shift, built once; each totals hours, pieces, rejects and earnings.
    for (int shift = 1; shift <= 4; ++shift) {
        m_models[shift - 1] = new DatasetModel(m_records.shift(shift), columns, this);
        m_models[shift - 1]->setTotalFields({u"time"_qs, u"kol_vo"_qs, u"brak"_qs, u"summa"_qs});
    }
    m_grid->setDatasetModel(m_models[0]);
    // Column 9 is "prize", the bonus percentage.
    m_grid->setColumnHidden(9, true);

    auto* bottom = new QHBoxLayout;
    m_add = namedButton(this, u"add"_qs, u"Добавить"_qs);
    m_edit = namedButton(this, u"edit"_qs, u"Изменить"_qs);
    m_orders = namedButton(this, u"orders"_qs, u"Заявки"_qs);
    m_refresh = namedButton(this, u"refresh"_qs, u"Обновить"_qs);
    m_remove = namedButton(this, u"remove"_qs, u"Удалить"_qs);
    m_accept = namedButton(this, u"accept"_qs, u"Принять"_qs);
    m_acceptAll = namedButton(this, u"acceptAll"_qs, u"Принять ВСЕ"_qs);
    auto* print = namedButton(this, u"printOrder"_qs, u"Наряд"_qs);
    auto* exit = namedButton(this, u"exit"_qs, u"Выход"_qs);
    // Hidden, yet setRecordCommandsEnabled still switches m_remove and m_accept.
    for (QPushButton* hidden : {m_remove, m_accept, m_acceptAll})
        hidden->setVisible(false);
    for (QPushButton* b : {m_add, m_edit, m_orders, m_refresh, m_remove, m_accept, m_acceptAll, print})
        bottom->addWidget(b);
    connect(print, &QPushButton::clicked, this, [this] {
        // Set from outside; while it is unset the button does nothing.
        if (printOrder)
            m_interaction.perform(this, printOrder);
    });
    // The records of one worker, by any part of the name.
    m_search = new SearchField(m_records.shift(1), u"fio"_qs, this);
    m_search->setMatchAnywhere(true);
    bottom->addWidget(m_search, 1);
    bottom->addWidget(exit);
    connect(exit, &QPushButton::clicked, this, &QDialog::reject);
    for (int i = 0; i < 4; ++i)
        connect(m_shift[i], &QPushButton::clicked, this, [this, i] { chooseShift(i + 1); });
    connect(m_date, &QDateEdit::dateChanged, this, m_interaction.command(this, &ProductionJournal::changeDate));
    connect(m_refresh, &QPushButton::clicked, this, m_interaction.command(this, &ProductionJournal::refresh));
    connect(m_add, &QPushButton::clicked, this, m_interaction.command(this, &ProductionJournal::addRecord));
    connect(m_edit, &QPushButton::clicked, this, m_interaction.command(this, &ProductionJournal::changeRecord));
    connect(m_orders, &QPushButton::clicked, this, [this] {
        if (openOrders)
            m_interaction.perform(this, [this] {
                openOrders();
                refresh();   // works may have been cleared there
            });
    });

    offerExport(*m_grid, m_interaction, this, u"Производственный журнал"_qs);
    offerHistory(*m_grid, m_interaction, this, u"accounts_dep.smena"_qs);

    // The shift follows other workstations' records, on the same record.
    auto* updated = new QLabel(this);
    updated->setObjectName(u"updated"_qs);
    // The follower watches the current shift's statement; a change rereads it through refresh,
    // which reopens all four shifts of the day.
    auto* follower = new ChangeFollower(
        *this, m_dm.connection, [this] { return currentDataset().statement(); },
        [this] { rereadKeepingRow(currentDataset(), [this] { refresh(); }); }, *updated);
    // Records said changed are read again by their ids, into the day's shifts.
    follower->readsOnly(u"mnf_app.app_spec"_qs, ShiftRecords::OrderRowColumns);
    follower->readRowsById(u"accounts_dep.smena"_qs, [this](const std::vector<long long>& ids) {
        return rereadRowsKeepingRow(currentDataset(), [&] { return m_records.rereadRows(ids); });
    });

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(top);
    layout->addWidget(m_grid, 1);
    layout->addWidget(new TotalsLine(*m_grid, this));
    layout->addLayout(bottom);
    layout->addWidget(updated);
    resize(1000, 560);
    fixBorder(*this);
}

void ProductionJournal::setRecordCommandsEnabled(bool enabled)
{
    for (QPushButton* b : {m_add, m_edit, m_remove, m_accept})
        b->setEnabled(enabled);
}

bool ProductionJournal::recordCommandsEnabled() const
{
    // Reads only "Добавить", since setRecordCommandsEnabled switches the four buttons together.
    return m_add->isEnabled();
}

void ProductionJournal::setBrowsingEnabled(bool enabled)
{
    for (QPushButton* b : m_shift)
        b->setEnabled(enabled);
    m_date->setEnabled(enabled);
    m_dayOff->setEnabled(enabled);
    m_refresh->setEnabled(enabled);
    m_grid->setEnabled(enabled);
}

Dataset& ProductionJournal::currentDataset() const
{
    // ShiftRecords::shift maps a number outside 1 to 4 to shift 1.
    return m_records.shift(currentShift);
}

QDate ProductionJournal::date() const
{
    return m_date->date();
}

void ProductionJournal::forEachShift(const std::function<void(Dataset&)>& action)
{
    for (int shift = 1; shift <= 4; ++shift)
        action(m_records.shift(shift));
}

void ProductionJournal::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    // activate runs inside perform, after the base class has handled the show.
    m_interaction.perform(this, [this] { activate(); });
}

// The day's four shifts, read in one round trip.
void ProductionJournal::openDay()
{
    m_records.openDay(m_date->date());
}

// Each opening: today, unless a day was asked for; the shift chosen last
// time stays chosen.
void ProductionJournal::activate()
{
    {
        // Blocks dateChanged so that setting the date does not run changeDate and open the day a
        // second time.
        const QSignalBlocker quiet(m_date);
        m_date->setDate(m_dayAsked.isValid() ? m_dayAsked : QDate::currentDate());
        // The asked day is used once; the next opening shows today.
        m_dayAsked = QDate();
    }
    m_dayOff->setChecked(weekend(m_date->date()));
    openDay();
    nameExport();
}

// The spreadsheet of the records shown is named for their day and shift.
void ProductionJournal::nameExport()
{
    setExportTitle(*m_grid, u"Производственный журнал %1, %2"_qs.arg(
                                m_date->date().toString(u"dd.MM.yyyy"_qs),
                                currentShift == 4 ? u"переработка"_qs : u"смена %1"_qs.arg(currentShift)));
}

void ProductionJournal::changeDate()
{
    QApplication::setOverrideCursor(Qt::WaitCursor);
    // The scope guard restores the cursor even when openDay throws.
    const auto restore = qScopeGuard([] { QApplication::restoreOverrideCursor(); });
    openDay();
    m_dayOff->setChecked(weekend(m_date->date()));
    nameExport();
    // Enter or the calendar: on to the records; Tab has already moved on.
    if (m_date->hasFocus())
        m_grid->setFocus();
}

void ProductionJournal::showDay(const QDate& day, int shift)
{
    // showModal leads to showEvent and activate, which reads m_dayAsked, so it is set first; the
    // shift is chosen before showing so the grid and the export title match it.
    m_dayAsked = day;
    chooseShift(shift);
    m_interaction.showModal(*this);
}

void ProductionJournal::chooseShift(int shift)
{
    // shift must be 1 to 4, as m_models is indexed directly.
    m_grid->setDatasetModel(m_models[shift - 1]);
    m_search->follow(m_records.shift(shift));
    for (int i = 0; i < 4; ++i)
        markChosen(m_shift[i], i == shift - 1);
    // A click has already checked the button; this covers calls from showDay.
    m_shift[shift - 1]->setChecked(true);
    // Set before nameExport, which reads it: shift 4 gives "переработка", the others "смена N".
    currentShift = shift;
    nameExport();
}

void ProductionJournal::refresh()
{
    QApplication::setOverrideCursor(Qt::WaitCursor);
    const auto restore = qScopeGuard([] { QApplication::restoreOverrideCursor(); });
    // Reopens all four shifts of the day, not only the one shown.
    openDay();
}

void ProductionJournal::addRecord()
{
    m_editor.shift = currentShift;
    m_editor.prepareAdd(m_date->date());
    m_interaction.showModal(m_editor);
    // Only the current shift is reopened, whether or not the editor saved.
    currentDataset().reopen();
}

void ProductionJournal::changeRecord()
{
    Dataset& records = currentDataset();
    // A record whose "ok" is "ok" is accepted into finished goods and skips the editor, as does a
    // closed or empty shift.
    if (records.isOpen() && !records.isEmpty() && records.text(u"ok"_qs) != u"ok") {
        m_editor.shift = currentShift;
        m_editor.prepareEdit(records);
        m_interaction.showModal(m_editor);
    }
    // Whether or not a record was opened, the editor shows its process operation
    // again and the shift is read afresh.
    m_editor.afterEdit();
    records.reopen();
}
