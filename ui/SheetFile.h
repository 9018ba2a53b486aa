#pragma once

#include <QString>
#include <QStringList>

#include <vector>

// A table as a spreadsheet or a text file holds it: the first sheet of an
// .xlsx workbook (its archive read with minizip, its XML with Qt's reader), or a .csv file
// (UTF-8, fields separated by ";" or ",", quoted as spreadsheets write them).
// Each row a list of cell texts as the file keeps them: numbers as written
// (a point before the fraction), empty cells empty.  The first row is taken
// for the titles.  Throws InputError with a Russian message when the file
// cannot be read.
std::vector<QStringList> readSheet(const QString& path);
