#include "ChangeFollower.h"

#include "ChangeListener.h"
#include "Connection.h"

#include <QLabel>
#include <QTime>
#include <QWidget>

ChangeFollower::ChangeFollower(QWidget& screen, Connection& connection, std::function<QString()> statements,
                               std::function<void()> reread, QLabel& said, std::chrono::milliseconds spacing)
    : QObject(&screen), m_screen(screen), m_statements(std::move(statements)), m_reread(std::move(reread)),
      m_said(said), m_spacing(spacing)
{
    m_said.hide();
    m_timer.setSingleShot(true);
    connect(&m_timer, &QTimer::timeout, this, [this] { refresh(); });
    ChangeListener& changes = connection.changes();
    changes.follow();
    connect(&changes, &ChangeListener::changed, this, [this](const Change& change) {
        if (change.own || !m_statements().contains(change.table))
            return;
        m_stale = true;
        m_by = change.login;
        schedule();
    });
    connect(&changes, &ChangeListener::resumed, this, [this] {
        m_stale = true;
        m_by.clear();
        schedule();
    });
}

void ChangeFollower::readAfresh()
{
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
    if (!m_screen.isVisible() || m_timer.isActive())
        return;
    const qint64 spacing = m_spacing.count();
    const qint64 since = m_since.isValid() ? m_since.elapsed() : spacing;
    m_timer.start(int(std::max<qint64>(0, spacing - since)));
}

void ChangeFollower::refresh()
{
    if (!m_stale || !m_screen.isVisible())
        return;
    m_stale = false;
    m_since.restart();
    try {
        m_reread();
    } catch (const std::exception&) {
        m_stale = true;   // the server is away: the next word from it, or the next showing, tries again
        return;
    }
    m_said.setText(QStringLiteral("Обновлено другим рабочим местом: %1%2")
                       .arg(QTime::currentTime().toString(QStringLiteral("HH:mm:ss")),
                            m_by.isEmpty() ? QString() : QStringLiteral(", ") + m_by));
    m_said.show();
    QTimer::singleShot(5000, &m_said, &QWidget::hide);
}
