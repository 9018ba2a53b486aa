/*
 * Times a click that opens a modal screen holding a DbGrid, measured from inside that screen's own
 * event loop. measure installs an application-wide event filter and a 2 ms pulse, then runs the
 * click, which blocks while the screen is open. Paints of a grid viewport in the active modal
 * dialog are queued to painted, which records when rows first show and when the dataset stops
 * reading. close then rejects the dialog so the click returns; m_done freezes every figure from
 * then on.
 */
#include "ClickToRows.h"

#include "Dataset.h"
#include "DatasetModel.h"
#include "DbGrid.h"

#include <QApplication>
#include <QDialog>
#include <QEvent>
#include <QTimer>

Painted ClickToRows::measure(const std::function<void()>& click, const std::function<void(QDialog&)>& then)
{
    ClickToRows watch;
    watch.m_then = then;
    qApp->installEventFilter(&watch);
    // The event loop's pulse while the screen is open: the longest gap between
    // two beats is the longest the screen could not answer.
    QTimer pulse;
    pulse.setInterval(2);
    connect(&pulse, &QTimer::timeout, &watch, &ClickToRows::tick);
    pulse.start();
    QTimer giveUp;
    giveUp.setSingleShot(true);
    connect(&giveUp, &QTimer::timeout, &watch, &ClickToRows::close);
    // After 120000 ms close rejects whatever modal screen is active, so a screen that never gets
    // its rows still lets the click return.
    giveUp.start(120000);
    watch.m_clock.start();
    watch.m_sinceTick.start();
    click();
    qApp->removeEventFilter(&watch);
    return watch.m_result;
}

bool ClickToRows::eventFilter(QObject* watched, QEvent* event)
{

    if (event->type() == QEvent::Paint && !m_done)
        if (auto* grid = qobject_cast<DbGrid*>(watched->parent()); grid && watched == grid->viewport())
            if (auto* screen = qobject_cast<QDialog*>(grid->window());
                screen && screen == QApplication::activeModalWidget())
                // Counted once the paint is done: the call waits its turn in the event loop.
                QMetaObject::invokeMethod(
                    this,
                    [this, grid = QPointer<DbGrid>(grid)] {
                        if (grid)
                            painted(grid);
                    },
                    Qt::QueuedConnection);
    return false;
}

void ClickToRows::painted(DbGrid* grid)
{

    if (m_done || !grid->datasetModel())
        return;
    m_screen = qobject_cast<QDialog*>(grid->window());
    // A pending `then` is taken out (set to null) so it runs once, on the first paint; the clock
    // restarts so only what follows it is timed.
    if (m_then) {
        const auto then = std::exchange(m_then, nullptr);
        m_clock.restart();
        then(*m_screen);
        return;
    }
    Dataset& rows = grid->datasetModel()->dataset();
    if (!rows.isOpen())
        return;
    // An empty list still gets a first time: the test passes once reading has ended, even with no
    // rows.
    if (!m_seen && (grid->model()->rowCount() > 0 || !rows.isReading())) {
        m_seen = true;
        m_result.first = double(m_clock.nsecsElapsed()) / 1e6;
    }
    if (m_seen && !rows.isReading()) {
        m_result.whole = double(m_clock.nsecsElapsed()) / 1e6;
        m_result.rows = rows.rowCount();
        close();
    } else if (m_seen && !m_following) {
        m_following = true;
        connect(&rows, &Dataset::readFinished, this, [this, grid = QPointer<DbGrid>(grid)] {
            QMetaObject::invokeMethod(
                this,
                [this, grid] {
                    if (grid)
                        painted(grid);
                },
                Qt::QueuedConnection);
        });
    }
}

void ClickToRows::tick()
{
    const double gap = double(m_sinceTick.nsecsElapsed()) / 1e6;
    m_sinceTick.restart();
    if (m_seen && !m_done)
        m_result.stall = std::max(m_result.stall, gap);
}

void ClickToRows::close()
{
    if (m_done)
        return;
    m_done = true;
    // The give-up path can run before any paint, while m_screen is still null, so the active modal
    // widget is used instead.
    if (QDialog* screen = m_screen ? m_screen.data() : qobject_cast<QDialog*>(QApplication::activeModalWidget()))
        QTimer::singleShot(0, screen, [screen] { screen->reject(); });
}
