/*
 * Lists operation types for browsing, editing through the TForm9 editor, and picking one for the
 * operation editor; a pick goes through only when Tag is 1, keeping the current row while the base
 * pick runs. Showing the list puts focus in its search field.
 */
#include "TForm8.h"

#include "DataModule6.h"
#include "SearchField.h"
#include "TForm9.h"

TForm8::TForm8(TDataModule6& dm, Interaction& interaction, TForm9& editor)
    : ListScreen(dm.operation_type, dm.cmd_all, interaction,
                 {u"TForm8"_qs,
                  u"Операции"_qs,
                  {{u"s_caption"_qs, u"Операции"_qs}, {u"s_description"_qs, u"Описание"_qs}},
                  u"s_caption"_qs,
                  u"delete from mnf_operation.operation_type where id="_qs},
                 &editor)
{
}

void TForm8::showEvent(QShowEvent* event)
{
    ListScreen::showEvent(event);
    searchField()->setFocus();
}

void TForm8::pick()
{
    if (Tag == 1)
        keepingRow([this] { ListScreen::pick(); });
}
