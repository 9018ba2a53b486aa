// The reports, the time sheet, export to a spreadsheet and printing, on the
// demo data with two more records today: one split among a brigade, one with
// rejects.

#include "DbGrid.h"
#include "DemoProgram.h"
#include "OutsideProgram.h"
#include "ProductionJournal.h"
#include "Reports.h"
#include "ReportsScreen.h"
#include "TimeSheetScreen.h"
#include "Widgets.h"

#include <QAbstractTextDocumentLayout>
#include <QAction>
#include <QComboBox>
#include <QDateEdit>
#include <QLabel>
#include <QTemporaryDir>
#include <QTest>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextFrame>
#include <QTextTable>

#include <memory>

class TestReports : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup();

    void totalsAreTheJournals_data();
    void totalsAreTheJournals();
    void orderTotalsAreTheirColumns();
    void orderProgressIsTheJournalsAndCurrentProduction();
    void timeSheetHoldsTheRecordedHours();
    void anyGridToASpreadsheet();
    void printedFormsHaveTheirPages();
    void longFormsRepeatTheirHeadings();
    void whatIsPrintedIsWhatTheBoxesSay();
    void exportsAreNamedForTheirReport();
    void theOrganisationHeadsTheForms();

private:
    // The sum of the journal's "Итого (р.)", pieces and rejects over every
    // shift of the last three days, read through the journal's own datasets.
    QString journalSums();
    QString unzipped(const QString& file, const QString& member);

    std::unique_ptr<DemoProgram> program;
    QTemporaryDir dir;
};

void TestReports::init()
{
    program = std::make_unique<DemoProgram>();
    // Today, shift 1: 10 brackets bent by Сидоров and Кузнецов (divided), and
    // shift 2: 6 cut by Попов with 2 rejected.
    program->db.exec(
        u"insert into accounts_dep.smena (w_id, i_id, o_id, cena, kol_vo, brak, data, smena, time, ok, "
        "id_doc, id_doc_item, id_gds_use) values (3, 7, 2, 8.75, 10, 1, current_date, 1, 6, 'no', 3, 4, 1), "
        "(6, 7, 1, 12.5, 6, 2, current_date, 2, 3, 'no', 1, 1, 1); "
        "insert into accounts_dep.person_temp (id_smena, id_person) select max(id) - 1, 4 from "
        "accounts_dep.smena; select accounts_dep.divide_between_person((select max(id) - 1 from "
        "accounts_dep.smena)::int); select accounts_dep.h_tabel_refresh(w_id, smena, data) from "
        "(select distinct w_id, smena, data from accounts_dep.smena) s"_qs);
}

void TestReports::cleanup()
{
    program.reset();
}

QString TestReports::journalSums()
{
    Decimal pieces, rejects, earnings;
    for (int back = 0; back <= 2; ++back)
        for (int shift = 1; shift <= 4; ++shift) {
            Dataset& journal = program->screens.get<ProductionJournal>().records().shift(shift);
            journal.close();
            journal.setParam(u"data"_qs, QDate::currentDate().addDays(-back));
            journal.open();
            for (int row = 0; row < journal.rowCount(); ++row) {
                journal.setCurrentRow(row);
                pieces = pieces + journal.decimal(u"kol_vo"_qs);
                rejects = rejects + Decimal(journal.integer(u"brak"_qs));
                earnings = earnings + journal.decimal(u"summa"_qs);
            }
            journal.close();
        }
    return u"%1 %2 %3"_qs.arg(pieces.toString(), rejects.toString(), earnings.toFixed(2));
}

void TestReports::totalsAreTheJournals_data()
{
    QTest::addColumn<int>("report");
    QTest::addColumn<QString>("totals");   // from the journal's sums: pieces, rejects, hours or good pieces, earnings
    QTest::newRow("by worker") << 0 << "Итого: %1 шт., брак %2, %3 ч., %4 р.";
    QTest::newRow("by product") << 1 << "Итого: %1 шт., брак %2, годных %3, %4 р.";
}

