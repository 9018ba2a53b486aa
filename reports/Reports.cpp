#include "Reports.h"

#include "Dataset.h"
#include "DatasetModel.h"

#include <QLocale>
#include <QTextDocument>

namespace report_sql {

namespace {

const QString Earnings = QStringLiteral("accounts_dep.earnings(s.kol_vo, s.brak, s.cena)");

} // namespace

QString byWorker()
{
    return u"select p.id, p.s_caption as fio, count(*) as records, sum(s.kol_vo) as kol_vo, sum(s.brak) as brak, "
           "sum(s.time) as hours, sum(%1) as summa from accounts_dep.smena s join cmn_contractor.person p on p.id = "
           "s.w_id where s.data between :date_from and :date_to group by p.id, p.s_caption order by p.s_caption"_qs
        .arg(Earnings);
}

QString byProduct()
{
    return u"select ii.marka, ot.s_caption as vid_oper, sum(s.kol_vo) as kol_vo, sum(s.brak) as brak, "
           "sum(s.kol_vo - s.brak) as good, sum(%1) as summa from accounts_dep.smena s join "
           "cmn_inventory_items.inventory_items ii on ii.id = s.i_id join mnf_operation.operation o on o.id = s.o_id "
           "join mnf_operation.operation_type ot on ot.id = o.id_type where s.data between :date_from and :date_to "
           "group by ii.marka, o.orderby, o.id, ot.s_caption order by ii.marka, o.orderby"_qs
        .arg(Earnings);
}

// Each order row with the pieces it has finished (what current production
// shows) and the labour and material of the period.
QString byOrder()
{
    return u"select as1.id_app_doc, as1.id, ii.marka, as1.cnt, as1.done as made, case when "
           "as1.accept_stock = 2 then 'На складе' when as1.state = 3 then 'Готова' when as1.state = 2 then "
           "'В производстве' when as1.state = 1 then 'В резерве' else 'Новая' end as s_state, (select "
           "coalesce(sum(%1), 0) from accounts_dep.smena s where s.id_doc_item = as1.id and s.data between "
           ":date_from and :date_to) as job, coalesce(as1.gds_price, 0) as gds from mnf_app.app_spec as1 join "
           "mnf_app.app_doc ad on ad.id = as1.id_app_doc join cmn_inventory_items.inventory_items ii on ii.id = "
           "as1.id_ii where ad.d_date::date between :date_from and :date_to or exists (select 1 from "
           "accounts_dep.smena s where s.id_doc_item = as1.id and s.data between :date_from and :date_to) order by "
           "as1.id_app_doc desc, as1.id"_qs
        .arg(Earnings);
}

QString workerRecords()
{
    return u"select s.id, s.data, s.smena, ii.marka, ot.s_caption as vid_oper, s.kol_vo, s.brak, s.time, s.cena, "
           "%1 as summa from accounts_dep.smena s join cmn_inventory_items.inventory_items ii on ii.id = s.i_id join "
           "mnf_operation.operation o on o.id = s.o_id join mnf_operation.operation_type ot on ot.id = o.id_type "
           "where s.w_id = :w_id and s.data between :date_from and :date_to order by s.data, s.smena, s.id"_qs
        .arg(Earnings);
}

QString timeSheet()
{
    QStringList days, hours, worked;
    for (int d = 1; d <= 31; ++d) {
        days << u"h.d%1"_qs.arg(d);
        hours << u"coalesce(h.d%1, 0)"_qs.arg(d);
        worked << u"(coalesce(h.d%1, 0) > 0)::int"_qs.arg(d);
    }
    return u"select h.w_id, p.s_caption as fio, %1, %2 as hours, %3 as days from accounts_dep.h_tabel h join "
           "cmn_contractor.person p on p.id = h.w_id where h.month = :month and h.year = :year and h.smena = :shift "
           "order by p.s_caption"_qs
        .arg(days.join(u", "_qs), hours.join(u" + "_qs), worked.join(u" + "_qs));
}

} // namespace report_sql

namespace {

QString escaped(const QString& text)
{
    return text.toHtmlEscaped();
}

QString heading(const QString& name, const QString& period)
{
    return u"<h3 align='center'>%1</h3><p align='center'>%2</p><p align='right'>Дата печати: %3</p>"_qs.arg(
        escaped(name), escaped(period), QDate::currentDate().toString(u"dd.MM.yyyy"_qs));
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
            const auto align = grid.data(grid.index(r, c), Qt::TextAlignmentRole).value<Qt::Alignment>();
            html += u"<td align='%1'>%2</td>"_qs.arg(align & Qt::AlignRight ? u"right"_qs : u"left"_qs,
                                                     escaped(grid.data(grid.index(r, c)).toString()));
        }
        html += u"</tr>"_qs;
    }
    return html + u"</table>"_qs;
}

QString signatures(const QStringList& who)
{
    QString html = u"<br><table width='100%'>"_qs;
    for (const QString& role : who)
        html += u"<tr><td>%1</td><td>____________________ / ____________________ /</td></tr>"_qs.arg(escaped(role));
    return html + u"</table>"_qs;
}

} // namespace

