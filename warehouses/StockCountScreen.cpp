/*
 * Shows the lines of one stock count and lets the storekeeper enter counted quantities line by
 * line, refill the lines from the warehouse's book stock, post the count and print the inventory
 * list. prepare binds the line query to the count and fills the heading. showCurrentLine copies
 * the current line's counted value into the edit whenever the current row changes. Each action
 * writes through the stock document functions and then reopens the lines, so the grid, tint and
 * totals show what is stored.
 */
#include "StockCountScreen.h"

#include "DataModule.h"
#include "Dataset.h"
#include "DbGrid.h"
#include "Interaction.h"
#include "NumberEdit.h"
#include "Reports.h"
#include "StockDocuments.h"

#include <QLabel>
#include <QPushButton>
#include <QTextDocument>

namespace {

const QColor Differs(255, 238, 238);

std::unique_ptr<Dataset> lines(DataModule& dm)
{
    // diff and diff_value use stored values when present and are otherwise computed: counted 7
    // against book 10 at price 3.50 gives diff -3 and diff_value -10.50. A line with no counted
    // value and no stored diff gets null.
    return std::make_unique<Dataset>(
        dm.connection, u"stock_count_line"_qs,
        u"select l.id, l.id_ii, ii.marka, m.s_identification as msm_caption, l.price, l.book_cnt, l.counted, "
        "coalesce(l.diff, l.counted - l.book_cnt) as diff, coalesce(l.diff_value, round((l.counted - l.book_cnt) * "
        "l.price, 2)) as diff_value from stk_stocks.stock_count_line l join cmn_inventory_items.inventory_items ii on "
        "ii.id = l.id_ii left join cmn_msm.msm m on m.id = ii.id_msm where l.id_stock_count = :id_stock_count order "
        "by ii.marka"_qs);
}

std::vector<GridColumn> lineColumns()
{
    const auto right = Qt::AlignRight | Qt::AlignVCenter;
    return {{u"marka"_qs, u"ТМЦ"_qs},
            {u"msm_caption"_qs, u"Ед. изм."_qs, Qt::AlignCenter},
            {u"price"_qs, u"Цена"_qs, right},
            {u"book_cnt"_qs, u"По учету"_qs, right},
            {u"counted"_qs, u"Фактически"_qs, right},
            {u"diff"_qs, u"Разница"_qs, right},
            {u"diff_value"_qs, u"Сумма разницы"_qs, right}};
}

}   // namespace

StockCountScreen::StockCountScreen(DataModule& dm, Interaction& interaction)
    : GridScreen(lines(dm), interaction, u"StockCountLines"_qs, u"Инвентаризация"_qs, lineColumns()), m_dm(dm)
{
    m_head = new QLabel(this);
    m_head->setTextFormat(Qt::PlainText);
    m_head->setObjectName(u"head"_qs);
    addAbove(m_head);
    // Only rows whose diff is non-null and non-zero are tinted, so uncounted lines and exact
    // matches stay plain.
    grid()->datasetModel()->setRowColor([](const Dataset& ds, int row) {
        const int diff = ds.columnIndex(u"diff"_qs);
        return !ds.isNull(row, diff) && ds.text(row, diff).toDouble() != 0 ? Differs : QColor();
    });
    auto* label = new QLabel(u"Фактически:"_qs, this);
    m_counted = new NumberEdit(NumberEdit::Kind::Decimal, this);
    m_counted->setObjectName(u"counted"_qs);
    m_counted->setWhat(u"Фактически"_qs);
    label->setBuddy(m_counted);
    addBarWidget(label);
    addBarWidget(m_counted);
    addBarButton(u"write"_qs, u"Записать"_qs, [this] { writeCounted(); });
    // Return in the edit writes the count just as the button does, wrapped in
    // interaction().perform.
    connect(m_counted, &QLineEdit::returnPressed, this,
            [this] { this->interaction().perform(this, [this] { writeCounted(); }); });
    addBarButton(u"fill"_qs, u"Заполнить по учету"_qs, [this] { fill(); });
    addBarButton(u"post"_qs, u"Провести"_qs, [this] { post(); });
    addBarButton(u"print"_qs, u"Печать описи"_qs, [this] { print(); });
    // Only diff_value is totalled, which gives the money difference of the whole count.
    showTotals({u"diff_value"_qs});
    connect(&dataset(), &Dataset::currentRowChanged, this, [this] { showCurrentLine(); });
    offerRowHistory(u"stk_stocks.stock_count_line"_qs);
    finishLayout(QSize(980, 520));
}

