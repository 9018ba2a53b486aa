/*
 * Shows the overview as up to five tiles in a two-column grid: shifts, orders in work, shortages,
 * warehouses and the month chart. Each Tile holds its group box, its title button and its read
 * function. setRules decides which tiles are shown and in what order. read() restarts at the first
 * shown tile and queues readNext, which reads one tile per turn of the event loop and stops while
 * the widget is hidden or a modal screen covers it. Title clicks and row activations go through
 * open(), which runs the way through Interaction and then reads again; ChangeFollower calls read()
 * when the listed tables change.
 */
#include "Overview.h"

#include "ChangeFollower.h"
#include "Connection.h"
#include "Errors.h"
#include "Interaction.h"
#include "MonthChart.h"
#include "Rows.h"
#include "Session.h"

#include <QApplication>
#include <QDateEdit>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QTableWidget>
#include <QTimer>
#include <QVBoxLayout>

namespace {

// What the overview reads: the tables a write to which may change a tile.
const QString TablesShown = u"accounts_dep.smena mnf_app.app_doc mnf_app.app_spec mnf_proc_tech.tp_operation "
                            "mnf_proc_tech.proc_tech stk_stocks.stock stk_stocks.stock_in stk_stocks.spec_in "
                            "stk_stocks.spec_out cmn_inventory_items.inventory_items cmn_contractor.jur_person"_qs;

QString quantity(const Decimal& value)
{
    return value.toString(u',');
}

QString money(const Decimal& value)
{
    return value.toFixed(2, u',');
}

// The same shift a week before: its pieces and earnings.
QString weekBefore(const Decimal& pieces, const Decimal& earnings)
{
    return u"%1 шт., %2"_qs.arg(quantity(pieces), money(earnings));
}

// Cells can be selected but never edited; figures are right-aligned.
QTableWidgetItem* cell(const QString& text, bool number = false)
{
    auto* item = new QTableWidgetItem(text);
    item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable);
    if (number)
        item->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
    return item;
}

// A row's cells: the first a name, the rest figures unless `figures` says
// how many are.
void fillRow(QTableWidget& table, int row, const QStringList& texts, int figures = -1)
{
    // Shortages pass 3 figures with 5 texts, so last is 4: columns 1–3 are right-aligned and the
    // unit in column 4 is not. The default -1 right-aligns every column after the first.
    const qsizetype last = figures < 0 ? texts.size() : 1 + figures;
    for (qsizetype column = 0; column < texts.size(); ++column)
        table.setItem(row, int(column), cell(texts[column], column > 0 && column < last));
}

// A table of a few rows is high enough for all of them.
void showWhole(QTableWidget& table, int rows)
{
    // Header height plus rows times the default row height plus both frames: five rows for shifts
    // and three for warehouses.
    table.setMinimumHeight(table.horizontalHeader()->sizeHint().height()
                           + rows * table.verticalHeader()->defaultSectionSize() + 2 * table.frameWidth());
}

// Indexed by the row of the shifts query: rows 0–3 get these names and row 4 holds the totals.
const QString ShiftNames[] = {u"1 смена"_qs, u"2 смена"_qs, u"3 смена"_qs, u"Переработка"_qs};

}   // namespace

