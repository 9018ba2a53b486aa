#pragma once

#include <QElapsedTimer>
#include <QObject>
#include <QPointer>

#include <functional>

class DbGrid;
class QDialog;

// What a person sees after a click that opens a screen: when its grid was
// first painted with rows by the event loop, when the screen had every row,
// and the longest the event loop was kept from the screen meanwhile (by
// reading, storing or painting).  The screen is closed as soon as it has
// every row.
struct Painted {
    double first = 0;   // ms from the click to rows painted
    double whole = 0;   // ms from the click to every row read
    double stall = 0;   // ms, the longest the event loop was away while rows arrived
    int rows = 0;
};

class ClickToRows : public QObject {
    Q_OBJECT
public:
    // Runs `click` (a command that shows a screen modally and returns when it
    // is closed).  `then`, when given, is done once the screen is first
    // painted, and the clock starts again from it: a date chosen on a screen
    // already open.
    static Painted measure(const std::function<void()>& click, const std::function<void(QDialog&)>& then = {});

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void painted(DbGrid* grid);
    void tick();
    void close();

    QElapsedTimer m_clock;
    QElapsedTimer m_sinceTick;
    std::function<void(QDialog&)> m_then;
    QPointer<QDialog> m_screen;
    Painted m_result;
    bool m_seen = false;        // rows painted
    bool m_following = false;   // the rest of the list is waited for
    bool m_done = false;
};
