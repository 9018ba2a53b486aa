/*
 * Writes the rows of a grid's dataset, limited to its visible field columns, to an .xlsx workbook
 * through libxlsxwriter or to a semicolon-separated CSV text. shownColumns picks the columns and
 * their titles and code words. cellOf decides by the dataset column's kind whether a value goes
 * out as a number, a date or text. Both writers emit a title row, the rows and, when the model has
 * total fields, a totals row labelled "Итого". offerExport adds both writers to the grid's context
 * menu and reads the rest of the dataset before asking for a file name.
 */
#include "Export.h"

#include "Dataset.h"
#include "DatasetModel.h"
#include "DbGrid.h"
#include "Interaction.h"

#include <QAction>
#include <QDate>
#include <QFile>
#include <QMenu>

#include <xlsxwriter.h>

#include <algorithm>
#include <stdexcept>
#include <vector>

namespace {

enum class Cell { Number, Date, Text };

// What a grid column holds, by the kind of its dataset column.
Cell cellOf(const Dataset& ds, int column)
{
    // A negative index (the field is not in the dataset) is treated as text.
    if (column < 0)
        return Cell::Text;
    switch (ds.columnKind(column)) {
    case Dataset::Kind::Integer:
    case Dataset::Kind::Number:
        return Cell::Number;
    case Dataset::Kind::Date:
        return Cell::Date;
    default:
        return Cell::Text;
    }
}

// The columns the grid shows, in its order, with their titles on one line.
struct Shown {
    QString field;
    QString title;
    // Codes mapped to the words the grid shows for them; when the map is empty, values are
    // formatted by gridText.
    QHash<QString, QString> words;

    // A text value as the grid shows it: a code in its words.
    QString text(const QVariant& value) const
    {
        const QString code = value.toString().trimmed();
        // The code is trimmed before lookup, and a code with no word is written as itself.
        return words.isEmpty() ? gridText(field, value) : words.value(code, code);
    }
};

std::vector<Shown> shownColumns(const DbGrid& grid)
{
    std::vector<Shown> shown;
    const auto& columns = grid.datasetModel()->columns();
    for (int c = 0; c < int(columns.size()); ++c)
        if (!grid.isColumnHidden(c) && !columns[c].field.isEmpty())
            shown.push_back({columns[c].field, columns[c].plainTitle(), columns[c].words});
    return shown;
}

double toDouble(const QVariant& value)
{
    return value.metaType() == QMetaType::fromType<Decimal>() ? value.value<Decimal>().toDouble() : value.toDouble();
}

}   // namespace

void exportXlsx(const DbGrid& grid, const QString& path, const QString& heading)
{
    const DatasetModel& model = *grid.datasetModel();
    const Dataset& ds = model.dataset();
    const std::vector<Shown> columns = shownColumns(grid);
    lxw_workbook* book = workbook_new(path.toUtf8().constData());
    // workbook_new returns null when the workbook cannot be created at that path.
    if (!book)
        throw std::runtime_error("Не удалось создать файл " + path.toStdString());
    lxw_worksheet* sheet = workbook_add_worksheet(book, "Лист1");
    lxw_format* bold = workbook_add_format(book);
    format_set_bold(bold);
    lxw_format* date = workbook_add_format(book);
    format_set_num_format(date, "dd.mm.yyyy");
    lxw_format* money = workbook_add_format(book);
    format_set_num_format(money, "#,##0.00");
    lxw_format* boldMoney = workbook_add_format(book);
    format_set_num_format(boldMoney, "#,##0.00");
    format_set_bold(boldMoney);

    // The report's name with its period or shift, then the titles, the rows and
    // the totals row.
    worksheet_write_string(sheet, 0, 0, heading.toUtf8().constData(), bold);
    // Row 0 holds the heading and row 1 stays empty; titles go in row 2, so dataset row 0 lands in
    // sheet row 3.
    const lxw_row_t first = 2;
    // Widths are counted in characters, starting at 8 and growing to the longest title or value.
    std::vector<size_t> widths(columns.size(), 8);
    for (size_t c = 0; c < columns.size(); ++c) {
        worksheet_write_string(sheet, first, lxw_col_t(c), columns[c].title.toUtf8().constData(), bold);
        widths[c] = std::max<size_t>(widths[c], columns[c].title.size());
    }
    for (int row = 0; row < ds.rowCount(); ++row)
        for (size_t c = 0; c < columns.size(); ++c) {
            const int column = ds.columnIndex(columns[c].field);
            // Null values and fields the dataset lacks leave their cells empty.
            if (column < 0 || ds.isNull(row, column))
                continue;
            const lxw_row_t r = first + 1 + lxw_row_t(row);
            const lxw_col_t col = lxw_col_t(c);
            const QVariant value = ds.value(row, column);
            switch (cellOf(ds, column)) {
            case Cell::Number:
                // The money format applies only to fields isMoneyField accepts; other numbers keep
                // the default format.
                worksheet_write_number(sheet, r, col, toDouble(value),
                                       isMoneyField(columns[c].field) ? money : nullptr);
                // Width follows the dataset's text form of the number plus 2 for separators.
                widths[c] = std::max<size_t>(widths[c], ds.text(row, column).size() + 2);
                break;
            case Cell::Date: {
                const QDate d = value.toDate();
                // Dates are written at midnight with the dd.mm.yyyy format, whose ten characters
                // set the minimum width.
                lxw_datetime when = {d.year(), d.month(), d.day(), 0, 0, 0};
                worksheet_write_datetime(sheet, r, col, &when, date);
                widths[c] = std::max<size_t>(widths[c], 10);
                break;
            }
            case Cell::Text: {
                const QString text = columns[c].text(value);
                worksheet_write_string(sheet, r, col, text.toUtf8().constData(), nullptr);
                widths[c] = std::max<size_t>(widths[c], text.size());
                break;
            }
            }
        }
    if (!model.totalFields().isEmpty()) {
        // The totals row follows the last data row directly; a column that is not a total stays
        // empty.
        const lxw_row_t r = first + 1 + lxw_row_t(ds.rowCount());
        worksheet_write_string(sheet, r, 0, "Итого", bold);
        for (size_t c = 0; c < columns.size(); ++c)
            if (model.totalFields().contains(columns[c].field))
                worksheet_write_number(sheet, r, lxw_col_t(c), model.total(columns[c].field).toDouble(),
                                       isMoneyField(columns[c].field) ? boldMoney : bold);
    }
    for (size_t c = 0; c < columns.size(); ++c)
        worksheet_set_column(sheet, lxw_col_t(c), lxw_col_t(c), double(std::min<size_t>(widths[c], 60) + 2), nullptr);
    // libxlsxwriter writes the file at close, so errors in writing surface only here.
    if (workbook_close(book) != LXW_NO_ERROR)
        throw std::runtime_error("Не удалось записать файл " + path.toStdString());
}

