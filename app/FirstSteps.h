#pragma once

#include <QWidget>

#include <functional>
#include <vector>

class Connection;
class QPushButton;
struct ScreenEntry;

// The first steps of a firm in an empty database, in the order that works:
// the organisation, departments and warehouses, positions, roles, workers,
// items, processes, opening stock.  Each opens its screen, and is ticked once
// the books hold what it makes; the panel hides itself when every step is.
class FirstSteps : public QWidget {
    Q_OBJECT
public:
    // `open` runs a step's entry of the table of screens.
    FirstSteps(Connection& connection, std::function<void(const ScreenEntry&)> open, QWidget* parent = nullptr);

    // Reads which steps are done (the person's own connection); a step whose
    // entry the login may not use is greyed.
    void refresh(const std::function<bool(const ScreenEntry&)>& allowed);

private:
    struct Step {
        QPushButton* button;
        const ScreenEntry* entry;
        QString caption;
    };
    Connection& m_connection;
    std::vector<Step> m_steps;
};
