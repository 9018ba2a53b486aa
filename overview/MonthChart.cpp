/*
 * Draws a month's daily pieces and earnings as lines against two value axes, pieces on the left
 * and roubles on the right. The previous month's figures are drawn in the same colours, only
 * fainter and dashed. showMonth replaces the points of all four series, rescales the axes and sets
 * the title from the month it was given. Saving and printing grab the chart view as it is shown,
 * so they show whatever the last showMonth drew.
 */
#include "MonthChart.h"

#include "Interaction.h"

#include <QChart>
#include <QChartView>
#include <QDir>
#include <QHBoxLayout>
#include <QLineSeries>
#include <QPen>
#include <QPushButton>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextImageFormat>
#include <QUrl>
#include <QVBoxLayout>
#include <QValueAxis>

#include <algorithm>

namespace {

// Each figure and its previous month's line share a colour, so the pair reads as one measure.
const QColor Pieces(31, 97, 160);
const QColor Earnings(200, 110, 20);

QLineSeries* newSeries(const QString& name, const QString& shown, const QColor& colour, bool faint)
{
    auto* series = new QLineSeries;
    series->setObjectName(name);
    series->setName(shown);
    // The faint variant keeps the colour's RGB at alpha 90 of 255 and is thinner and dashed.
    QPen pen(faint ? QColor(colour.red(), colour.green(), colour.blue(), 90) : colour);
    pen.setWidthF(faint ? 1.5 : 2.5);
    if (faint)
        pen.setStyle(Qt::DashLine);
    series->setPen(pen);
    return series;
}

}   // namespace

MonthChart::MonthChart(Interaction& interaction, QWidget* parent) : QWidget(parent), m_interaction(interaction)
{
    setObjectName(u"monthChart"_qs);
    m_chart = new QChart;
    m_chart->legend()->setAlignment(Qt::AlignBottom);
    m_chart->setMargins(QMargins(4, 4, 4, 4));
    m_pieces = newSeries(u"pieces"_qs, u"Штук"_qs, Pieces, false);
    m_earnings = newSeries(u"earnings"_qs, u"Заработок, руб."_qs, Earnings, false);
    m_lastPieces = newSeries(u"lastPieces"_qs, u"Штук в прошлом месяце"_qs, Pieces, true);
    m_lastEarnings = newSeries(u"lastEarnings"_qs, u"Заработок в прошлом месяце"_qs, Earnings, true);

    m_days = new QValueAxis;
    m_days->setLabelFormat(u"%d"_qs);
    m_days->setTickType(QValueAxis::TicksDynamic);   // every other day, from the first
    m_days->setTickAnchor(1);
    m_days->setTickInterval(2);
    m_piecesAxis = new QValueAxis;
    m_piecesAxis->setLabelFormat(u"%.0f"_qs);
    m_piecesAxis->setTitleText(u"шт."_qs);
    m_earningsAxis = new QValueAxis;
    m_earningsAxis->setLabelFormat(u"%.0f"_qs);
    m_earningsAxis->setTitleText(u"руб."_qs);
    m_chart->addAxis(m_days, Qt::AlignBottom);
    m_chart->addAxis(m_piecesAxis, Qt::AlignLeft);
    m_chart->addAxis(m_earningsAxis, Qt::AlignRight);
    // A pieces series attaches to the left axis and an earnings series to the right one; all four
    // share the day axis.
    for (QLineSeries* series : {m_lastPieces, m_lastEarnings, m_pieces, m_earnings}) {
        m_chart->addSeries(series);
        series->attachAxis(m_days);
        series->attachAxis(series == m_pieces || series == m_lastPieces ? m_piecesAxis : m_earningsAxis);
    }

    m_view = new QChartView(m_chart, this);
    m_view->setObjectName(u"chartView"_qs);
    m_view->setRenderHint(QPainter::Antialiasing);
    m_view->setMinimumHeight(200);

    auto* save = new QPushButton(u"Сохранить…"_qs, this);
    save->setObjectName(u"saveChart"_qs);
    save->setAutoDefault(false);
    connect(save, &QPushButton::clicked, this, [this] { m_interaction.perform(this, [this] { this->save(); }); });
    auto* print = new QPushButton(u"Печать…"_qs, this);
    print->setObjectName(u"printChart"_qs);
    print->setAutoDefault(false);
    connect(print, &QPushButton::clicked, this, [this] { m_interaction.perform(this, [this] { this->print(); }); });

    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(save);
    buttons->addWidget(print);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_view, 1);
    layout->addLayout(buttons);
}

