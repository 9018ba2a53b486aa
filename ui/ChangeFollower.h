#pragma once

#include <QElapsedTimer>
#include <QHash>
#include <QObject>
#include <QString>
#include <QStringList>
#include <QTimer>

#include <chrono>
#include <functional>
#include <vector>

class Connection;
class QLabel;
class QWidget;

// Keeps a screen's rows in step with what other workstations write: when the
// database says that a table the screen reads (a table named in its
// statements) was written through another connection, the screen's `reread`
// runs — at most once a second (or once in `spacing`), only while the screen
// is shown (a hidden one catches up when shown) — and `said` tells briefly who
// changed it and when.
// A screen whose rows are rows of one table may read just the rows said
// changed (readRowsById): those are read a few times a second, so that what
// another workstation wrote is shown well within the second, and the whole
// list only for a change of another table or of too many rows to name.
// A new connection may have missed what was said: the screen reads again.
class ChangeFollower : public QObject {
    Q_OBJECT
public:
    ChangeFollower(QWidget& screen, Connection& connection, std::function<QString()> statements,
                   std::function<void()> reread, QLabel& said,
                   std::chrono::milliseconds spacing = std::chrono::seconds(1));

    // Rows of `table` said changed by their ids are read by `reread` (false:
    // it could not, and the whole list is read).
    void readRowsById(const QString& table, std::function<bool(const std::vector<long long>& ids)> reread);

    // Of `table` the screen shows only `columns`: an update of its other
    // columns alone is none of its concern.
    void readsOnly(const QString& table, const QStringList& columns);

    // The screen read its rows itself: what was said before is in them.
    void readAfresh();
    // The screen is shown: it catches up with what it missed.
    void shown();

    // How often the rows said changed are read at most.
    static constexpr std::chrono::milliseconds RowsSpacing{250};

private:
    void stale();   // the whole list is to be read
    void schedule();
    void refresh();
    void refreshRows();
    void say();

    QWidget& m_screen;
    std::function<QString()> m_statements;
    std::function<void()> m_reread;
    QLabel& m_said;
    bool m_stale = false;
    QString m_by;
    QTimer m_timer;
    QElapsedTimer m_since;
    std::chrono::milliseconds m_spacing;

    QHash<QString, QStringList> m_readsOnly;
    QString m_rowsTable;
    std::function<bool(const std::vector<long long>&)> m_rereadRows;
    std::vector<long long> m_ids;   // said changed, not read yet
    QTimer m_rowsTimer;
    QElapsedTimer m_rowsSince;
};
