/*
 * Runs a change or a reread on a Dataset and then puts its current row back; deletion of the
 * current row is built on top of this. keepingRow() restores the row number. rereadKeepingRow()
 * looks the remembered id up again, and if it is gone falls back to the row number, clamped to the
 * new row count. Deletion asks the question, deletes by the current row's id and reopens the
 * dataset, all inside keepingRow().
 */
#include "RowActions.h"

#include "Dataset.h"
#include "Headers.h"
#include "Interaction.h"
#include "RowWrites.h"

#include <algorithm>

void keepingRow(Dataset& dataset, const std::function<void()>& action)
{
    const int row = dataset.currentRow();
    action();
    // No row is set when the action has left the dataset empty.
    if (!dataset.isEmpty())
        dataset.setCurrentRow(row);
}

void rereadKeepingRow(Dataset& dataset, const std::function<void()>& reread)
{
    const int idColumn = dataset.columnIndex(QStringLiteral("id"));
    const int row = dataset.currentRow();
    // Without an id column or without rows the id stays an invalid QVariant, which skips the
    // lookup below.
    const QVariant id = idColumn >= 0 && !dataset.isEmpty() ? dataset.value(row, idColumn) : QVariant();
    reread();
    if (!(id.isValid() && dataset.locate(QStringLiteral("id"), id)) && !dataset.isEmpty())
        dataset.setCurrentRow(std::min(row, dataset.rowCount() - 1));
}

bool rereadRowsKeepingRow(Dataset& dataset, const std::function<bool()>& reread)
{
    bool read = false;
    rereadKeepingRow(dataset, [&] { read = reread(); });
    return read;
}

void deleteCurrentRow(Interaction& interaction, QWidget* parent, Dataset& dataset, Connection& connection,
                      const QString& table, const QString& question)
{
    deleteCurrentRow(
        interaction, parent, dataset, [&](long long id) { deleteRow(connection, table, id); }, question);
}

void deleteCurrentRow(Interaction& interaction, QWidget* parent, Dataset& dataset,
                      const std::function<void(long long id)>& remove, const QString& question)
{
    keepingRow(dataset, [&] {
        // Emptiness is tested only after the person answers. On No, or with an empty dataset,
        // nothing is deleted and keepingRow() still restores the row.
        if (!interaction.question(parent, question, QStringLiteral("Удаление")) || dataset.isEmpty())
            return;
        remove(dataset.integer(QStringLiteral("id")));
        dataset.reopen();
    });
}

void deleteCurrentHeader(Interaction& interaction, QWidget* parent, Connection& connection, Dataset& list,
                         const GuardedHeader& header, const QString& question)
{
    if (list.isEmpty())
        return;
    const long long id = list.integer(QStringLiteral("id"));
    // The blocking rows are counted before asking, so the person is never asked about a header
    // that cannot be deleted.
    if (blockingRows(connection, header, id) != 0) {
        interaction.error(parent, header.refusal);
        return;
    }
    deleteCurrentRow(
        interaction, parent, list, [&](long long id) { deleteHeader(connection, header, id); }, question);
}
