#pragma once

#include <QString>

#include <functional>

class Connection;
struct GuardedHeader;
class Dataset;
class Interaction;
class QWidget;

// Runs an action and brings the dataset back to the row number it had, when it
// still has rows.
void keepingRow(Dataset& dataset, const std::function<void()>& action);
// Reads the rows again with `reread` and comes back to the row of the same id,
// or, when it is gone, to the same row number.
void rereadKeepingRow(Dataset& dataset, const std::function<void()>& reread);
// The same for a reading that may decline (Dataset::rereadRows): whether it
// read.
bool rereadRowsKeepingRow(Dataset& dataset, const std::function<bool()>& reread);

// Asks `question` ("Удаление", Yes/No); on Yes deletes the current row of
// `table` through the database's routine (deleteRow) and re-reads the dataset.
// Either way the dataset comes back to the remembered row number.  A refused
// delete throws DbError and leaves the dataset as it was.
void deleteCurrentRow(Interaction& interaction, QWidget* parent, Dataset& dataset, Connection& connection,
                      const QString& table, const QString& question = QStringLiteral("Удалить строку?"));
// The same with an operation that deletes the row of the given id (and makes
// its own checks in the write).
void deleteCurrentRow(Interaction& interaction, QWidget* parent, Dataset& dataset,
                      const std::function<void(long long id)>& remove,
                      const QString& question = QStringLiteral("Удалить строку?"));

// Deletes the current header of a list of documents: refused at once with the
// header's message while rows forbid it; otherwise asked (`question`,
// "Удаление") and deleted, with the check made again in the write.  The list is
// read again and comes back to the remembered row number.
void deleteCurrentHeader(Interaction& interaction, QWidget* parent, Connection& connection, Dataset& list,
                         const GuardedHeader& header, const QString& question);