void MonthChart::showMonth(const QDate& month, const std::vector<Day>& days)
{
    m_month = month;
    // Starting at 1 keeps each axis range above zero: a month with no figures, or only zeros,
    // still gets 0 to 1.1.
    double mostPieces = 1, mostEarnings = 1;
    const auto put = [](QLineSeries* series, const std::vector<Day>& days, auto figure, double& most) {
        QList<QPointF> points;
        for (const Day& day : days)
            if (const std::optional<Decimal>& value = figure(day)) {
                points.append(QPointF(day.day, value->toDouble()));
                most = std::max(most, value->toDouble());
            }
        series->replace(points);
    };
    put(
        m_pieces, days, [](const Day& d) { return d.pieces; }, mostPieces);
    put(
        m_lastPieces, days, [](const Day& d) { return d.lastPieces; }, mostPieces);
    put(
        m_earnings, days, [](const Day& d) { return d.earnings; }, mostEarnings);
    put(
        m_lastEarnings, days, [](const Day& d) { return d.lastEarnings; }, mostEarnings);
    // The day axis always spans the whole month, for example 1 to 29 for February 2024, however
    // many days have figures.
    m_days->setRange(1, month.daysInMonth());
    // Ten percent of headroom above the highest figure: 240 pieces gives 264, which
    // applyNiceNumbers then rounds to tidy ticks.
    m_piecesAxis->setRange(0, mostPieces * 1.1);
    m_piecesAxis->applyNiceNumbers();
    m_earningsAxis->setRange(0, mostEarnings * 1.1);
    m_earningsAxis->applyNiceNumbers();
    m_chart->setTitle(title());
}

// An unknown name yields nullptr.
QLineSeries* MonthChart::series(const QString& name) const
{
    for (QLineSeries* series : {m_pieces, m_earnings, m_lastPieces, m_lastEarnings})
        if (series->objectName() == name)
            return series;
    return nullptr;
}

QString MonthChart::title() const
{
    // The Russian standalone month name, lowercased, followed by the year.
    return u"Выработка за %1 %2"_qs.arg(QLocale(QLocale::Russian).standaloneMonthName(m_month.month()).toLower())
        .arg(m_month.year());
}

void MonthChart::save()
{
    // The suggested file lies in the home directory and is named by the month as yyyy-MM. An empty
    // answer means the person cancelled.
    const QString file = m_interaction.saveFileName(
        this, u"Сохранить график"_qs,
        QDir::home().filePath(u"Выработка %1.png"_qs.arg(m_month.toString(u"yyyy-MM"_qs))), u"Рисунок PNG (*.png)"_qs);
    if (file.isEmpty())
        return;
    // The picture is the view as rendered on screen, so it has the widget's current size.
    if (!m_view->grab().save(file, "PNG")) {
        m_interaction.error(this, u"Не удалось записать файл %1."_qs.arg(QDir::toNativeSeparators(file)));
        return;
    }
    m_interaction.inform(this, u"График сохранен: %1"_qs.arg(QDir::toNativeSeparators(file)), u"Сохранить график"_qs);
}

// The chart as it is shown, under its title, on a landscape page.
void MonthChart::print()
{
    QTextDocument document;
    const QImage picture = m_view->grab().toImage();
    // The grabbed image is registered in the document under the name that the image format below
    // refers to; no file is written.
    document.addResource(QTextDocument::ImageResource, QUrl(u"chart.png"_qs), picture);
    QTextCursor cursor(&document);
    cursor.insertHtml(u"<h3>%1</h3>"_qs.arg(title().toHtmlEscaped()));
    cursor.insertBlock();
    QTextImageFormat image;
    image.setName(u"chart.png"_qs);
    image.setWidth(960);
    // Keeps the grab's aspect ratio at a width of 960, so an 800×400 grab prints at 960×480.
    // max(1, …) guards against a zero width.
    image.setHeight(960.0 * picture.height() / std::max(1, picture.width()));
    cursor.insertImage(image);
    m_interaction.print(this, document, title(), true);
}
