/*
 * Base list of inventory items for the item screens. itemsWhere builds the catalogue statement,
 * optionally joined to processes. The constructor lists the whole catalogue except id 0, matches
 * search text anywhere and gives painted rows a light green ground. activate resets the sort and
 * opens the dataset on first show, and done closes it again. pickFrom swaps in another statement
 * and filter for one pick, and a scope guard restores them afterwards.
 */
#include "ItemList.h"

#include "Dataset.h"
#include "DbGrid.h"
#include "Interaction.h"
#include "SearchField.h"

#include <QPushButton>
#include <QScopeGuard>

namespace {

const QColor PaintedRow(238, 255, 238);

ListScreen::Spec withTitleSorts(ListScreen::Spec spec)
{
    // Each title maps to a pair of orders, ascending then descending on that column, with the
    // other column as an ascending tie-breaker. Clicking marka ascending gives NameOrder itself.
    spec.titleSorts = {{u"marka"_qs, {ItemList::NameOrder, u"marka DESC, s_nom ASC"_qs}},
                       {u"s_nom"_qs, {u"s_nom, marka ASC"_qs, u"s_nom DESC, marka ASC"_qs}}};
    return spec;
}

}   // namespace

const QString ItemList::NameOrder = u"marka, s_nom ASC"_qs;

QString ItemList::itemsWhere(const QString& condition, Rows rows)
{
    // With PerProcess, %2 adds three columns and %3 adds two left joins, so an item repeats once
    // per process and an item without a process still gives one row with nulls. With PerItem, both
    // are empty. %1 is the caller's condition, inserted as given.
    const bool perProcess = rows == Rows::PerProcess;
    // The number of processes is counted by the index, row by row, so that the
    // first rows come before the last are read.
    return uR"(
        select ii.*, (case ii.ral when true then '+' end) as s_ral, it.s_caption as s_type, n.s_caption as s_nom,
               m.s_identification,
               (select count(*) from mnf_proc_tech.proc_tech tp where tp.id_inventory_items = ii.id) as tp_cnt%2
        from cmn_inventory_items.inventory_items ii
             left join cmn_inventory_items.ii_type it on ii.id_type = it.id
             left join cmn_inventory_items.nomenclature n on ii.id_nom = n.id
             left join cmn_msm.msm m on m.id = ii.id_msm%3
        where %1
        order by ii.marka, n.s_caption nulls first)"_qs.arg(
        condition, perProcess ? u", pt2.id as id_proc_tech, pt2.id_gds, ii2.marka as s_caption_gds"_qs : QString(),
        perProcess ? uR"(
             left join mnf_proc_tech.proc_tech pt2 on ii.id = pt2.id_inventory_items
             left join cmn_inventory_items.inventory_items ii2 on ii2.id = pt2.id_gds)"_qs
                   : QString());
}

ItemList::ItemList(Connection& connection, Interaction& interaction, Spec spec, EditorScreen* editor)
    : ListScreen(std::make_unique<Dataset>(connection, u"inventory_items"_qs, itemsWhere(u"ii.id <> 0"_qs)),
                 interaction, withTitleSorts(std::move(spec)), editor)
{
    searchField()->setMatchAnywhere(true);
    grid()->datasetModel()->setRowColor([](const Dataset& ds, int row) {
        // The ral column is read as text, and a row counts as painted only when that text is
        // exactly "1".
        return ds.text(row, ds.columnIndex(QStringLiteral("ral"))) == u"1" ? PaintedRow : QColor();
    });
}

void ItemList::activate()
{
    // The catalogue may be long: its first screenful is shown at once and
    // the rest follows while the person reads.
    dataset().setArrivedSort(NameOrder);
    // The dataset is opened only if it is closed. When the list returns from a dialog, it keeps
    // its rows and only the sort is set again.
    if (!dataset().isOpen())
        dataset().openGradually();
    if (searchField()->isVisible())
        searchField()->setFocus();
}

void ItemList::showEvent(QShowEvent* event)
{
    ListScreen::showEvent(event);
    // Every show runs activate, so the NameOrder sort is put back even after a title click changed
    // it.
    interaction().perform(this, [this] { activate(); });
}

void ItemList::done(int result)
{
    // Closing on every exit makes the next show reread the catalogue rather than reuse old rows.
    dataset().close();
    ListScreen::done(result);
}

void ItemList::pickFrom(PickFor caller, const QString& statement, Dataset::RowFilter filter, PickHandler handler)
{
    Dataset& items = dataset();
    const QString saved = items.statement();
    // The guard runs on a normal return or an exception from showModal. It closes the dataset
    // before clearing the filter and restoring the saved statement, so the next open uses the
    // list's own query.
    const auto restore = qScopeGuard([&] {
        endPick();
        secondButton()->setDefault(false);
        items.close();
        items.setFilter({});
        items.setStatement(saved);
    });
    preparePick(caller, std::move(handler));
    items.setStatement(statement);
    items.open();
    // The filter is set after open(), on the rows the pick statement has read.
    items.setFilter(std::move(filter));
    interaction().showModal(*this);
}
