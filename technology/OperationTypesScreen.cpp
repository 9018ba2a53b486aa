/*
 * Lists operation types by name, with search on s_caption, and adds, changes and deletes them
 * through the operation type editor. Other screens pick a type with pickFor. It hands the chosen
 * row back through the callback with its s_caption, which the operation editor receives as an id
 * and a name.
 */
#include "OperationTypesScreen.h"

#include "DataModule.h"
#include "Dataset.h"
#include "Interaction.h"
#include "OperationTypeEditor.h"
#include "SearchField.h"

OperationTypesScreen::OperationTypesScreen(DataModule& dm, Interaction& interaction, OperationTypeEditor& editor)
    : ListScreen(std::make_unique<Dataset>(dm.connection, u"operation_type"_qs,
                                           u"select * from mnf_operation.operation_type order by s_caption"_qs),
                 interaction,
                 {u"TForm8"_qs,
                  u"Операции"_qs,
                  {{u"s_caption"_qs, u"Операции"_qs}, {u"s_description"_qs, u"Описание"_qs}},
                  u"s_caption"_qs,
                  u"mnf_operation.operation_type"_qs},
                 &editor)
{}

void OperationTypesScreen::showEvent(QShowEvent* event)
{
    ListScreen::showEvent(event);
    // The search field takes focus on every show, so typing starts a search at once.
    searchField()->setFocus();
}

void OperationTypesScreen::pickFor(PickFor caller, const Picked& picked)
{
    pickRow(caller, picked, u"s_caption"_qs);
}

void OperationTypesScreen::pick()
{
    // A pick is passed on only for the operation type caller, keeping the current row; any other
    // caller gets nothing.
    if (pickingFor() == PickFor::OperationType)
        keepingRow([this] { ListScreen::pick(); });
}
