#include "TForm28.h"

#include "DataModule6.h"
#include "DbGrid.h"
#include "Interaction.h"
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
    grid()->setEllipsisColumn(2);
    grid()->setColumnWidth(2, 28);
    connect(grid(), &DbGrid::ellipsisClicked, this, [this](int row) {
        this->interaction().perform(this, [this, row] {
            dataset().setCurrentRow(row);
            if (openItems)
                openItems(dataset().integer(u"id"_qs));
        });
    });
}
