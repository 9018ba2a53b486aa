/*
 * Builds the SQL for the reports and turns their datasets into HTML forms in a QTextDocument for
 * printing. The report_sql functions return statements with named parameters, and every earnings
 * figure goes through the one server function held in Earnings. The anonymous helpers escape text
 * and assemble headings, form heads, cells, grids and signature blocks; the public builders
 * combine them and finish with setHtml, which turns on word wrapping before the HTML is loaded.
 * The time sheet is laid out again and again at A4 landscape size, with a page break added before
 * each worker's row that would straddle a page, until every row fits; its heading rows are then
 * set to repeat.
 */
#include "Reports.h"

#include "Dataset.h"
#include "DatasetModel.h"

#include "Connection.h"

#include <QAbstractTextDocumentLayout>
#include <QLocale>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextFrame>
#include <QTextOption>
#include <QTextTable>

#include <QTextDocument>
#include <algorithm>
#include <set>

namespace report_sql {

namespace {

// Every query shows or sums earnings through this one server call on quantity, rejects and price,
// so all reports agree on the money.
const QString Earnings = QStringLiteral("accounts_dep.earnings(s.kol_vo, s.brak, s.cena)");

}   // namespace

// Per worker over :date_from to :date_to, both ends included: record count, quantity, rejects,
// hours and earnings. The inner join leaves out workers with no records in the period.
QString byWorker()
{
    return u"select p.id, p.s_caption as fio, count(*) as records, sum(s.kol_vo) as kol_vo, sum(s.brak) as brak, "
           "sum(s.time) as hours, sum(%1) as summa from accounts_dep.smena s join cmn_contractor.person p on p.id = "
           "s.w_id where s.data between :date_from and :date_to group by p.id, p.s_caption order by p.s_caption"_qs.arg(
               Earnings);
}

// Grouped by product and operation: o.orderby and o.id in the grouping keep two operations of the
// same type apart and order them by their position in the route.
QString byProduct()
{
    return u"select ii.marka, ot.s_caption as vid_oper, sum(s.kol_vo) as kol_vo, sum(s.brak) as brak, "
           "sum(s.kol_vo - s.brak) as good, sum(%1) as summa from accounts_dep.smena s join "
           "cmn_inventory_items.inventory_items ii on ii.id = s.i_id join mnf_operation.operation o on o.id = s.o_id "
           "join mnf_operation.operation_type ot on ot.id = o.id_type where s.data between :date_from and :date_to "
           "group by ii.marka, o.orderby, o.id, ot.s_caption order by ii.marka, o.orderby"_qs.arg(Earnings);
}

// Each order row with the pieces it has finished (what current production
// shows) and the labour and material of the period: the rows of the period's
// orders and the rows worked on in it.  Both are found through their dates
// (app_doc_d_date, smena_data_id_doc_item) and the rows then by key, so that
// the report reads the period, not the whole history; the period's earnings
// are summed from the same index.
QString byOrder()
{
    // A stock acceptance of 2 outranks any state in s_state. The order date test ends at :date_to
    // + 1 exclusive, so a timestamp anywhere on the last day still counts. The union all may name
    // a row twice, which = any ignores, so each order row appears once, and rows without period
    // work show job 0.
    return u"select as1.id_app_doc, as1.id, ii.marka, as1.cnt, as1.done as made, case when "
           "as1.accept_stock = 2 then 'На складе' when as1.state = 3 then 'Готова' when as1.state = 2 then "
           "'В производстве' when as1.state = 1 then 'В резерве' else 'Новая' end as s_state, coalesce(w.job, 0) as "
           "job, coalesce(as1.gds_price, 0) as gds from mnf_app.app_spec as1 join cmn_inventory_items.inventory_items "
           "ii on ii.id = as1.id_ii left join (select s.id_doc_item, sum(%1) as job from accounts_dep.smena s where "
           "s.data between :date_from and :date_to group by s.id_doc_item) w on w.id_doc_item = as1.id where as1.id = "
           "any (array(select as2.id from mnf_app.app_spec as2 where as2.id_app_doc = any (array(select ad.id from "
           "mnf_app.app_doc ad where ad.d_date >= :date_from and ad.d_date < :date_to + 1)) union all select "
           "s.id_doc_item from accounts_dep.smena s where s.data between :date_from and :date_to)) order by "
           "as1.id_app_doc desc, as1.id"_qs.arg(Earnings);
}

QString workerRecords()
{
    // One worker's records (:w_id) in the period, in date, shift and id order, each with its own
    // earnings.
    return u"select s.id, s.data, s.smena, ii.marka, ot.s_caption as vid_oper, s.kol_vo, s.brak, s.time, s.cena, "
           "%1 as summa from accounts_dep.smena s join cmn_inventory_items.inventory_items ii on ii.id = s.i_id join "
           "mnf_operation.operation o on o.id = s.o_id join mnf_operation.operation_type ot on ot.id = o.id_type "
           "where s.w_id = :w_id and s.data between :date_from and :date_to order by s.data, s.smena, s.id"_qs.arg(
               Earnings);
}

QString timeSheet()
{
    // A time sheet row holds columns d1 to d31; the three lists build the day columns, their hour
    // sum and the count of days with hours above zero.
    QStringList days, hours, worked;
    for (int d = 1; d <= 31; ++d) {
        days << u"h.d%1"_qs.arg(d);
        hours << u"coalesce(h.d%1, 0)"_qs.arg(d);
        // Casting the comparison to int makes each worked day add 1: hours 8, null and 4 on three
        // days give 12 hours and 2 days.
        worked << u"(coalesce(h.d%1, 0) > 0)::int"_qs.arg(d);
    }
    // The left joins keep a sheet row whose person has no position or department; month, year and
    // shift pick the sheet.
    return u"select h.id, h.w_id, p.s_caption as fio, %1, %2 as hours, %3 as days, p.s_second_name, p.s_first_name, "
           "p.s_third_name, p.s_tab_number, sp.s_caption as s_staffpos, dep.s_caption as s_department from "
           "accounts_dep.h_tabel h join cmn_contractor.person p on p.id = h.w_id left join hrms_staffpos.staffpos sp "
           "on sp.id = p.id_staffpos left join cmn_department.department dep on dep.id = p.id_department where "
           "h.month = :month and h.year = :year and h.smena = :shift order by p.s_caption"_qs.arg(
               days.join(u", "_qs), hours.join(u" + "_qs), worked.join(u" + "_qs));
}

QString pieceworkOrder()
{
    // All records of one date and shift, ordered by name, then person id, product and operation
    // position, so namesakes stay apart and each person's rows come together.
    return u"select s.id, s.w_id, p.s_caption as fio, p.s_second_name, p.s_first_name, p.s_third_name, p.s_tab_number, "
           "dep.s_caption as s_department, ii.marka, ot.s_caption as vid_oper, s.time, s.kol_vo, s.brak, s.cena, "
           "%1 as summa from accounts_dep.smena s join cmn_contractor.person p on p.id = s.w_id left join "
           "cmn_department.department dep on dep.id = p.id_department join cmn_inventory_items.inventory_items ii on "
           "ii.id = s.i_id join mnf_operation.operation o on o.id = s.o_id join mnf_operation.operation_type ot on "
           "ot.id = o.id_type where s.data = :data and s.smena = :shift order by p.s_caption, p.id, ii.marka, "
           "o.orderby, s.id"_qs.arg(Earnings);
}

QString organization()
{
    // The setting name 'organization' is the same one OrganizationEditor passes to
    // set_firm_setting.
    return u"select s_value from public.firm_setting where s_name = 'organization'"_qs;
}

}   // namespace report_sql