Overview::Overview(Connection& connection, Interaction& interaction, QWidget* parent)
    : QWidget(parent), m_connection(connection), m_interaction(interaction)
{
    setObjectName(u"overview"_qs);
    m_day = new QDateEdit(QDate::currentDate(), this);
    m_day->setObjectName(u"overviewDay"_qs);
    m_day->setCalendarPopup(true);
    m_day->setDisplayFormat(u"dd.MM.yyyy"_qs);
    // Any date change, whether the person's or setDay's, marks the day as chosen and reads again.
    // read() blocks signals for its own reset to today, so that reset does neither.
    connect(m_day, &QDateEdit::dateChanged, this, [this] {
        m_dayChosen = true;
        read();
    });
    m_updated = new QLabel(this);
    m_updated->setObjectName(u"overviewUpdated"_qs);

    auto* top = new QHBoxLayout;
    auto* dayLabel = new QLabel(u"&День:"_qs, this);
    dayLabel->setBuddy(m_day);
    top->addWidget(dayLabel);
    top->addWidget(m_day);
    top->addStretch();
    top->addWidget(m_updated);

    m_shifts = addTable(u"shifts"_qs, {u"Смена"_qs, u"Записей"_qs, u"Штук"_qs, u"Брак"_qs, u"Часов"_qs, u"Заработок"_qs,
                                       u"Неделю назад"_qs});
    showWhole(*m_shifts, 5);
    m_orders = addTable(u"orders"_qs, {u"№ заявки"_qs, u"Контрагент"_qs, u"Отгрузка"_qs, u"Готово"_qs});
    // The counterparty takes what the progress leaves.
    m_orders->horizontalHeader()->setSectionResizeMode(1, QHeaderView::Stretch);
    // Without this the last, progress column would take the spare width instead of the
    // counterparty; here it is fixed at 150.
    m_orders->horizontalHeader()->setStretchLastSection(false);
    m_orders->horizontalHeader()->setSectionResizeMode(3, QHeaderView::Fixed);
    m_orders->setColumnWidth(3, 150);
    m_shortages = addTable(u"shortages"_qs, {u"ТМЦ"_qs, u"Нужно"_qs, u"На складах"_qs, u"Купить"_qs, u"Ед. изм."_qs});
    m_warehouses = addTable(u"warehouses"_qs, {QString(), u"Строк"_qs, u"Штук"_qs, u"Сумма"_qs});
    showWhole(*m_warehouses, 3);
    m_chart = new MonthChart(interaction, this);

    for (QTableWidget* table : {m_shifts, m_orders, m_shortages, m_warehouses})
        connect(table, &QTableWidget::activated, this,
                [this, table](const QModelIndex& index) { activateRow(*table, index.row()); });

    // The order of these calls fixes the m_all indices 0–4 that setRules relies on.
    addTile(
        u"Смены за день"_qs, m_shifts, [this] { readShifts(); }, [this] { m_ways.shift(day(), 1); });
    addTile(
        u"Заявки в работе"_qs, m_orders, [this] { readOrders(); }, [this] { m_ways.orders(); });
    addTile(
        u"Нехватка материалов"_qs, m_shortages, [this] { readShortages(); }, [this] { m_ways.material(0); });
    addTile(
        u"Склады за месяц"_qs, m_warehouses, [this] { readWarehouses(); }, [this] { m_ways.rawStock(); });
    addTile(
        u"Выработка за месяц"_qs, m_chart, [this] { readChart(); }, [this] { m_ways.month(day()); });

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(top);
    m_tiles = new QGridLayout;
    m_tiles->setColumnStretch(0, 5);   // the shifts' figures want the wider column
    m_tiles->setColumnStretch(1, 4);
    layout->addLayout(m_tiles, 1);
    // Lays the tiles out with default rules. This has to come after all five tiles and the grid
    // exist, because setRules indexes m_all[0..4] and fills m_tiles.
    setRules(AccountRules{});

    // Another workstation's write is read at most once in five seconds.
    m_follower = new ChangeFollower(
        *this, connection, [] { return TablesShown; }, [this] { read(); }, *m_updated, std::chrono::seconds(5));
}

QTableWidget* Overview::addTable(const QString& name, const QStringList& columns)
{
    // A table starts with no rows; each read sets the row count.
    auto* table = new QTableWidget(0, int(columns.size()), this);
    table->setObjectName(name);
    table->setHorizontalHeaderLabels(columns);
    table->verticalHeader()->hide();
    table->setEditTriggers(QAbstractItemView::NoEditTriggers);
    table->setSelectionBehavior(QAbstractItemView::SelectRows);
    table->setSelectionMode(QAbstractItemView::SingleSelection);
    table->setWordWrap(false);
    table->horizontalHeader()->setSectionResizeMode(QHeaderView::ResizeToContents);
    table->horizontalHeader()->setStretchLastSection(true);
    // Row height comes from the font plus 6; showWhole sizes the tables with it.
    table->verticalHeader()->setDefaultSectionSize(table->fontMetrics().height() + 6);
    table->setCursor(Qt::PointingHandCursor);
    return table;
}

