#pragma once

#include <QString>

#include <functional>

class Command;
class Dataset;
class Interaction;
class QWidget;

// Runs an action and brings the dataset back to the row number it had, when it
// still has rows.
void keepingRow(Dataset& dataset, const std::function<void()>& action);

// Asks `question` ("Удаление", Yes/No); on Yes deletes the current row by its id
// with `statement` followed by the id, and re-reads the dataset.  Either way the
// dataset comes back to the remembered row number.  A refused delete throws
// DbError and leaves the dataset as it was.
void deleteCurrentRow(Interaction& interaction, QWidget* parent, Dataset& dataset, Command& command,
                      const QString& statement, const QString& question = QStringLiteral("Удалить строку?"));
