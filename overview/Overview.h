#pragma once

#include <QDate>
#include <QWidget>

#include <functional>
#include <vector>

class ChangeFollower;
class Connection;
class Interaction;
class MonthChart;
class QDateEdit;
class QGridLayout;
class QGroupBox;
class QLabel;
class QPushButton;
class QTableWidget;
struct AccountRules;

// The screens behind the overview's tiles, each opened on what its tile shows.
struct OverviewWays {
    std::function<void(const QDate&, int)> shift;      // the journal on a day and shift
    std::function<void()> orders;                      // the customer orders
    std::function<void(long long)> order;              // one order's rows
    std::function<void(long long)> material;           // the purchase requirement on a material (0: any)
    std::function<void(const QDate&)> goodsReceived;   // the finished-goods receipts of a day's month
    std::function<void(const QDate&)> rawReceived;     // the raw-material receipts of that month
    std::function<void(const QDate&)> issued;          // the requirement's lines of that month issued
    std::function<void()> rawStock;                    // the raw-material stock
    std::function<void(const QDate&)> month;           // the reports of a day's month
};

// The shop at a glance, under the main menu: for the day chosen (today when
// the window opens) what each shift made and earned against a week before,
// the orders in work with their progress (late ones first), the material to
// buy for the unfinished rows, what the warehouses took in and gave out in
// the month, and the month by day in a chart.  A login sees the tiles its
// groups may use.  A tile's title opens the screen behind it; a row (double
// click or Enter) opens that screen on the row.  The window is shown first and
// the tiles fill in one after another; the overview reads itself again when
// other workstations write what it shows, unless a screen opened over the
// main window has the person (it reads itself when that screen closes).  Until
// the person chooses a day, the day is today's, past midnight too.
class Overview : public QWidget {
    Q_OBJECT
public:
    Overview(Connection& connection, Interaction& interaction, QWidget* parent = nullptr);

    void setWays(OverviewWays ways) { m_ways = std::move(ways); }
    // Which tiles the login sees, and in which order.
    void setRules(const AccountRules& rules);
    QDate day() const;
    void setDay(const QDate& day);   // as if the person chose it
    // Reads every tile shown: the first at the next turn of the event loop,
    // each of the others when the one before it is painted.
    void read();
    bool isReading() const { return m_reading; }

protected:
    void showEvent(QShowEvent* event) override;

private:
    struct Tile {
        QGroupBox* box;
        QPushButton* title;
        std::function<void()> read;
    };
    Tile& addTile(const QString& name, QWidget* content, std::function<void()> read, std::function<void()> open);
    QTableWidget* addTable(const QString& name, const QStringList& columns);
    void readNext();
    bool covered() const;
    void open(const std::function<void()>& way);
    void activateRow(const QTableWidget& table, int row);

    void readShifts();
    void readOrders();
    void readShortages();
    void readWarehouses();
    void readChart();

    Connection& m_connection;
    Interaction& m_interaction;
    OverviewWays m_ways;
    QDateEdit* m_day = nullptr;
    bool m_dayChosen = false;
    QGridLayout* m_tiles = nullptr;
    std::vector<Tile> m_all;
    std::vector<Tile*> m_shown;
    size_t m_next = 0;
    bool m_reading = false;
    QTableWidget* m_shifts = nullptr;
    QTableWidget* m_orders = nullptr;
    QTableWidget* m_shortages = nullptr;
    QTableWidget* m_warehouses = nullptr;
    MonthChart* m_chart = nullptr;
    QLabel* m_updated = nullptr;
    ChangeFollower* m_follower = nullptr;
};
