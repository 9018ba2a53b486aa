#include "NomenclatureKindsScreen.h"

#include "DataModule.h"
#include "NomenclatureKindEditor.h"

NomenclatureKindsScreen::NomenclatureKindsScreen(DataModule& dm, Interaction& interaction, NomenclatureKindEditor& editor)
    : ListScreen(dm.nomenclature, dm.command, interaction,
                 {u"TForm28"_qs,
                  u"Номенклатура"_qs,
                  {{u"s_caption"_qs, u"Наименование"_qs}, {u"s_department"_qs, u"Подразделение"_qs}, {QString(), QString()}},
                  u"s_caption"_qs,
                  u"cmn_inventory_items.nomenclature"_qs},
                 &editor)
{
    // The third column carries only the button: its text is not shown.
    addRowButton(2, [this] {
        if (openItems)
            openItems(dataset().integer(u"id"_qs));
    });
}