void TestReports::totalsAreTheJournals()
{
    QFETCH(int, report);
    QFETCH(QString, totals);
    const QStringList sums = journalSums().split(u' ');
    const auto shown = [](const QString& field, const QString& number) {
        return gridText(field, QVariant::fromValue(*Decimal::parse(number)));
    };
    const QString hours =
        program->db.scalar(u"select sum(time) from accounts_dep.smena where data >= current_date - 2"_qs).toString();
    const QString good = QString::number(sums[0].toLongLong() - sums[1].toLongLong());
    QString seen;
    program->person.screens[u"Reports"_qs] = [&](QDialog& screen) {
        child<QDateEdit>(screen, u"from"_qs).setDate(QDate::currentDate().addDays(-2));
        child<QComboBox>(screen, u"report"_qs).setCurrentIndex(report);
        click(screen, u"build"_qs);
        seen = child<QLabel>(screen, u"totals"_qs).text();
    };
    program->menu(u"Отчеты"_qs, u"Сводные отчеты"_qs);
    QCOMPARE(seen, totals.arg(shown(u"kol_vo"_qs, sums[0]), shown(u"brak"_qs, sums[1]),
                              report == 0 ? shown(u"hours"_qs, hours) : shown(u"good"_qs, good),
                              shown(u"summa"_qs, sums[2])));
}

// The by-order totals line is the sums of its own columns, each in its place.
void TestReports::orderTotalsAreTheirColumns()
{
    Dataset rows(program->dm.connection, u"rows"_qs, report_sql::byOrder());
    rows.setParam(u"date_from"_qs, QDate::currentDate().addDays(-2));
    rows.setParam(u"date_to"_qs, QDate::currentDate());
    rows.open();
    Decimal labour, materials;
    for (int row = 0; row < rows.rowCount(); ++row) {
        rows.setCurrentRow(row);
        labour = labour + rows.decimal(u"job"_qs);
        materials = materials + rows.decimal(u"gds"_qs);
    }
    QVERIFY(labour != materials);   // a line that swapped them would be caught
    QString seen;
    program->person.screens[u"Reports"_qs] = [&](QDialog& screen) {
        child<QDateEdit>(screen, u"from"_qs).setDate(QDate::currentDate().addDays(-2));
        child<QComboBox>(screen, u"report"_qs).setCurrentIndex(2);
        click(screen, u"build"_qs);
        seen = child<QLabel>(screen, u"totals"_qs).text();
    };
    program->menu(u"Отчеты"_qs, u"Сводные отчеты"_qs);
    QCOMPARE(seen, u"Итого: работа %1 р., материалы %2 р."_qs.arg(gridText(u"job"_qs, QVariant::fromValue(labour)),
                                                                  gridText(u"gds"_qs, QVariant::fromValue(materials))));
}

void TestReports::orderProgressIsTheJournalsAndCurrentProduction()
{
    Dataset rows(program->dm.connection, u"rows"_qs, report_sql::byOrder());
    const auto build = [&](int daysBack) {
        rows.close();
        rows.setParam(u"date_from"_qs, QDate::currentDate().addDays(-daysBack));
        rows.setParam(u"date_to"_qs, QDate::currentDate());
        rows.open();
    };
    build(2);
    Decimal labour;
    for (int row = 0; row < rows.rowCount(); ++row) {
        rows.setCurrentRow(row);
        labour = labour + rows.decimal(u"job"_qs);
    }
    QCOMPARE(labour.toFixed(2), journalSums().section(u' ', 2));
    // Today alone: row 1's labour is today's cut, (6 − 2) × 12.5, not its
    // yesterday's records too.
    build(0);
    QVERIFY(rows.locate(u"id"_qs, 1));
    QCOMPARE(rows.decimal(u"job"_qs), Decimal(50));
    // Made: what current production shows for the row, 15 bent brackets of 40,
    // not the last operation's counter.
    QVERIFY(rows.locate(u"id"_qs, 4));
    QCOMPARE(rows.decimal(u"made"_qs), Decimal(15));
}

