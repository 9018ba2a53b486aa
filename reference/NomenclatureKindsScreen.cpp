/*
 * Lists the nomenclature kinds with their department's name, and edits a kind in the
 * NomenclatureKindEditor it is given. Each row's button calls openItems with that row's id.
 */
#include "NomenclatureKindsScreen.h"

#include "DataModule.h"
#include "Dataset.h"
#include "NomenclatureKindEditor.h"

namespace {

// An inner join: a kind whose id_department matches no department is not listed.
const QString Kinds = uR"(
    select n.*, d.s_caption s_department
    from cmn_inventory_items.nomenclature n, cmn_department.department d
    where d.id = n.id_department
    order by s_caption)"_qs;

}   // namespace

NomenclatureKindsScreen::NomenclatureKindsScreen(DataModule& dm, Interaction& interaction,
                                                 NomenclatureKindEditor& editor)
    : ListScreen(
        std::make_unique<Dataset>(dm.connection, u"nomenclature"_qs, Kinds), interaction,
        {u"TForm28"_qs,
         u"Номенклатура"_qs,
         {{u"s_caption"_qs, u"Наименование"_qs}, {u"s_department"_qs, u"Подразделение"_qs}, {QString(), QString()}},
         u"s_caption"_qs,
         u"cmn_inventory_items.nomenclature"_qs},
        &editor)
{
    // The third column carries only the button: its text is not shown.
    addRowButton(2, [this] {
        // If openItems has not been set, the button does nothing.
        if (openItems)
            openItems(dataset().integer(u"id"_qs));
    });
}