Overview::Tile& Overview::addTile(const QString& name, QWidget* content, std::function<void()> read,
                                  std::function<void()> open)
{
    auto* box = new QGroupBox(this);
    // Names follow the content's, for example "shiftsTile" and "shiftsTitle".
    box->setObjectName(content->objectName() + u"Tile"_qs);
    auto* title = new QPushButton(name + u" ›"_qs, box);
    title->setObjectName(content->objectName() + u"Title"_qs);
    title->setFlat(true);
    title->setAutoDefault(false);
    title->setCursor(Qt::PointingHandCursor);
    QFont bold = title->font();
    bold.setBold(true);
    title->setFont(bold);
    title->setStyleSheet(u"text-align: left"_qs);
    // Through open(), so the overview reads again after the screen closes.
    connect(title, &QPushButton::clicked, this, [this, open] { this->open(open); });
    auto* layout = new QVBoxLayout(box);
    layout->setContentsMargins(6, 4, 6, 6);
    layout->addWidget(title);
    layout->addWidget(content, 1);
    // m_shown keeps pointers into m_all, so every tile is added before setRules runs; a later
    // push_back could move them.
    m_all.push_back({box, title, std::move(read)});
    return m_all.back();
}

// A login whose journal is locked sees no shift or month tiles; one kept from
// the reference books and reports (the storekeeper) sees the shortages and the
// warehouses first.
void Overview::setRules(const AccountRules& rules)
{
    // These indices follow the addTile calls in the constructor.
    Tile& shifts = m_all[0];
    Tile& orders = m_all[1];
    Tile& shortages = m_all[2];
    Tile& warehouses = m_all[3];
    Tile& month = m_all[4];
    if (rules.noReference)
        m_shown = {&shortages, &warehouses, &shifts, &orders};
    else
        m_shown = {&shifts, &orders, &shortages, &warehouses};
    // A locked journal removes the shift tile and adds no month tile; otherwise the month comes
    // last.
    if (rules.journalLocked)
        std::erase(m_shown, &shifts);
    else
        m_shown.push_back(&month);
    // The month's reports are the reference books' to open.
    month.title->setEnabled(!rules.noReference);

    // Every tile is taken out and hidden so that a repeated call lays out from scratch; tiles not
    // shown stay hidden.
    for (Tile& tile : m_all) {
        m_tiles->removeWidget(tile.box);
        tile.box->hide();
    }
    // Rows left over from an earlier, longer layout get no stretch and so take no space.
    for (int row = 0; row < m_tiles->rowCount(); ++row)
        m_tiles->setRowStretch(row, 0);
    for (size_t i = 0; i < m_shown.size(); ++i) {
        Tile* tile = m_shown[i];
        const int row = int(i / 2), column = int(i % 2);
        // With default rules the five tiles land at (0,0), (0,1), (1,0), (1,1) and (2,0), the
        // month spanning two columns. With a locked journal and noReference, the third tile
        // (orders) sits alone at (1,0) and spans both columns.
        const bool wide = tile == &month || (i + 1 == m_shown.size() && column == 0);
        m_tiles->addWidget(tile->box, row, column, 1, wide ? 2 : 1);
        m_tiles->setRowStretch(row, 1);
        tile->box->show();
    }
}

QDate Overview::day() const
{
    return m_day->date();
}

void Overview::setDay(const QDate& day)
{
    // Set here as well, because setDate emits no dateChanged when the day is already the one
    // shown.
    m_dayChosen = true;
    m_day->setDate(day);
}

void Overview::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    read();
}

void Overview::read()
{
    // Until the person chooses, the day follows the calendar, so after midnight the next read
    // moves to the new day. Signals are blocked so this reset neither marks a choice nor starts a
    // second read.
    if (!m_dayChosen && m_day->date() != QDate::currentDate()) {
        const QSignalBlocker quiet(m_day);
        m_day->setDate(QDate::currentDate());
    }
    // A pass already running continues from the first tile instead of finishing the old one.
    m_next = 0;
    m_follower->readAfresh();
    // Only one readNext chain runs at a time. While covered, nothing is queued, and open() reads
    // once the covering screen closes.
    if (!m_reading && !covered()) {
        m_reading = true;
        QTimer::singleShot(0, this, [this] { readNext(); });
    }
}