void TestReports::timeSheetHoldsTheRecordedHours()
{
    QStringList cells;
    QString title;
    program->person.screens[u"TimeSheet"_qs] = [&](QDialog& screen) {
        Dataset& sheet = program->screens.get<TimeSheetScreen>().dataset();
        for (const QString& worker : {u"Сидоров Алексей Петрович"_qs, u"Кузнецов Дмитрий Андреевич"_qs}) {
            QVERIFY(sheet.locate(u"fio"_qs, worker));
            cells << sheet.text(u"d%1"_qs.arg(QDate::currentDate().day()));
        }
        // A Saturday of the month is marked as a day off in its title.
        QDate day(QDate::currentDate().year(), QDate::currentDate().month(), 1);
        while (day.dayOfWeek() != 6)
            day = day.addDays(1);
        title = child<DbGrid>(screen, u"grid"_qs).model()->headerData(day.day(), Qt::Horizontal).toString();
        QCOMPARE(title, u"%1\nВ"_qs.arg(day.day()));
    };
    program->main.topCommand(u"Табель по времени"_qs)->trigger();
    // Сидоров's 6 hours; Кузнецов's own 4 and 6 in the brigade.
    QCOMPARE(cells, QStringList({u"6"_qs, u"10"_qs}));
}

QString TestReports::unzipped(const QString& file, const QString& member)
{
    const auto unzip = OutsideProgram::run(u"unzip"_qs, {u"-p"_qs, file, member});
    if (!unzip.succeeded())
        qWarning().noquote() << unzip.failure();
    return QString::fromUtf8(unzip.output);
}

void TestReports::anyGridToASpreadsheet()
{
    const QString xlsx = dir.filePath(u"orders.xlsx"_qs), csv = dir.filePath(u"orders.csv"_qs);
    program->person.files = {xlsx, csv};
    program->person.screens[u"TForm41"_qs] = [&](QDialog& screen) {
        auto& grid = child<DbGrid>(screen, u"grid"_qs);
        for (const QString& action : {u"exportXlsx"_qs, u"exportCsv"_qs})
            child<QAction>(grid, action).trigger();
    };
    program->menu(u"Маркетинг"_qs, u"Заявки"_qs);
    // Each file written is said, with its rows, and nothing else.
    QCOMPARE(program->person.messages.size(), size_t(2));
    QCOMPARE(program->person.messages[0].text, u"Записано строк: 3 — в файл %1"_qs.arg(xlsx));
    QCOMPARE(program->person.lastText(), u"Записано строк: 3 — в файл %1"_qs.arg(csv));

    const QString sheet = unzipped(xlsx, u"xl/worksheets/sheet1.xml"_qs);
    const QString strings = unzipped(xlsx, u"xl/sharedStrings.xml"_qs);
    QVERIFY2(strings.contains(u"№ заявки"_qs) && strings.contains(u"Петров Сергей Николаевич"_qs), qPrintable(strings));
    // The heading, the titles in row 3, the rows from row 4.
    QVERIFY2(sheet.contains(QRegularExpression(u"<c r=\"A4\"[^>]*><v>\\d+</v></c>"_qs)),
             qPrintable(sheet));   // a number
    // The production date: a number with the date style, not a text.
    QVERIFY2(sheet.contains(QRegularExpression(u"<c r=\"D4\" s=\"\\d+\"><v>\\d+</v></c>"_qs)), qPrintable(sheet));

    QFile text(csv);
    QVERIFY(text.open(QIODevice::ReadOnly));
    const QByteArray bytes = text.readAll();
    QVERIFY(bytes.startsWith("\xEF\xBB\xBF"));   // marked as UTF-8 for a spreadsheet
    const QStringList lines = QString::fromUtf8(bytes).split(u"\r\n"_qs);
    QCOMPARE(lines[0], u"№ заявки;Исполнитель;Контрагент;Дата пр-ва;Дата отгруз.;Дата заведения"_qs);
    QCOMPARE(lines.size(), 5);   // titles, three orders, the last line's end
}