QString organizationName(Connection& connection)
{
    // The editor shows this trimmed value when it opens, and the printed form heads take the name
    // from it.
    return firstValue(connection.read(report_sql::organization())).toString().trimmed();
}

namespace {

QString escaped(const QString& text)
{
    return text.toHtmlEscaped();
}

// Lines break between words only, so that a column is as wide as its longest
// word or number and nothing reads "Час/ы" or "12.12.202/6".
void setHtml(QTextDocument& document, const QString& html)
{
    QTextOption option = document.defaultTextOption();
    // QTextDocument's default wrap also breaks inside a word that is too long; WordWrap makes the
    // word widen its column instead.
    option.setWrapMode(QTextOption::WordWrap);
    document.setDefaultTextOption(option);
    document.setHtml(html);
}

// The form's main table (the one whose first heading is `firstHeading`)
// repeats its first `rows` rows, its headings, at the top of every page.
void repeatHeadings(QTextDocument& document, const QString& firstHeading, int rows)
{
    // Only top-level frames are searched, so a table nested in another is never matched; the first
    // match gets the setting and the search stops.
    for (QTextFrame* frame : document.rootFrame()->childFrames()) {
        auto* table = qobject_cast<QTextTable*>(frame);
        // A table is recognised by the text of its top-left cell starting with the given heading.
        if (!table || !table->cellAt(0, 0).firstCursorPosition().block().text().startsWith(firstHeading))
            continue;
        QTextTableFormat format = table->format();
        // The header row count makes Qt repeat those rows at the top of each page when the
        // document is paginated for printing.
        format.setHeaderRowCount(rows);
        table->setFormat(format);
        return;
    }
}

// A4 across, in points: the page the forms are laid out on.
const QSizeF FormPage(842, 595);

// The first line, counted over the tables headed `firstHeading` (after their
// `headingRows`), that does not lie whole on the page its table begins on:
// parted by the page's end, or past it.  -1 when every table fits its page.
int firstLineOffItsPage(QTextDocument& document, const QString& firstHeading, int headingRows)
{
    // With a page size set, the layout stacks the pages vertically, so a block's page is its
    // coordinate divided by the page height.
    const qreal page = document.pageSize().height();
    QAbstractTextDocumentLayout* layout = document.documentLayout();
    const auto pageOf = [&](const QTextCursor& at, bool bottom) {
        const QRectF rect = layout->blockBoundingRect(at.block());
        // Half a point off the bottom keeps a block that ends exactly on a page boundary on that
        // page: bottom 595 with a page of 595 gives page 0, not 1.
        return int((bottom ? rect.bottom() - 0.5 : rect.top()) / page);
    };
    int counted = 0;
    for (QTextFrame* frame : document.rootFrame()->childFrames()) {
        auto* table = qobject_cast<QTextTable*>(frame);
        // A table that holds only heading rows has no line to check and is skipped without
        // advancing the count.
        if (!table || !table->cellAt(0, 0).firstCursorPosition().block().text().startsWith(firstHeading)
            || table->rows() <= headingRows)
            continue;
        // The page of the first data row's first cell stands for the page the table begins on.
        const int begins = pageOf(table->cellAt(headingRows, 0).firstCursorPosition(), false);
        // counted advances once per finished row across all matching tables, so the result indexes
        // the worker lines as timeSheetDocument lists them.
        for (int row = headingRows; row < table->rows(); ++row, ++counted)
            for (int column = 0; column < table->columns(); ++column) {
                const QTextTableCell cell = table->cellAt(row, column);
                // A cell that starts or ends on another page marks its row as parted. For a
                // table's first data row the answer is -1, which ends the whole search, because a
                // break before that row is already where its table starts.
                if (pageOf(cell.firstCursorPosition(), false) != begins
                    || pageOf(cell.lastCursorPosition(), true) != begins)
                    return row == headingRows ? -1 : counted;   // a line taller than a page stays where it is
            }
    }
    // Also reached when no table carries the heading.
    return -1;
}

QString heading(const QString& name, const QString& period)
{
    // Stamps today's date as the print date, so the same report printed on another day reads
    // differently.
    return u"<h3 align='center'>%1</h3><p align='center'>%2</p><p align='right'>Дата печати: %3</p>"_qs.arg(
        escaped(name), escaped(period), QDate::currentDate().toString(u"dd.MM.yyyy"_qs));
}

// The head of a form: the organisation and the department, each over its
// label, then the document's number and date (and period), then its title.
QString formHead(const FormHeader& head, const QString& title, const QString& period = {})
{
    // An empty value still gets a non-breaking space, so the underlined line keeps its height.
    const auto line = [](const QString& value, const QString& label) {
        return u"<tr><td style='border-bottom:1px solid black'>%1</td></tr><tr><td align='center' "
               "style='font-size:7pt'>%2</td></tr>"_qs.arg(value.isEmpty() ? u"&nbsp;"_qs : escaped(value), label);
    };
    QString html = u"<table width='100%' cellspacing='0' cellpadding='1'>"_qs
                   + line(head.organization, u"(наименование организации)"_qs)
                   + line(head.department, u"(структурное подразделение)"_qs) + u"</table><br>"_qs;
    // The period column appears only when a period is given: the time sheet passes one, while the
    // piecework order and the stock count do not.
    html += u"<table align='center' border='1' cellspacing='0' cellpadding='3'><tr><th>Номер документа</th>"
            "<th>Дата составления</th>%1</tr><tr><td align='center'>%2</td><td align='center'>%3</td>%4</tr></table>"_qs
                .arg(period.isEmpty() ? QString() : u"<th>Отчетный период</th>"_qs, escaped(head.number),
                     head.date.toString(u"dd.MM.yyyy"_qs),
                     period.isEmpty() ? QString() : u"<td align='center'>%1</td>"_qs.arg(escaped(period)));
    return html + u"<h3 align='center'>%1</h3>"_qs.arg(escaped(title));
}

// "Иванов И.И." from a row's surname, first name and patronymic; the full
// name when the parts are not filled in.
QString shortName(const Dataset& ds, int row)
{
    // Each part is looked up by column name. For example, a surname with an empty first name and
    // patronymic gives just the surname.
    const auto part = [&](const char* field) {
        return ds.text(row, ds.columnIndex(QString::fromLatin1(field))).trimmed();
    };
    const QString surname = part("s_second_name");
    // Without a surname it falls back to the fio column, which the time-sheet and piecework
    // queries supply.
    if (surname.isEmpty())
        return part("fio");
    QString name = surname + u' ';
    for (const QString& given : {part("s_first_name"), part("s_third_name")})
        if (!given.isEmpty())
            name += given.left(1) + u'.';
    // trimmed drops the trailing space left when neither given name is filled.
    return name.trimmed();
}

// The departments of the rows, each once, in the order met.
QString departmentsOf(const Dataset& ds)
{
    QStringList names;
    for (int row = 0; row < ds.rowCount(); ++row) {
        // Names are compared after trimming, so two that differ only in surrounding spaces count
        // as one.
        const QString name = ds.text(row, ds.columnIndex(u"s_department"_qs)).trimmed();
        if (!name.isEmpty() && !names.contains(name))
            names << name;
    }
    return names.join(u", "_qs);
}

QString cell(const QString& text, bool number, const QString& extra = {})
{
    // The text is always escaped, so callers pass plain text; extra goes into the tag as given, as
    // attributes, and number only right-aligns the cell.
    return u"<td%1%2>%3</td>"_qs.arg(number ? u" align='right'"_qs : QString(), extra, escaped(text));
}

// The rows of a grid as an HTML table with its titles.
QString table(const DatasetModel& grid)
{
    QString html = u"<table border='1' cellspacing='0' cellpadding='3' width='100%'><tr>"_qs;
    for (int c = 0; c < grid.columnCount(); ++c)
        html += u"<th>%1</th>"_qs.arg(escaped(grid.headerData(c, Qt::Horizontal).toString()));
    html += u"</tr>"_qs;
    for (int r = 0; r < grid.rowCount(); ++r) {
        html += u"<tr>"_qs;
        for (int c = 0; c < grid.columnCount(); ++c) {
            // Only right alignment from the model's alignment role carries over, as the number
            // flag; any other alignment renders as plain left text.
            const auto align = grid.data(grid.index(r, c), Qt::TextAlignmentRole).value<Qt::Alignment>();
            html += cell(grid.data(grid.index(r, c)).toString(), align & Qt::AlignRight);
        }
        html += u"</tr>"_qs;
    }
    return html + u"</table>"_qs;
}

// Who signs: each with a line for the position, the signature and the name.
QString signatures(const QStringList& who)
{
    QString html = u"<br><table width='100%' cellspacing='0' cellpadding='4'>"_qs;
    for (const QString& role : who) {
        html += u"<tr><td>%1</td>"_qs.arg(escaped(role));
        // Three labelled blanks per signer (position, signature, its transcript), then a blank for
        // the date.
        for (const char* label : {"должность", "подпись", "расшифровка подписи"})
            html += u"<td align='center' style='font-size:7pt'>____________________<br>(%1)</td>"_qs.arg(
                QString::fromUtf8(label));
        html += u"<td align='center' style='font-size:7pt'>«___» ________ 20__ г.</td></tr>"_qs;
    }
    return html + u"</table>"_qs;
}

}   // namespace

