/*
 * A catalogue list named TForm303 with fixed columns and no add or delete buttons, so it can only
 * pick. Its pick() passes the chosen item on only when the caller is a process source, and the
 * current row is kept while it does.
 */
#include "ItemPicker.h"

#include "DataModule.h"

#include <QPushButton>

ItemPicker::ItemPicker(DataModule& dm, Interaction& interaction)
    : ItemList(dm.connection, interaction,
               {u"TForm303"_qs,
                u"ТМЦ"_qs,
                {{u"marka"_qs, u"Наименование"_qs},
                 {u"s_nom"_qs, u"Номенклатура"_qs},
                 {u"s_identification"_qs, u"Ед. изм."_qs},
                 {u"width"_qs, u"Длина"_qs},
                 {u"thick"_qs, u"Толщина"_qs},
                 {u"massa"_qs, u"Масса"_qs},
                 {u"s_ral"_qs, u"Краска"_qs},
                 {u"ral_cons"_qs, u"Расх. кр."_qs},
                 {u"s_type"_qs, u"Тип ТМЦ"_qs}},
                u"marka"_qs})
{
    addButton()->hide();
    deleteButton()->hide();
}

void ItemPicker::pick()
{
    keepingRow([this] {
        // For any other caller, pick does nothing here.
        if (pickingFor() == PickFor::ProcessSource)
            ItemList::pick();
    });
}