// A row opens the screen behind its tile on what the row shows: a shift's
// records (the totals: the first shift's), an order's rows, a material's
// requirement, the month's receipts or issues.
void Overview::activateRow(const QTableWidget& table, int row)
{
    // Only orders and shortages store an id in column 0; the other two tables use the row number
    // instead.
    const QVariant id = table.item(row, 0)->data(Qt::UserRole);
    // Rows 0–3 are shifts 1–4; the totals row 4 opens shift 1.
    if (&table == m_shifts)
        open([this, row] { m_ways.shift(day(), row < 4 ? row + 1 : 1); });
    else if (&table == m_orders)
        open([this, id] { m_ways.order(id.toLongLong()); });
    else if (&table == m_shortages)
        open([this, id] { m_ways.material(id.toLongLong()); });
    else if (&table == m_warehouses)
        open([this, row] { (row == 0 ? m_ways.goodsReceived : row == 1 ? m_ways.rawReceived : m_ways.issued)(day()); });
}

// Whether a screen opened over the main window has the person: the
// connection is that screen's then (a list it reads gradually would have to
// be read whole first), and the overview reads itself when the screen closes.
bool Overview::covered() const
{
    // Any modal widget other than the main window itself counts as covering.
    const QWidget* modal = QApplication::activeModalWidget();
    return modal && modal != window();
}

// One tile at a time, the event loop turning in between: the window and the
// tiles already read are painted while the next is asked for.
void Overview::readNext()
{
    // Clearing m_reading here lets the next read() start a fresh chain.
    if (m_next >= m_shown.size() || !isVisible() || covered()) {
        m_reading = false;
        return;
    }
    // m_next moves on before reading, so a tile that throws does not stop the ones after it.
    Tile& tile = *m_shown[m_next++];
    try {
        tile.read();
        tile.box->setToolTip(QString());
        tile.title->setStyleSheet(u"text-align: left"_qs);
    } catch (const DbError& e) {
        // A server away says so on the tile; the next word from it reads again.
        tile.box->setToolTip(e.message());
        tile.title->setStyleSheet(u"text-align: left; color: #a00"_qs);
    }
    // The next tile is queued rather than read at once, so what has been read so far is painted
    // first.
    QTimer::singleShot(0, this, [this] { readNext(); });
}

void Overview::open(const std::function<void()>& way)
{
    // Runs under the main window, then reads the tiles again.
    m_interaction.perform(window(), way);
    read();   // what was done there may show here
}

void Overview::readShifts()
{
    Rows rows = m_connection.read(u"select * from accounts_dep.overview_shifts(:day)"_qs, {{u"day"_qs, day()}});
    // Always five rows: four shifts and the totals.
    m_shifts->setRowCount(5);
    Decimal total[7];
    for (int row = 0; rows.next(); ++row) {
        // Query columns 1–7: records, pieces, defects, hours, earnings, and the pieces and
        // earnings of a week before.
        const Decimal figures[7] = {rows.decimal(1), rows.decimal(2), rows.decimal(3), rows.decimal(4),
                                    rows.decimal(5), rows.decimal(6), rows.decimal(7)};
        for (int i = 0; i < 7; ++i)
            total[i] = total[i] + figures[i];
        fillRow(*m_shifts, row,
                {ShiftNames[row], quantity(figures[0]), quantity(figures[1]), quantity(figures[2]),
                 quantity(figures[3]), money(figures[4]), weekBefore(figures[5], figures[6])});
    }
    fillRow(*m_shifts, 4,
            {u"Итого"_qs, quantity(total[0]), quantity(total[1]), quantity(total[2]), quantity(total[3]),
             money(total[4]), weekBefore(total[5], total[6])});
    // The totals row is shown in bold.
    QFont bold = m_shifts->font();
    bold.setBold(true);
    for (int column = 0; column < m_shifts->columnCount(); ++column)
        m_shifts->item(4, column)->setFont(bold);
}