void TestReports::printedFormsHaveTheirPages()
{
    program->person.files = {dir.filePath(u"sheet.pdf"_qs), dir.filePath(u"order.pdf"_qs),
                             dir.filePath(u"earnings.pdf"_qs)};
    program->person.screens[u"TimeSheet"_qs] = [&](QDialog& screen) { click(screen, u"print"_qs); };
    program->main.topCommand(u"Табель по времени"_qs)->trigger();

    program->person.screens[u"TForm45"_qs] = [&](QDialog& journal) { click(journal, u"printOrder"_qs); };
    program->menu(u"Производство"_qs, u"Табель"_qs);

    program->person.screens[u"Reports"_qs] = [&](QDialog& screen) { click(screen, u"print"_qs); };
    program->menu(u"Отчеты"_qs, u"Сводные отчеты"_qs);

    QVERIFY2(program->person.messages.empty(), qPrintable(program->person.lastText()));
    QCOMPARE(program->person.printedPages, (std::vector<int>{1, 1, 1}));
    for (const QString& pdf : {u"sheet.pdf"_qs, u"order.pdf"_qs, u"earnings.pdf"_qs})
        QVERIFY(QFileInfo(dir.filePath(pdf)).size() > 1000);
    // No word or number is broken across lines on the page.
    for (const QStringList& split : program->person.splitWords)
        QVERIFY2(split.isEmpty(), qPrintable(split.join(u" | "_qs)));

    // The time sheet as the standard form: the organisation, the department, a
    // number, each worker with position and personnel number, labelled sums.
    const QDate today = QDate::currentDate();
    const QString sheet = program->person.printedTexts[0];
    for (const QString& expected : {u"ООО «Демо-завод»"_qs, u"Цех металлообработки"_qs, u"Номер документа"_qs,
                                    today.toString(u"yyyy-MM/1"_qs), u"Сидоров А.П."_qs, u"Слесарь"_qs, u"0003"_qs,
                                    u"Отработано за половину месяца"_qs, u"Отработано за месяц"_qs})
        QVERIFY2(sheet.contains(expected), qPrintable(expected + u"\n"_qs + sheet));

    // The piecework order: numbered for its day and shift, with the unit and the
    // rate per piece, each performer's share, and no column of the screen's own.
    const QString order = program->person.printedTexts[1];
    for (const QString& expected : {u"НАРЯД на сдельную работу"_qs, today.toString(u"yyyyMMdd/1"_qs), u"шт."_qs,
                                    u"Расценка, р."_qs, u"8,75"_qs, u"Кузнецов Д.А."_qs, u"0004"_qs, u"Исполнители"_qs})
        QVERIFY2(order.contains(expected), qPrintable(expected + u"\n"_qs + order));
    for (const QString& internal : {u"Премия"_qs, u"Заведен"_qs, u"№ ЗВП"_qs, u"OK"_qs})
        QVERIFY2(!order.contains(internal), qPrintable(internal));
}