void exportCsv(const DbGrid& grid, const QString& path)
{
    const DatasetModel& model = *grid.datasetModel();
    const Dataset& ds = model.dataset();
    const std::vector<Shown> columns = shownColumns(grid);
    const auto field = [](QString text) {
        // A value holding a semicolon, quote or newline is quoted with its quotes doubled: He said
        // "hi" becomes "He said ""hi""".
        if (text.contains(u';') || text.contains(u'"') || text.contains(u'\n'))
            text = u'"' + text.replace(u'"', QStringLiteral("\"\"")) + u'"';
        return text;
    };
    // The byte-order mark lets a spreadsheet take the text as UTF-8.
    QString out = QString(QChar(0xFEFF));   // so that a spreadsheet reads it as UTF-8
    QStringList line;
    for (const Shown& column : columns)
        line << field(column.title);
    out += line.join(u';') + QStringLiteral("\r\n");
    for (int row = 0; row < ds.rowCount(); ++row) {
        line.clear();
        for (const Shown& column : columns) {
            const int c = ds.columnIndex(column.field);
            if (c < 0 || ds.isNull(row, c))
                line << QString();
            else if (cellOf(ds, c) == Cell::Number)
                line << ds.text(row, c).replace(u'.', u',');
            else
                line << field(column.text(ds.text(row, c)));
        }
        out += line.join(u';') + QStringLiteral("\r\n");
    }
    if (!model.totalFields().isEmpty()) {
        line.clear();
        for (const Shown& column : columns)
            line << (model.totalFields().contains(column.field) ? model.total(column.field).toString(u',')
                     : line.isEmpty()                           ? QStringLiteral("Итого")
                                                                : QString());
        out += line.join(u';') + QStringLiteral("\r\n");
    }
    QFile file(path);
    // An existing file is overwritten; failure to open or to write throws with the path.
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) || file.write(out.toUtf8()) < 0)
        throw std::runtime_error("Не удалось записать файл " + path.toStdString());
}

void setExportTitle(DbGrid& grid, const QString& title)
{
    // The title is kept as a dynamic property, so a later call changes the name and heading the
    // next export uses.
    grid.setProperty("exportTitle", title);
}

void offerExport(DbGrid& grid, Interaction& interaction, QWidget* screen, const QString& title)
{
    // The actions added below become the grid's context menu.
    grid.setContextMenuPolicy(Qt::ActionsContextMenu);
    setExportTitle(grid, title);
    // grid and interaction are captured by reference and must outlive the actions, which the grid
    // owns.
    const auto save = [&grid, &interaction, screen](bool xlsx) {
        interaction.perform(screen, [&] {
            Dataset& rows = grid.datasetModel()->dataset();
            // Rows not read yet are read first, so the file holds every row and not only those
            // fetched so far.
            rows.readRest();
            if (!rows.isOpen())
                return;   // its reading broke off, and the person was told
            const QString title = grid.property("exportTitle").toString();
            const QString path = interaction.saveFileName(
                screen, QStringLiteral("Сохранить"), title + (xlsx ? QStringLiteral(".xlsx") : QStringLiteral(".csv")),
                xlsx ? QStringLiteral("Книга Excel (*.xlsx)") : QStringLiteral("Текст CSV (*.csv)"));
            // An empty path means the person cancelled the file dialog, and nothing is written.
            if (path.isEmpty())
                return;
            if (xlsx)
                exportXlsx(grid, path, title);
            else
                exportCsv(grid, path);
            // The count reported is the dataset's row count, without the title or totals rows.
            interaction.inform(screen, QStringLiteral("Записано строк: %1 — в файл %2").arg(rows.rowCount()).arg(path),
                               QStringLiteral("Сохранить"));
        });
    };
    auto* toXlsx = new QAction(QStringLiteral("Сохранить в Excel…"), &grid);
    toXlsx->setObjectName(QStringLiteral("exportXlsx"));
    QObject::connect(toXlsx, &QAction::triggered, &grid, [save] { save(true); });
    auto* toCsv = new QAction(QStringLiteral("Сохранить в CSV…"), &grid);
    toCsv->setObjectName(QStringLiteral("exportCsv"));
    QObject::connect(toCsv, &QAction::triggered, &grid, [save] { save(false); });
    grid.addAction(toXlsx);
    grid.addAction(toCsv);
}