void tableDocument(QTextDocument& document, const QString& name, const QString& period, const DatasetModel& grid,
                   const QString& totals)
{
    // The totals line is escaped and set in bold under the grid.
    setHtml(document, heading(name, period) + table(grid) + u"<p><b>%1</b></p>"_qs.arg(escaped(totals)));
}

void timeSheetDocument(QTextDocument& document, const Dataset& ds, FormHeader head, int month, int year, int shift)
{
    const QDate first(year, month, 1);
    // length bounds every day loop below: in a 28-day month, days 29 to 31 print X and never enter
    // the sums.
    const int length = first.daysInMonth();
    // head comes by value, so filling in the department leaves the caller's header as it was.
    if (head.department.isEmpty())
        head.department = departmentsOf(ds);
    // Shift 4 takes its own label instead of the numbered one.
    const QString period =
        u"с %1 по %2, %3"_qs.arg(first.toString(u"dd.MM.yyyy"_qs), first.addDays(length - 1).toString(u"dd.MM.yyyy"_qs),
                                 shift == 4 ? u"переработка"_qs : u"смена %1"_qs.arg(shift));
    const QString opening = formHead(head, u"ТАБЕЛЬ учета рабочего времени"_qs, period);
    // One table row a worker: each day column holds the day of the first half
    // above the day of the second (1 over 16, ... 15 over 31, an X over a day
    // the month lacks), as the form's two lines do.
    QString headings =
        u"<tr><th rowspan='2'>№ п/п</th><th rowspan='2'>Фамилия, инициалы, должность</th>"
        "<th rowspan='2'>Табельный номер</th><th colspan='16'>Отметки о явках и неявках на работу по числам "
        "месяца</th><th colspan='2'>Отработано за половину месяца</th><th colspan='2'>Отработано за месяц</th>"
        "</tr><tr>"_qs;
    // Each day cell stacks its two days with a horizontal rule between them.
    const QString rule = u"<hr>"_qs;
    // Sixteen columns: column 16 has X on top, since the first half has only 15 days, and 31 below
    // only when the month has it; in a 30-day month, column 15 shows 15 over 30 and column 16
    // shows X over X.
    for (int d = 1; d <= 16; ++d)
        headings += u"<th>%1%2%3</th>"_qs.arg(d <= 15 ? QString::number(d) : u"X"_qs, rule,
                                              d + 15 <= length ? QString::number(d + 15) : u"X"_qs);
    headings += u"<th>дней</th><th>часов</th><th>дней</th><th>часов</th></tr>"_qs;
    const auto hoursOn = [&](int row, int day) {
        const int c = ds.columnIndex(u"d%1"_qs.arg(day));
        // A null hour cell counts as 0; the text is parsed as a whole number.
        return ds.isNull(row, c) ? 0LL : ds.text(row, c).toLongLong();
    };
    // A day's code over the hours worked; an X for a day the month lacks.
    const auto dayMark = [&](int row, int day) {
        if (day > length || day < 1)
            return u"X<br>&nbsp;"_qs;
        // A day with no hours on a Saturday or Sunday (dayOfWeek 6 or 7) is marked as a day off,
        // while a weekend with hours counts as attendance.
        const bool weekend = QDate(year, month, day).dayOfWeek() >= 6;
        const long long hours = hoursOn(row, day);
        const QString code = hours > 0 ? u"Я"_qs : weekend ? u"В"_qs : u"&nbsp;"_qs;
        return code + u"<br>"_qs + (hours > 0 ? QString::number(hours) : u"&nbsp;"_qs);
    };
    std::vector<QString> lines;
    for (int row = 0; row < ds.rowCount(); ++row) {
        QString html;
        // half stops at the month's length, so for a 30-day month half(16, 31) covers days 16 to
        // 30.
        const auto half = [&](int from, int to) {
            long long days = 0, hours = 0;
            for (int d = from; d <= std::min(to, length); ++d) {
                days += hoursOn(row, d) > 0;
                hours += hoursOn(row, d);
            }
            return std::pair{days, hours};
        };
        const auto [days1, hours1] = half(1, 15);
        const auto [days2, hours2] = half(16, 31);
        const QString position = ds.text(row, ds.columnIndex(u"s_staffpos"_qs)).trimmed();
        // Row numbers start at 1; the position goes under the short name on its own line when it
        // is known.
        html += u"<tr><td align='center'>%1</td><td>%2%3</td><td align='center'>%4</td>"_qs.arg(row + 1).arg(
            escaped(shortName(ds, row)), position.isEmpty() ? QString() : u"<br>"_qs + escaped(position),
            escaped(ds.text(row, ds.columnIndex(u"s_tab_number"_qs))));
        for (int d = 1; d <= 16; ++d)
            html += u"<td align='center'>%1%2%3</td>"_qs.arg(d <= 15 ? dayMark(row, d) : u"X<br>&nbsp;"_qs, rule,
                                                             dayMark(row, d + 15));
        // The half-month columns stack first-half days and hours over second-half ones, and the
        // month columns sum both halves.
        html +=
            u"<td align='center'>%1%5%2</td><td align='center'>%3%5%4</td>"_qs.arg(days1)
                .arg(days2)
                .arg(hours1)
                .arg(hours2)
                .arg(rule)
            + u"<td align='center'>%1</td><td align='center'>%2</td></tr>"_qs.arg(days1 + days2).arg(hours1 + hours2);
        // Each worker's row is kept apart so the page loop below can rebuild the tables around any
        // set of split points.
        lines.push_back(html);
    }
    QString tail = u"<p style='font-size:7pt'>Коды: Я — явка, В — выходной день. Над чертой — числа с 1 по 15, "
                   "под чертой — с 16 по 31; у каждого числа код над отработанными часами.</p>"_qs;
    tail += signatures({u"Ответственное лицо"_qs, u"Руководитель структурного подразделения"_qs});
    // A worker's line is never parted by a page, and every page begins with
    // the headings: the sheet is laid out on an A4 page across, and where a
    // line would not lie whole on its table's page, a new page and table begin.
    std::set<int> pageStarts;
    // Each pass lays out the whole sheet and adds at most one break. The row it reports never
    // begins a table, so it is never already recorded, and lines.size() + 1 passes are enough.
    for (int pass = 0; pass <= int(lines.size()); ++pass) {
        QString html = opening;
        // row runs to lines.size() inclusive, so the last step only closes the open table.
        for (int row = 0; row <= int(lines.size()); ++row) {
            // A table opens at row 0 and at each recorded page start; each later table begins with
            // a forced page break and its own two heading rows.
            if (row == 0 || row == int(lines.size()) || pageStarts.count(row)) {
                if (row > 0)
                    html += u"</table>"_qs;
                if (row == int(lines.size()))
                    break;
                html +=
                    u"<table border='1' cellspacing='0' cellpadding='2' width='100%' style='font-size:7pt%1'>"_qs.arg(
                        row > 0 ? u"; page-break-before: always"_qs : QString())
                    + headings;
            }
            html += lines[size_t(row)];
        }
        // With no workers the loop emits no table at all, so an empty one with the headings is
        // added.
        if (lines.empty())
            html += u"<table border='1' cellspacing='0' cellpadding='2' width='100%' style='font-size:7pt'>"_qs
                    + headings + u"</table>"_qs;
        setHtml(document, html + tail);
        // The page size must be set for firstLineOffItsPage's division to mean pages of this form.
        document.setPageSize(FormPage);
        // Two heading rows, matching the two-row header built above.
        const int parted = firstLineOffItsPage(document, u"№ п/п"_qs, 2);
        if (parted < 0)
            break;
        // The next pass starts a new page and table at that worker's row.
        pageStarts.insert(parted);
    }
    // Only the first matching table gets repeating headings; the later ones already begin with
    // their own.
    repeatHeadings(document, u"№ п/п"_qs, 2);
}

