/*
 * Shows the data module's roles in two columns, with no editor.
 */
#include "TForm32.h"

#include "DataModule6.h"

#include <QPushButton>

TForm32::TForm32(TDataModule6& dm, Interaction& interaction)
    : ListScreen(dm.role, dm.cmd_all, interaction,
                 {u"TForm32"_qs, u"Роли"_qs, {{u"s_caption"_qs, u"Наименование"_qs}, {u"s_name"_qs, u"Системное имя"_qs}}})
{
    // Hiding all three buttons leaves the list for viewing only.
    addButton()->hide();
    secondButton()->hide();
    deleteButton()->hide();
}
