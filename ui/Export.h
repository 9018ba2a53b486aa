#pragma once

#include <QString>

class DbGrid;
class Interaction;
class QWidget;

// A grid's rows as a spreadsheet: its heading (the report with its period or
// shift), the columns the grid shows with their titles, numbers as numbers
// (money with two decimals), dates as dates, text as it is, and the grid's
// totals row; throws std::runtime_error when the file cannot be written.
void exportXlsx(const DbGrid& grid, const QString& path, const QString& heading);
// The same as CSV for any program that reads data: UTF-8, ";" between fields,
// decimal comma; the titles on the first line (no heading), the totals last.
void exportCsv(const DbGrid& grid, const QString& path);

// "Сохранить в Excel…" and "Сохранить в CSV…" in the grid's context menu: the
// person chooses the file, named after `title`.
void offerExport(DbGrid& grid, Interaction& interaction, QWidget* screen, const QString& title);
// What the grid's export is called from now on (its file name and heading), for
// a screen whose rows change what they are, such as a report of a period.
void setExportTitle(DbGrid& grid, const QString& title);
