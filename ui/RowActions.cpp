#include "RowActions.h"

#include "Command.h"
#include "Dataset.h"
#include "Interaction.h"

void keepingRow(Dataset& dataset, const std::function<void()>& action)
{
    const int row = dataset.currentRow();
    action();
    if (!dataset.isEmpty())
        dataset.setCurrentRow(row);
}

void deleteCurrentRow(Interaction& interaction, QWidget* parent, Dataset& dataset, Command& command,
                      const QString& statement, const QString& question)
{
    keepingRow(dataset, [&] {
        if (!interaction.question(parent, question, QStringLiteral("Удаление")) || dataset.isEmpty())
            return;
        command.setText(statement + QString::number(dataset.integer(QStringLiteral("id"))));
        command.execute();
        dataset.reopen();
    });
}
