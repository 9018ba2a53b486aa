/*
 * Keeps a screen in step with writes from other connections by listening to the connection's
 * change notices. A notice from this connection, for a table not named in the text from
 * `m_statements`, or touching only columns the screen does not show, is dropped. Ids of changed
 * rows of the row table collect in `m_ids`, and `m_rowsTimer` reads them at most once per
 * `RowsSpacing`. Any other notice marks the whole list stale, and `m_timer` rereads it at most
 * once per `m_spacing` while the screen is visible. Each successful read shows `m_said` for five
 * seconds.
 */
#include "ChangeFollower.h"

#include "ChangeListener.h"
#include "Connection.h"

#include <QLabel>
#include <QTime>
#include <QWidget>

#include <algorithm>
#include <utility>

ChangeFollower::ChangeFollower(QWidget& screen, Connection& connection, std::function<QString()> statements,
                               std::function<void()> reread, QLabel& said, std::chrono::milliseconds spacing)
    : QObject(&screen), m_screen(screen), m_statements(std::move(statements)), m_reread(std::move(reread)),
      m_said(said), m_spacing(spacing)
{
    m_said.hide();
    m_timer.setSingleShot(true);
    connect(&m_timer, &QTimer::timeout, this, [this] { refresh(); });
    m_rowsTimer.setSingleShot(true);
    connect(&m_rowsTimer, &QTimer::timeout, this, [this] { refreshRows(); });
    ChangeListener& changes = connection.changes();
    changes.follow();
    connect(&changes, &ChangeListener::changed, this, [this](const Change& change) {
        if (change.own || !m_statements().contains(change.table))
            return;
        // An empty column list means the notice did not say which columns changed, so it is never
        // dropped here.
        if (const auto shown = m_readsOnly.constFind(change.table);
            shown != m_readsOnly.constEnd() && !change.columns.isEmpty()
            && std::none_of(change.columns.begin(), change.columns.end(),
                            [&](const QString& column) { return shown->contains(column); }))
            return;
        // Set before the branch, so both the row read and the full reread report this login.
        m_by = change.login;
        // Rows said by their ids are read soon, even while the whole list
        // waits for its turn: what was written shows within the second.
        if (change.table != m_rowsTable || change.ids.empty() || !m_screen.isVisible())
            return stale();
        m_ids.insert(m_ids.end(), change.ids.begin(), change.ids.end());
        if (!m_rowsTimer.isActive()) {
            // If the rows were last read 100 ms ago, the timer waits 150 ms. If they were never
            // read, `since` equals `RowsSpacing` and the wait is 0.
            const qint64 since = m_rowsSince.isValid() ? m_rowsSince.elapsed() : RowsSpacing.count();
            m_rowsTimer.start(int(std::max<qint64>(0, RowsSpacing.count() - since)));
        }
    });
    connect(&changes, &ChangeListener::resumed, this, [this] {
        // A resumed connection names no writer, so the label shows only the time.
        m_by.clear();
        stale();
    });
}

void ChangeFollower::readRowsById(const QString& table, std::function<bool(const std::vector<long long>&)> reread)
{
    m_rowsTable = table;
    m_rereadRows = std::move(reread);
}

void ChangeFollower::readsOnly(const QString& table, const QStringList& columns)
{
    m_readsOnly.insert(table, columns);
}

void ChangeFollower::stale()
{
    m_stale = true;
    schedule();
}

void ChangeFollower::readAfresh()
{
    // If a refresh is already pending, the flag stays set so that refresh still runs.
    if (!m_timer.isActive())
        m_stale = false;
}

void ChangeFollower::shown()
{
    if (m_stale)
        schedule();
}

void ChangeFollower::schedule()
{
    // A hidden screen keeps `m_stale`; `shown()` schedules the refresh later.
    if (!m_screen.isVisible() || m_timer.isActive())
        return;
    const qint64 spacing = m_spacing.count();
    // With a 1000 ms spacing and the last refresh 300 ms ago, the wait is 700 ms. Before the first
    // refresh, the wait is 0.
    const qint64 since = m_since.isValid() ? m_since.elapsed() : spacing;
    m_timer.start(int(std::max<qint64>(0, spacing - since)));
}

void ChangeFollower::refresh()
{
    if (!m_stale || !m_screen.isVisible())
        return;
    m_stale = false;
    // A full reread covers any pending ids, so they are dropped.
    m_ids.clear();
    m_since.restart();
    try {
        m_reread();
    } catch (const std::exception&) {
        m_stale = true;   // the server is away: the next word from it, or the next showing, tries again
        return;
    }
    say();
}

void ChangeFollower::refreshRows()
{
    if (m_ids.empty())
        return;
    // The ids stay queued; the full reread clears them.
    if (!m_screen.isVisible())
        return stale();
    // Ids that arrive during the read go into a fresh batch for the next run.
    const std::vector<long long> ids = std::exchange(m_ids, {});
    m_rowsSince.restart();
    // The rows read are not the whole list: what else it awaits, it still does.
    const bool stale = m_stale;
    try {
        // A false result or an exception falls back to a full reread.
        if (!m_rereadRows(ids))
            return this->stale();
    } catch (const std::exception&) {
        return this->stale();
    }
    m_stale = stale;
    say();
}

void ChangeFollower::say()
{
    m_said.setText(QStringLiteral("Обновлено другим рабочим местом: %1%2")
                       .arg(QTime::currentTime().toString(QStringLiteral("HH:mm:ss")),
                            m_by.isEmpty() ? QString() : QStringLiteral(", ") + m_by));
    m_said.show();
    // The label hides itself five seconds after each notice.
    QTimer::singleShot(5000, &m_said, &QWidget::hide);
}