void tableDocument(QTextDocument& document, const QString& name, const QString& period, const DatasetModel& grid,
                   const QString& totals)
{
    document.setHtml(heading(name, period) + table(grid) + u"<p><b>%1</b></p>"_qs.arg(escaped(totals)));
}

void timeSheetDocument(QTextDocument& document, const DatasetModel& sheet, int month, int year, int shift)
{
    const Dataset& ds = sheet.dataset();
    const QDate first(year, month, 1);
    const int length = first.daysInMonth();
    const QString period = u"за %1 %2 г., смена %3 (с %4 по %5)"_qs.arg(QLocale().standaloneMonthName(month))
                               .arg(year)
                               .arg(shift)
                               .arg(first.toString(u"dd.MM.yyyy"_qs), first.addDays(length - 1).toString(u"dd.MM.yyyy"_qs));
    QString html = heading(u"ТАБЕЛЬ учета рабочего времени"_qs, period);
    html += u"<table border='1' cellspacing='0' cellpadding='2' width='100%' style='font-size:8pt'>"_qs;
    html += u"<tr><th rowspan='2'>№ п/п</th><th rowspan='2'>Фамилия, инициалы</th>"_qs;
    // Both bands have sixteen day columns: 1–15 and a blank, then 16–31.
    for (int d = 1; d <= 15; ++d)
        html += u"<th>%1</th>"_qs.arg(d);
    html += u"<th></th><th>Дней</th><th>Часов</th></tr><tr>"_qs;
    for (int d = 16; d <= 31; ++d)
        html += d <= length ? u"<th>%1</th>"_qs.arg(d) : u"<th>X</th>"_qs;
    html += u"<th>за месяц</th><th>за месяц</th></tr>"_qs;
    const auto cell = [&](int row, int day) {
        if (day > length)
            return u"<td align='center'>X</td>"_qs;
        const QDate date(year, month, day);
        const bool weekend = date.dayOfWeek() >= 6;
        const int c = ds.columnIndex(u"d%1"_qs.arg(day));
        const long long hours = ds.isNull(row, c) ? 0 : ds.text(row, c).toLongLong();
        const QString code = hours > 0 ? u"Я"_qs : weekend ? u"В"_qs : QString();
        return u"<td align='center'%1>%2<br>%3</td>"_qs.arg(weekend ? u" bgcolor='#dddddd'"_qs : QString(), code,
                                                            hours > 0 ? QString::number(hours) : QString());
    };
    for (int row = 0; row < ds.rowCount(); ++row) {
        const auto half = [&](int from, int to) {
            long long days = 0, hours = 0;
            for (int d = from; d <= std::min(to, length); ++d) {
                const int c = ds.columnIndex(u"d%1"_qs.arg(d));
                const long long h = ds.isNull(row, c) ? 0 : ds.text(row, c).toLongLong();
                days += h > 0;
                hours += h;
            }
            return std::pair{days, hours};
        };
        const auto [days1, hours1] = half(1, 15);
        const auto [days2, hours2] = half(16, 31);
        html += u"<tr><td rowspan='2' align='center'>%1</td><td rowspan='2'>%2</td>"_qs.arg(row + 1).arg(
            escaped(ds.text(row, ds.columnIndex(u"fio"_qs))));
        for (int d = 1; d <= 15; ++d)
            html += cell(row, d);
        html += u"<td></td><td align='center'>%1</td><td align='center'>%2</td></tr><tr>"_qs.arg(days1).arg(hours1);
        for (int d = 16; d <= 31; ++d)
            html += cell(row, d);
        html += u"<td align='center'>%1 / %2</td><td align='center'>%3 / %4</td></tr>"_qs.arg(days2)
                    .arg(days1 + days2)
                    .arg(hours2)
                    .arg(hours1 + hours2);
    }
    html += u"</table>"_qs + signatures({u"Табель составил"_qs, u"Руководитель подразделения"_qs});
    document.setHtml(html);
}

void pieceworkDocument(QTextDocument& document, const DatasetModel& records, const QDate& date, int shift)
{
    const Dataset& ds = records.dataset();
    Decimal pieces, rejects, amount;
    for (int row = 0; row < ds.rowCount(); ++row) {
        pieces = pieces + ds.value(row, ds.columnIndex(u"kol_vo"_qs)).value<Decimal>();
        rejects = rejects + Decimal(ds.text(row, ds.columnIndex(u"brak"_qs)).toLongLong());
        amount = amount + ds.value(row, ds.columnIndex(u"summa"_qs)).value<Decimal>();
    }
    const QString shiftName = shift == 4 ? u"переработка"_qs : u"смена %1"_qs.arg(shift);
    QString html = heading(u"НАРЯД на сдельную работу"_qs, u"%1, %2"_qs.arg(date.toString(u"dd.MM.yyyy"_qs), shiftName));
    html += table(records);
    html += u"<p><b>Итого: %1 шт., брак %2 шт., сумма %3 р.</b></p>"_qs.arg(
        gridText(u"kol_vo"_qs, QVariant::fromValue(pieces)), gridText(u"brak"_qs, QVariant::fromValue(rejects)),
        gridText(u"summa"_qs, QVariant::fromValue(amount)));
    html += signatures({u"Мастер"_qs, u"Исполнитель(и)"_qs});
    document.setHtml(html);
}
