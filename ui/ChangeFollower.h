#pragma once

#include <QElapsedTimer>
#include <QObject>
#include <QString>
#include <QTimer>

#include <chrono>
#include <functional>

class Connection;
class QLabel;
class QWidget;

// Keeps a screen's rows in step with what other workstations write: when the
// database says that a table the screen reads (a table named in its
// statements) was written through another connection, the screen's `reread`
// runs — at most once a second (or once in `spacing`), only while the screen
// is shown (a hidden one catches up when shown) — and `said` tells briefly who
// changed it and when.
// A new connection may have missed what was said: the screen reads again.
class ChangeFollower : public QObject {
    Q_OBJECT
public:
    ChangeFollower(QWidget& screen, Connection& connection, std::function<QString()> statements,
                   std::function<void()> reread, QLabel& said,
                   std::chrono::milliseconds spacing = std::chrono::seconds(1));

    // The screen read its rows itself: what was said before is in them.
    void readAfresh();
    // The screen is shown: it catches up with what it missed.
    void shown();

private:
    void schedule();
    void refresh();

    QWidget& m_screen;
    std::function<QString()> m_statements;
    std::function<void()> m_reread;
    QLabel& m_said;
    bool m_stale = false;
    QString m_by;
    QTimer m_timer;
    QElapsedTimer m_since;
    std::chrono::milliseconds m_spacing;
};