// A time sheet of 40 workers runs over several pages; each page begins with
// its headings (the table's heading rows are repeated by the page layout).
void TestReports::longFormsRepeatTheirHeadings()
{
    const QDate today = QDate::currentDate();
    program->db.exec(u"insert into cmn_contractor.person (s_caption, s_tab_number) select 'Работник ' || n, "
                     "(1000 + n)::text from generate_series(1, 40) n; "
                     "insert into accounts_dep.h_tabel (w_id, month, year, smena, d1) select p.id, "
                     "extract(month from current_date), extract(year from current_date), 1, 8 "
                     "from cmn_contractor.person p where p.s_caption like 'Работник %'"_qs);
    Dataset sheet(program->dm.connection, u"sheet"_qs, report_sql::timeSheet());
    sheet.setParam(u"month"_qs, today.month());
    sheet.setParam(u"year"_qs, today.year());
    sheet.setParam(u"shift"_qs, 1);
    sheet.open();
    QVERIFY(sheet.rowCount() >= 40);
    QTextDocument document;
    timeSheetDocument(document, sheet, {}, today.month(), today.year(), 1);
    document.setPageSize(QSizeF(842, 595));   // A4 across, in points
    QVERIFY(document.pageCount() > 1);
    // Each page's part of the sheet is a table headed anew, and no worker's
    // line is parted by a page.
    const qreal page = document.pageSize().height();
    const auto pageOf = [&](const QTextCursor& at, bool bottom) {
        const QRectF rect = document.documentLayout()->blockBoundingRect(at.block());
        return int((bottom ? rect.bottom() - 0.5 : rect.top()) / page);
    };
    int tables = 0, lines = 0;
    for (QTextFrame* frame : document.rootFrame()->childFrames()) {
        auto* table = qobject_cast<QTextTable*>(frame);
        if (!table || table->cellAt(0, 0).firstCursorPosition().block().text() != u"№ п/п"_qs)
            continue;
        ++tables;
        const int first = pageOf(table->cellAt(2, 0).firstCursorPosition(), false);
        for (int row = 2; row < table->rows(); ++row, ++lines)
            for (int column = 0; column < table->columns(); ++column) {
                const QTextTableCell cell = table->cellAt(row, column);
                QCOMPARE(pageOf(cell.firstCursorPosition(), false), first);
                QCOMPARE(pageOf(cell.lastCursorPosition(), true), first);
            }
    }
    QVERIFY(tables > 1);
    QCOMPARE(lines, sheet.rowCount());
}

void TestReports::whatIsPrintedIsWhatTheBoxesSay()
{
    const QDate today = QDate::currentDate();
    const QString day = today.toString(u"dd.MM.yyyy"_qs);
    program->person.files = {dir.filePath(u"report.pdf"_qs), dir.filePath(u"sheet.pdf"_qs)};
    // Earnings formed for three days; "С" moved to today and printed without "Сформировать".
    QString formed, printed;
    program->person.screens[u"Reports"_qs] = [&](QDialog& screen) {
        child<QDateEdit>(screen, u"from"_qs).setDate(today.addDays(-2));
        click(screen, u"build"_qs);
        formed = child<QLabel>(screen, u"totals"_qs).text();
        child<QDateEdit>(screen, u"from"_qs).setDate(today);
        click(screen, u"print"_qs);
        printed = child<QLabel>(screen, u"totals"_qs).text();
    };
    program->menu(u"Отчеты"_qs, u"Сводные отчеты"_qs);
    QVERIFY(formed != printed);   // the three days' figures are not today's
    QVERIFY2(program->person.printedTexts.at(0).contains(u"с %1 по %1"_qs.arg(day)),
             qPrintable(program->person.printedTexts[0]));
    QVERIFY(program->person.printedTexts[0].contains(printed));

    // The time sheet shown for shift 2, the box turned back to shift 1, printed.
    program->person.screens[u"TimeSheet"_qs] = [&](QDialog& screen) {
        child<QComboBox>(screen, u"shift"_qs).setCurrentIndex(1);
        click(screen, u"showSheet"_qs);
        child<QComboBox>(screen, u"shift"_qs).setCurrentIndex(0);
        click(screen, u"print"_qs);
    };
    program->main.topCommand(u"Табель по времени"_qs)->trigger();
    const QString sheet = program->person.printedTexts.at(1);
    QVERIFY2(sheet.contains(u"смена 1"_qs) && sheet.contains(u"Сидоров"_qs) && !sheet.contains(u"Смирнов"_qs),
             qPrintable(sheet));
}