void pieceworkDocument(QTextDocument& document, const Dataset& ds, FormHeader head, const QDate& date, int shift)
{
    // The department is filled from the rows only when the caller gave none.
    if (head.department.isEmpty())
        head.department = departmentsOf(ds);
    const QString shiftName = shift == 4 ? u"переработка"_qs : u"смена %1"_qs.arg(shift);
    QString html = formHead(head, u"НАРЯД на сдельную работу"_qs);
    html += u"<p align='center'>на %1, %2</p>"_qs.arg(date.toString(u"dd.MM.yyyy"_qs), shiftName);
    html += u"<table border='1' cellspacing='0' cellpadding='3' width='100%'><tr><th>№</th><th>Исполнитель</th>"
            "<th>Таб. №</th><th>Изделие</th><th>Операция</th><th>Ед. изм.</th><th>Часы</th><th>Кол-во</th>"
            "<th>Брак</th><th>Расценка, р.</th><th>Сумма, р.</th></tr>"_qs;
    const auto column = [&](const QString& field) { return ds.columnIndex(field); };
    Decimal pieces, rejects, amount;
    long long hours = 0;
    // Each performer's share of the order: hours and earnings, in the order met.
    struct Share {
        long long person = 0;
        QString name, number;
        long long hours = 0;
        Decimal amount;
    };
    std::vector<Share> shares;
    for (int row = 0; row < ds.rowCount(); ++row) {
        // summa arrives as the query's earnings; the row cell, the order total and the worker's
        // share all add this same value.
        const Decimal earned = ds.value(row, column(u"summa"_qs)).value<Decimal>();
        // Hours are parsed from the text as a whole number, and the same number feeds the row, the
        // total and the share.
        const long long worked = ds.text(row, column(u"time"_qs)).toLongLong();
        const QString name = shortName(ds, row), number = ds.text(row, column(u"s_tab_number"_qs));
        html += u"<tr>"_qs + cell(QString::number(row + 1), true) + cell(name, false) + cell(number, false)
                + cell(ds.text(row, column(u"marka"_qs)), false) + cell(ds.text(row, column(u"vid_oper"_qs)), false)
                + cell(u"шт."_qs, false) + cell(QString::number(worked), true)
                + cell(gridText(u"kol_vo"_qs, ds.value(row, column(u"kol_vo"_qs))), true)
                + cell(gridText(u"brak"_qs, ds.value(row, column(u"brak"_qs))), true)
                + cell(ds.value(row, column(u"cena"_qs)).value<Decimal>().toFixed(2, u','), true)
                + cell(earned.toFixed(2, u','), true) + u"</tr>"_qs;
        // Whatever type the column has (brak is a whole number), as the server wrote it.
        pieces = pieces + Decimal::parse(ds.text(row, column(u"kol_vo"_qs))).value_or(Decimal(0));
        rejects = rejects + Decimal::parse(ds.text(row, column(u"brak"_qs))).value_or(Decimal(0));
        amount = amount + earned;
        hours += worked;
        // Shares are keyed on the worker id, not the name, so two workers with the same short name
        // stay apart.
        const long long person = ds.text(row, column(u"w_id"_qs)).toLongLong();
        auto share = std::find_if(shares.begin(), shares.end(), [&](const Share& s) { return s.person == person; });
        if (share == shares.end())
            share = shares.insert(shares.end(), Share{person, name, number});
        share->hours += worked;
        share->amount = share->amount + earned;
    }
    // The total row puts hours, pieces and rejects under their columns, a blank under the price,
    // and the amount in bold.
    html += u"<tr><td></td><td colspan='5'><b>Итого</b></td>"_qs + cell(QString::number(hours), true)
            + cell(pieces.toString(u','), true) + cell(rejects.toString(u','), true) + u"<td></td>"_qs
            + u"<td align='right'><b>%1</b></td></tr></table>"_qs.arg(amount.toFixed(2, u','));
    html += u"<p><b>Исполнители</b></p><table border='1' cellspacing='0' cellpadding='3'><tr><th>Исполнитель</th>"
            "<th>Таб. №</th><th>Часы</th><th>Сумма, р.</th></tr>"_qs;
    for (const Share& share : shares)
        html += u"<tr>"_qs + cell(share.name, false) + cell(share.number, false)
                + cell(QString::number(share.hours), true) + cell(share.amount.toFixed(2, u','), true) + u"</tr>"_qs;
    html += u"</table>"_qs;
    html += signatures({u"Наряд выдал (мастер)"_qs, u"Работу принял (мастер)"_qs, u"Исполнитель(и)"_qs});
    setHtml(document, html);
    // Only the record table's single heading row repeats; its first heading is the number sign.
    repeatHeadings(document, u"№"_qs, 1);
}

