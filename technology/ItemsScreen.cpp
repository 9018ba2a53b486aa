/*
 * The main inventory items screen, built on ItemList: columns with cost price and process count,
 * plus an untitled last column whose "…" buttons open an item's processes. Given an editor, it
 * adds, changes and imports items through importBook; without one it only serves as a picker.
 * showKind narrows the list to one kind and proposes it for new items until done() forgets it.
 * pick() uses pt_cnt to check that an order row's item has a process.
 */
#include "ItemsScreen.h"

#include "DataModule.h"
#include "Dataset.h"
#include "ImportDialog.h"
#include "Interaction.h"
#include "ItemEditor.h"

#include <QPushButton>
#include <QScopeGuard>

namespace {

std::vector<GridColumn> itemColumns()
{
    const auto center = Qt::Alignment(Qt::AlignCenter);
    const auto right = Qt::AlignRight | Qt::AlignVCenter;
    // The last entry has no key and no title. Its index, size minus 1, is the column addRowButton
    // fills with buttons.
    return {{u"marka"_qs, u"Наименование"_qs},        {u"s_nom"_qs, u"Вид номенклатуры"_qs},
            {u"cost_price"_qs, u"Себес."_qs, right},  {u"s_identification"_qs, u"Ед. изм."_qs, center},
            {u"width"_qs, u"Длина"_qs, right},        {u"thick"_qs, u"Толщина"_qs, right},
            {u"massa"_qs, u"Масса"_qs, right},        {u"s_ral"_qs, u"Краска"_qs, center},
            {u"ral_cons"_qs, u"Расх. кр."_qs, right}, {u"s_type"_qs, u"Тип ТМЦ"_qs},
            {u"tp_cnt"_qs, u"ТП"_qs, center},         {QString(), QString()}};
}

}   // namespace

// Each item by name, its unit, kind and type by theirs; what is not given is
// 0, as the item editor writes it, and an item with a paint consumption is
// painted.
ImportBook ItemsScreen::importBook()
{
    using Kind = ImportField::Kind;
    return {.name = u"ТМЦ"_qs,
            .table = u"cmn_inventory_items.inventory_items"_qs,
            .fields = {{u"Наименование"_qs, u"marka"_qs, Kind::Text, true},
                       {u"Ед. изм."_qs, u"id_msm"_qs, Kind::Lookup, true,
                        u"select id, s_identification from cmn_msm.msm"_qs},
                       {u"Вид номенклатуры"_qs, u"id_nom"_qs, Kind::Lookup, false,
                        u"select id, s_caption from cmn_inventory_items.nomenclature"_qs},
                       {u"Тип"_qs, u"id_type"_qs, Kind::Lookup, true,
                        u"select id, s_caption from cmn_inventory_items.ii_type"_qs},
                       {u"Длина (мм)"_qs, u"width"_qs, Kind::Number},
                       {u"Толщина (мм)"_qs, u"thick"_qs, Kind::Number},
                       {u"Масса"_qs, u"massa"_qs, Kind::Number},
                       {u"Расход краски"_qs, u"ral_cons"_qs, Kind::Number}},
            .key = 0,
            .keys = u"select marka from cmn_inventory_items.inventory_items where id <> 0"_qs,
            .complete = [](sql::Row& row) {
                // Every value left empty is filled: id_nom with 0, and any other column with
                // Decimal 0. For example, a blank ral_cons becomes 0 and gives ral false, while
                // 0,2 gives ral true. ral is then appended as an extra column.
                bool painted = false;
                for (auto& [column, value] : row) {
                    if (!value.isValid())
                        value = column == u"id_nom" ? QVariant(0) : QVariant::fromValue(Decimal(0));
                    if (column == u"ral_cons")
                        painted = value.value<Decimal>() > Decimal(0);
                }
                row.emplace_back(u"ral"_qs, painted);
            }};
}

ItemsScreen::ItemsScreen(DataModule& dm, Interaction& interaction, ItemEditor* editor)
    : ItemList(dm.connection, interaction,
               {u"TForm3"_qs, u"ТМЦ"_qs, itemColumns(), u"marka"_qs, u"cmn_inventory_items.inventory_items"_qs},
               editor),
      m_editor(editor),
      pt_cnt(dm.connection, u"pt_cnt"_qs,
             u"select count(*) as cnt from mnf_proc_tech.proc_tech pt where pt.id_inventory_items = :id_ii"_qs)
{
    offerRowHistory(u"cmn_inventory_items.inventory_items"_qs);
    if (editor)   // the list the catalogue is kept in, not a picker
        offerImport(importBook);
    finishLayout(QSize(1000, 560));
    // openProcesses may be unset, and then the button only calls activate. Otherwise the sort is
    // reset after the processes screen returns.
    addRowButton(int(itemColumns().size()) - 1, [this] {
        if (openProcesses)
            openProcesses(dataset().integer(u"id"_qs), dataset().text(u"marka"_qs).trimmed());
        activate();
    });
}

void ItemsScreen::showKind(long long kind)
{
    Dataset& items = dataset();
    // The guard closes the dataset and removes the kind filter on any exit, so the next opening
    // shows every kind. defaultKind is cleared in done(), not here.
    const auto restore = qScopeGuard([&] {
        items.close();
        items.setFilter({});
    });
    prepareBrowse();
    items.setFilter([kind](const Dataset& ds, int row) {
        // The stored id_nom text is compared as an integer. An empty id_nom converts to 0, so
        // showKind(0) also lists items without a kind.
        return ds.storedText(row, ds.columnIndex(u"id_nom"_qs)).toLongLong() == kind;
    });
    defaultKind = kind;
    items.open();
    interaction().showModal(*this);
}

void ItemsScreen::done(int result)
{
    defaultKind.reset();
    ItemList::done(result);
}

void ItemsScreen::add()
{
    // A picker copy has no editor, so adding does nothing.
    if (!m_editor)
        return;
    keepingRow([this] {
        // The list's kind is copied to the editor just before adding, so the new item form
        // proposes it.
        m_editor->defaultKind = defaultKind;
        ItemList::add();
    });
    activate();
}

void ItemsScreen::change()
{
    ItemList::change();
    activate();
}

void ItemsScreen::pick()
{
    // Only an order row's pick from a non-empty list is checked. The count query is closed before
    // its parameter changes and closed again afterwards. When the item has 0 processes, an error
    // is shown and no item is passed on.
    if (pickingFor() == PickFor::OrderRow && !dataset().isEmpty()) {
        pt_cnt.close();
        pt_cnt.setParam(u"id_ii"_qs, dataset().integer(u"id"_qs));
        pt_cnt.open();
        const long long processes = pt_cnt.integer(u"cnt"_qs);
        pt_cnt.close();
        if (processes == 0) {
            interaction().error(this, u"Техпроцесс не найден!"_qs);
            return;
        }
    }
    keepingRow([this] { ItemList::pick(); });
}