void TestReports::exportsAreNamedForTheirReport()
{
    const QDate today = QDate::currentDate();
    program->person.files = {dir.filePath(u"a.xlsx"_qs), dir.filePath(u"b.csv"_qs)};
    program->person.screens[u"Reports"_qs] = [&](QDialog& screen) {
        child<QDateEdit>(screen, u"from"_qs).setDate(today.addDays(-2));
        child<QComboBox>(screen, u"report"_qs).setCurrentIndex(1);
        click(screen, u"build"_qs);
        child<QAction>(child<DbGrid>(screen, u"grid"_qs), u"exportXlsx"_qs).trigger();
    };
    program->menu(u"Отчеты"_qs, u"Сводные отчеты"_qs);
    program->person.screens[u"TimeSheet"_qs] = [&](QDialog& screen) {
        child<QAction>(child<DbGrid>(screen, u"grid"_qs), u"exportCsv"_qs).trigger();
    };
    program->main.topCommand(u"Табель по времени"_qs)->trigger();
    const QString report = u"Выработка по продукции с %1 по %2"_qs.arg(today.addDays(-2).toString(u"dd.MM.yyyy"_qs),
                                                                       today.toString(u"dd.MM.yyyy"_qs));
    QCOMPARE(
        program->person.suggestedNames,
        (std::vector<QString>{report + u".xlsx"_qs, u"Табель %1, смена 1.csv"_qs.arg(today.toString(u"MM.yyyy"_qs))}));

    // The report's spreadsheet: its name and period on top, the totals row
    // last, money in a two-decimal format.
    const QString strings = unzipped(dir.filePath(u"a.xlsx"_qs), u"xl/sharedStrings.xml"_qs);
    QVERIFY2(strings.contains(report) && strings.contains(u"Итого"_qs), qPrintable(strings));
    QVERIFY(unzipped(dir.filePath(u"a.xlsx"_qs), u"xl/styles.xml"_qs).contains(u"formatCode=\"#,##0.00\""_qs));
    // The time sheet's titles are day numbers, only the month's days, and its
    // totals row sums the month's hours.
    QFile csv(dir.filePath(u"b.csv"_qs));
    QVERIFY(csv.open(QIODevice::ReadOnly));
    const QStringList lines = QString::fromUtf8(csv.readAll()).split(u"\r\n"_qs, Qt::SkipEmptyParts);
    QStringList titles{u"Работник"_qs};
    for (int d = 1; d <= today.daysInMonth(); ++d)
        titles << QString::number(d);
    QCOMPARE(lines.first(), (titles << u"Дней"_qs << u"Часов"_qs).join(u';'));
    QVERIFY2(lines.last().startsWith(u"Итого;"_qs), qPrintable(lines.last()));
}

// An administrator names the organisation once; the forms and the main
// window's caption carry the name.
void TestReports::theOrganisationHeadsTheForms()
{
    program->person.screens[u"Organization"_qs] = [](QDialog& screen) {
        QCOMPARE(child<QLineEdit>(screen, u"name"_qs).text(), u"ООО «Демо-завод»"_qs);
        type(screen, u"name"_qs, u"  АО «Северный   металл»  "_qs);
        click(screen, u"save"_qs);
    };
    program->menu(u"База"_qs, u"Организация…"_qs);
    QVERIFY2(program->main.windowTitle().contains(u" — АО «Северный металл» — "_qs),
             qPrintable(program->main.windowTitle()));
    program->person.files = {dir.filePath(u"sheet.pdf"_qs)};
    program->person.screens[u"TimeSheet"_qs] = [&](QDialog& screen) { click(screen, u"print"_qs); };
    program->main.topCommand(u"Табель по времени"_qs)->trigger();
    QVERIFY2(program->person.messages.empty(), qPrintable(program->person.lastText()));
    QVERIFY2(program->person.printedTexts.at(0).contains(u"АО «Северный металл»"_qs),
             qPrintable(program->person.printedTexts[0]));
}

QTEST_MAIN(TestReports)
#include "tst_reports.moc"
