/*
 * The list of nomenclature kinds over dm.nomenclature, with deletes run through dm.cmd_all and
 * editing done in the TForm29 it is given. Each row's button calls openItems with that row's id.
 */
#include "TForm28.h"

#include "DataModule6.h"
#include "TForm29.h"

TForm28::TForm28(TDataModule6& dm, Interaction& interaction, TForm29& editor)
    : ListScreen(dm.nomenclature, dm.cmd_all, interaction,
                 {u"TForm28"_qs,
                  u"Номенклатура"_qs,
                  {{u"s_caption"_qs, u"Наименование"_qs}, {u"s_department"_qs, u"Подразделение"_qs}, {QString(), QString()}},
                  u"s_caption"_qs,
                  u"delete from cmn_inventory_items.nomenclature where id="_qs},
                 &editor)
{
    // The third column carries only the button: its text is not shown.
    addRowButton(2, [this] {
        // If openItems has not been set, the button does nothing.
        if (openItems)
            openItems(dataset().integer(u"id"_qs));
    });
}
