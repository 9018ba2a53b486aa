#include "ItemList.h"

#include "Dataset.h"
#include "DbGrid.h"
#include "Interaction.h"
#include "SearchField.h"
#include "SharedStatements.h"

namespace {

const QColor PaintedRow(238, 255, 238);
const QString NameOrder = QString::fromLatin1(shared_sql::items_sort);

ListScreen::Spec withTitleSorts(ListScreen::Spec spec)
{
    spec.titleSorts = {{u"marka"_qs, {NameOrder, u"marka DESC, s_nom ASC"_qs}},
                       {u"s_nom"_qs, {u"s_nom, marka ASC"_qs, u"s_nom DESC, marka ASC"_qs}}};
    return spec;
}

} // namespace

ItemList::ItemList(Dataset& items, Command& command, Interaction& interaction, Spec spec, EditorScreen* editor)
    : ListScreen(items, command, interaction, withTitleSorts(std::move(spec)), editor)
{
    searchField()->setMatchAnywhere(true);
    grid()->datasetModel()->setRowColor([](const Dataset& ds, int row) {
        return ds.text(row, ds.columnIndex(QStringLiteral("ral"))) == u"1" ? PaintedRow : QColor();
    });
}

void ItemList::activate()
{
    // The catalogue may be long: its first screenful is shown at once and
    // the rest follows while the person reads.
    dataset().setArrivedSort(NameOrder);
    if (!dataset().isOpen())
        dataset().openGradually();
    if (searchField()->isVisible())
        searchField()->setFocus();
}

void ItemList::showEvent(QShowEvent* event)
{
    ListScreen::showEvent(event);
    interaction().perform(this, [this] { activate(); });
}

void ItemList::done(int result)
{
    dataset().close();
    ListScreen::done(result);
}