void stockCountDocument(QTextDocument& document, const Dataset& ds, FormHeader head, const QDate& countedOn)
{
    QString html = formHead(head, u"ИНВЕНТАРИЗАЦИОННАЯ ОПИСЬ товарно-материальных ценностей"_qs);
    html += u"<p>Инвентаризация на %1. К началу проведения инвентаризации все расходные и приходные документы на "
            "ценности сданы в бухгалтерию; все ценности, поступившие под мою ответственность, оприходованы, а "
            "выбывшие списаны в расход.</p>"_qs.arg(countedOn.toString(u"dd.MM.yyyy"_qs));
    // The responsible person signs the statement above the list, before the table.
    html += signatures({u"Материально ответственное лицо"_qs});
    html += u"<table border='1' cellspacing='0' cellpadding='3' width='100%'><tr><th rowspan='2'>№ п/п</th>"
            "<th rowspan='2'>Наименование</th><th rowspan='2'>Код</th><th rowspan='2'>Ед. изм.</th>"
            "<th rowspan='2'>Цена, р.</th><th colspan='2'>Фактическое наличие</th><th colspan='2'>По данным учета</th>"
            "</tr><tr><th>кол-во</th><th>сумма, р.</th><th>кол-во</th><th>сумма, р.</th></tr>"_qs;
    const auto value = [&](int row, const char* field) {
        return ds.value(row, ds.columnIndex(QString::fromLatin1(field))).value<Decimal>();
    };
    Decimal countedTotal, booksTotal, countedValue, booksValue;
    for (int row = 0; row < ds.rowCount(); ++row) {
        // A null counted value leaves the row's actual quantity and sum cells blank.
        const bool counted = !ds.isNull(row, ds.columnIndex(u"counted"_qs));
        const Decimal price = value(row, "price"), books = value(row, "book_cnt"), actual = value(row, "counted");
        html += u"<tr>"_qs + cell(QString::number(row + 1), true)
                + cell(ds.text(row, ds.columnIndex(u"marka"_qs)), false)
                + cell(ds.text(row, ds.columnIndex(u"id_ii"_qs)), true)
                + cell(ds.text(row, ds.columnIndex(u"msm_caption"_qs)), false) + cell(price.toFixed(2, u','), true)
                + cell(counted ? actual.toString(u',') : QString(), true)
                + cell(counted ? (actual * price).toFixed(2, u',') : QString(), true) + cell(books.toString(u','), true)
                + cell((books * price).toFixed(2, u','), true) + u"</tr>"_qs;
        // The totals add every row, whether it was counted or not.
        countedTotal = countedTotal + actual;
        countedValue = countedValue + actual * price;
        booksTotal = booksTotal + books;
        booksValue = booksValue + books * price;
    }
    // The line count in the total row is the number of all rows.
    html += u"<tr><td></td><td colspan='4'><b>Итого: строк %1</b></td>"_qs.arg(ds.rowCount())
            + cell(countedTotal.toString(u','), true) + cell(countedValue.toFixed(2, u','), true)
            + cell(booksTotal.toString(u','), true) + cell(booksValue.toFixed(2, u','), true) + u"</tr></table>"_qs;
    html += signatures(
        {u"Председатель комиссии"_qs, u"Член комиссии"_qs, u"Член комиссии"_qs, u"Материально ответственное лицо"_qs});
    // The differences of a posted count, as a collation sheet lists them.
    QString differences;
    Decimal surplusValue, shortfallValue;
    for (int row = 0, n = 0; row < ds.rowCount(); ++row) {
        // Rows with a null or zero diff are left out, and n numbers only the rows that are listed.
        if (ds.isNull(row, ds.columnIndex(u"diff"_qs)) || value(row, "diff") == Decimal(0))
            continue;
        const Decimal diff = value(row, "diff"), worth = value(row, "diff_value");
        // A positive diff is a surplus; a negative one is a shortfall, printed negated with its
        // worth, so both sides show positive figures.
        const bool surplus = diff > Decimal(0);
        (surplus ? surplusValue : shortfallValue) = (surplus ? surplusValue : shortfallValue) + worth;
        // The empty string fills the cells of the side that does not apply.
        const QString none;
        differences +=
            u"<tr>"_qs + cell(QString::number(++n), true) + cell(ds.text(row, ds.columnIndex(u"marka"_qs)), false)
            + cell(ds.text(row, ds.columnIndex(u"msm_caption"_qs)), false)
            + cell(surplus ? diff.toString(u',') : none, true) + cell(surplus ? worth.toFixed(2, u',') : none, true)
            + cell(surplus ? none : (Decimal(0) - diff).toString(u','), true)
            + cell(surplus ? none : (Decimal(0) - worth).toFixed(2, u','), true) + u"</tr>"_qs;
    }
    // The collation sheet and its signatures appear only when some row differs; the shortfall
    // total is negated like its rows.
    if (!differences.isEmpty())
        html += u"<h3 align='center'>СЛИЧИТЕЛЬНАЯ ВЕДОМОСТЬ результатов инвентаризации</h3>"
                "<table border='1' cellspacing='0' cellpadding='3' width='100%'><tr><th rowspan='2'>№ п/п</th>"
                "<th rowspan='2'>Наименование</th><th rowspan='2'>Ед. изм.</th><th colspan='2'>Излишек</th>"
                "<th colspan='2'>Недостача</th></tr><tr><th>кол-во</th><th>сумма, р.</th><th>кол-во</th>"
                "<th>сумма, р.</th></tr>"_qs
                + differences + u"<tr><td></td><td colspan='3'><b>Итого</b></td>"_qs
                + cell(surplusValue.toFixed(2, u','), true) + u"<td></td>"_qs
                + cell((Decimal(0) - shortfallValue).toFixed(2, u','), true) + u"</tr></table>"_qs
                + signatures({u"Бухгалтер"_qs, u"Материально ответственное лицо"_qs});
    // No headings repeat here, unlike the other two forms.
    setHtml(document, html);
}