void StockCountScreen::prepare(const Dataset& count)
{
    m_count = count.integer(u"id"_qs);
    m_warehouse = count.text(u"dep_caption"_qs).trimmed();
    m_date = count.date(u"d_date"_qs);
    // The heading ends with the count's state caption in lower case.
    m_head->setText(u"Инвентаризация № %1 от %2, склад «%3»: %4"_qs.arg(m_count).arg(
        m_date.toString(u"dd.MM.yyyy"_qs), m_warehouse, count.text(u"state_caption"_qs).toLower()));
    setWindowTitle(u"Инвентаризация № %1"_qs.arg(m_count));
    // The dataset is closed before the parameter changes and opened again, so the lines of the new
    // count are read.
    dataset().close();
    dataset().setParam(u"id_stock_count"_qs, m_count);
    dataset().open();
    showCurrentLine();
}

void StockCountScreen::openCount(const Dataset& count)
{
    prepare(count);
    m_counted->setFocus();
    interaction().showModal(*this);
    dataset().close();
}

void StockCountScreen::showCurrentLine()
{
    const bool any = !dataset().isEmpty();
    // An empty list or an uncounted line clears the edit instead of showing zero. Values use a
    // decimal comma, so 12.5 shows as 12,5.
    m_counted->setText(any && !dataset().isNull(dataset().currentRow(), dataset().columnIndex(u"counted"_qs))
                           ? dataset().decimal(u"counted"_qs).toString(u',')
                           : QString());
    // The text is selected so the next typing replaces the shown value.
    m_counted->selectAll();
}

// The counted quantity of the current line; then the next line.
void StockCountScreen::writeCounted()
{
    if (dataset().isEmpty())
        return;
    const int row = dataset().currentRow();
    setCounted(m_dm, dataset().integer(u"id"_qs), m_counted->value());
    dataset().reopen();
    // After the reread, the following row becomes current, clamped to the last row: writing the
    // last of 5 rows (index 4) stays on index 4.
    dataset().setCurrentRow(std::min(row + 1, dataset().rowCount() - 1));
    showCurrentLine();
    m_counted->setFocus();
}

void StockCountScreen::fill()
{
    // The question is asked only when lines exist, since refilling drops the counted quantities;
    // an empty count is filled without asking.
    if (!dataset().isEmpty()
        && !interaction().question(this,
                                   u"Заполнить инвентаризацию остатками склада заново? Введенное фактическое "
                                   "количество будет удалено."_qs,
                                   u"Заполнение"_qs))
        return;
    // fillStockCount returns the number of lines written, which the message reports.
    const int filled = fillStockCount(m_dm, m_count);
    dataset().reopen();
    showCurrentLine();
    interaction().inform(
        this,
        u"Инвентаризация № %1 заполнена: строк %2 по остаткам склада «%3»."_qs.arg(m_count).arg(filled).arg(
            m_warehouse),
        u"Заполнение"_qs);
}

void StockCountScreen::post()
{
    if (!interaction().question(
            this,
            u"Провести инвентаризацию № %1? Остатки склада «%2» изменятся на разницу."_qs.arg(m_count).arg(m_warehouse),
            u"Проведение"_qs))
        return;
    // Refused or not, the lines are shown as they are now.
    int differing = 0;
    try {
        differing = postStockCount(m_dm, m_count);
    } catch (...) {
        dataset().reopen();
        // After the reread, the exception goes on to post's caller unchanged.
        throw;
    }
    dataset().reopen();
    // The sum of diff_value is read back as text with its point turned into a comma, so -10.50
    // shows as -10,50. coalesce gives 0 for a count with no lines.
    interaction().inform(
        this,
        u"Инвентаризация № %1 проведена: расхождений %2 на сумму %3 р."_qs.arg(m_count).arg(differing).arg(
            firstValue(m_dm.connection.read(u"select coalesce(sum(diff_value), 0)::text from "
                                            "stk_stocks.stock_count_line where id_stock_count = :c"_qs,
                                            {{u"c"_qs, m_count}}))
                .toString()
                .replace(u'.', u',')),
        u"Проведение"_qs);
}

void StockCountScreen::print()
{
    QTextDocument document;
    // The list is built from the lines as currently loaded, with the organization name, the
    // warehouse, the count number and the count's date.
    stockCountDocument(document, dataset(), {organizationName(m_dm.connection), m_warehouse, QString::number(m_count)},
                       m_date);
    interaction().print(this, document, u"Инвентаризационная опись"_qs, false);
}
