#pragma once

#include <QString>

class DatasetModel;
class DbGrid;
class Interaction;
class QWidget;

// A grid's rows as a spreadsheet: the column titles as on screen, numbers as
// numbers, dates as dates, text as it is; throws std::runtime_error when the
// file cannot be written.
void exportXlsx(const DatasetModel& grid, const QString& path, const QString& sheet);
// The same as CSV for any spreadsheet: UTF-8, ";" between fields, decimal comma.
void exportCsv(const DatasetModel& grid, const QString& path);

// "Сохранить в Excel…" and "Сохранить в CSV…" in the grid's context menu: the
// person chooses the file, named after `title`.
void offerExport(DbGrid& grid, Interaction& interaction, QWidget* screen, const QString& title);
// What the grid's export is called from now on (its file name and heading), for
// a screen whose rows change what they are, such as a report of a period.
void setExportTitle(DbGrid& grid, const QString& title);
