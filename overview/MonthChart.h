#pragma once

#include "Decimal.h"

#include <QDate>
#include <QWidget>

#include <optional>
#include <vector>

class Interaction;
class QChart;
class QChartView;
class QLineSeries;
class QValueAxis;

// The month of a day, day by day: pieces made and earnings, each against the
// previous month's as a faint line.  "Сохранить…" writes the chart as a PNG
// picture, "Печать…" prints it as shown.
class MonthChart : public QWidget {
    Q_OBJECT
public:
    struct Day {
        int day = 0;
        std::optional<Decimal> pieces, earnings;           // none after the day chosen
        std::optional<Decimal> lastPieces, lastEarnings;   // none past the previous month's end
    };

    explicit MonthChart(Interaction& interaction, QWidget* parent = nullptr);

    void showMonth(const QDate& month, const std::vector<Day>& days);

    // The series by what they show: "pieces", "earnings", "lastPieces", "lastEarnings".
    QLineSeries* series(const QString& name) const;

private:
    void save();
    void print();
    QString title() const;

    Interaction& m_interaction;
    QChart* m_chart = nullptr;
    QChartView* m_view = nullptr;
    QLineSeries* m_pieces = nullptr;
    QLineSeries* m_earnings = nullptr;
    QLineSeries* m_lastPieces = nullptr;
    QLineSeries* m_lastEarnings = nullptr;
    QValueAxis* m_days = nullptr;
    QValueAxis* m_piecesAxis = nullptr;
    QValueAxis* m_earningsAxis = nullptr;
    QDate m_month;
};