void Overview::readOrders()
{
    Rows rows = m_connection.read(u"select * from mnf_app.overview_orders(:day)"_qs, {{u"day"_qs, day()}});
    m_orders->setRowCount(rows.size());
    for (int row = 0; rows.next(); ++row) {
        const bool late = rows.value(5).toBool();
        const QDate due = rows.value(2).toDate();
        QString dueText = due.isValid() ? due.toString(u"dd.MM.yyyy"_qs) : QString();
        if (late)
            dueText += u", просрочена"_qs;
        fillRow(*m_orders, row, {rows.value(0).toString(), rows.value(1).toString(), dueText, QString()});
        m_orders->item(row, 0)->setData(Qt::UserRole, rows.value(0));
        // fillRow right-aligns every column after the first, so the counterparty is set back to
        // the left.
        m_orders->item(row, 1)->setTextAlignment(Qt::AlignLeft | Qt::AlignVCenter);
        if (late)
            for (int column = 0; column < 3; ++column)
                m_orders->item(row, column)->setForeground(QColor(170, 0, 0));
        // Whole pieces only. The range stays at least 1 and the bar is capped at the ordered
        // amount, while the text shows the real count: 12 done of 10 ordered fills the bar and
        // reads "12 из 10 шт.", and 0 of 0 gives a range of 0–1 with an empty bar.
        const long long ordered = rows.decimal(3).truncated(), done = rows.decimal(4).truncated();
        auto* progress = new QProgressBar;
        progress->setRange(0, int(std::max<long long>(ordered, 1)));
        progress->setValue(int(std::min(done, ordered)));
        progress->setFormat(u"%1 из %2 шт."_qs.arg(done).arg(ordered));
        // Clicks pass through the bar to the table, so the row can still be activated.
        progress->setAttribute(Qt::WA_TransparentForMouseEvents);
        m_orders->setCellWidget(row, 3, progress);
    }
}

void Overview::readShortages()
{
    Rows rows = m_connection.read(u"select * from stk_purchase.overview_shortages()"_qs);
    m_shortages->setRowCount(rows.size());
    for (int row = 0; rows.next(); ++row) {
        // Query columns: 0 is the id, 1 the name, 2 the unit, then 3 needed, 4 in the warehouses
        // and 5 to buy.
        fillRow(*m_shortages, row,
                {rows.value(1).toString(), quantity(rows.decimal(3)), quantity(rows.decimal(4)),
                 quantity(rows.decimal(5)), rows.value(2).toString()},
                3);
        m_shortages->item(row, 0)->setData(Qt::UserRole, rows.value(0));
        m_shortages->item(row, 3)->setForeground(QColor(128, 0, 0));
    }
}

void Overview::readWarehouses()
{
    Rows rows = m_connection.read(u"select * from stk_stocks.overview_month(:day)"_qs, {{u"day"_qs, day()}});
    // The query returns one row of monthly figures.
    rows.next();
    m_warehouses->setRowCount(3);
    fillRow(
        *m_warehouses, 0,
        {u"Принято готовой продукции"_qs, rows.value(0).toString(), quantity(rows.decimal(1)), money(rows.decimal(2))});
    // Raw-material receipts and issues have no piece count, so that cell stays empty.
    fillRow(*m_warehouses, 1,
            {u"Принято сырья и материалов"_qs, rows.value(3).toString(), QString(), money(rows.decimal(4))});
    fillRow(*m_warehouses, 2,
            {u"Отпущено по требованиям"_qs, rows.value(5).toString(), QString(), money(rows.decimal(6))});
}

void Overview::readChart()
{
    Rows rows = m_connection.read(u"select * from accounts_dep.overview_days(:day)"_qs, {{u"day"_qs, day()}});
    std::vector<MonthChart::Day> days;
    // A null column becomes an empty figure, so the chart draws no point for that day.
    const auto figure = [&rows](int column) {
        return rows.isNull(column) ? std::nullopt : std::optional<Decimal>(rows.decimal(column));
    };
    while (rows.next())
        days.push_back({rows.value(0).toInt(), figure(1), figure(2), figure(3), figure(4)});
    // The chart is always given the first day of the chosen day's month.
    m_chart->showMonth(QDate(day().year(), day().month(), 1), days);
}
