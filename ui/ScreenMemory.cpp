/*
 * Saves and restores a dialog's geometry and its grids' column widths in per-user INI settings,
 * keyed by the dialog's object name. watch() attaches a Watcher, owned by the dialog, that reacts
 * to its show and hide events. The global switch is read at each event, so turning it on later
 * also affects dialogs already watched.
 */
#include "ScreenMemory.h"

#include "DbGrid.h"

#include <QDialog>
#include <QEvent>
#include <QSettings>

namespace screen_memory {

namespace {

bool on = false;

class Watcher : public QObject {
public:
    explicit Watcher(QDialog& screen) : QObject(&screen), m_screen(screen) {}

    bool eventFilter(QObject* watched, QEvent* event) override
    {
        // Unnamed dialogs are skipped, since all of them would share the same keys.
        if (watched == &m_screen && on && !m_screen.objectName().isEmpty()) {
            if (event->type() == QEvent::Show)
                restore();
            else if (event->type() == QEvent::Hide)
                remember();
        }
        // Returning false lets the dialog still receive every event.
        return false;
    }

private:
    // For example, screen "RowHistory" keeps "RowHistory/geometry" plus one entry per grid object
    // name.
    QString key(const QString& what) const { return m_screen.objectName() + u'/' + what; }

    void restore()
    {
        QSettings s = settings();
        if (const QByteArray geometry = s.value(key(QStringLiteral("geometry"))).toByteArray(); !geometry.isEmpty())
            m_screen.restoreGeometry(geometry);
        // Stored widths are applied only to grids whose object name has an entry; an empty value
        // leaves a grid's defaults.
        for (DbGrid* grid : m_screen.findChildren<DbGrid*>())
            if (const QByteArray widths = s.value(key(grid->objectName())).toByteArray(); !widths.isEmpty())
                grid->restoreWidths(widths);
    }

    void remember()
    {
        QSettings s = settings();
        s.setValue(key(QStringLiteral("geometry")), m_screen.saveGeometry());
        for (DbGrid* grid : m_screen.findChildren<DbGrid*>())
            if (grid->widthsSetByPerson())
                s.setValue(key(grid->objectName()), grid->widthState());
    }

    QDialog& m_screen;
};

}   // namespace

void enable(bool value)
{
    on = value;
}

bool enabled()
{
    return on;
}

void watch(QDialog& screen)
{
    screen.installEventFilter(new Watcher(screen));
}

QSettings settings()
{
    return QSettings(QSettings::IniFormat, QSettings::UserScope, QStringLiteral("vizodi"),
                     QStringLiteral("vizodi_erp"));
}

}   // namespace screen_memory
