#include "ItemList.h"

#include "Dataset.h"
#include "DbGrid.h"
#include "Interaction.h"
#include "SearchField.h"

namespace {

const QColor PaintedRow(238, 255, 238);
const QString NameOrder = QStringLiteral("marka, s_nom ASC");

} // namespace

ItemList::ItemList(Dataset& items, Command& command, Interaction& interaction, Spec spec, EditorScreen* editor)
    : ListScreen(items, command, interaction, std::move(spec), editor)
{
    searchField()->setMatchAnywhere(true);
    grid()->datasetModel()->setRowColor([](const Dataset& ds, int row) {
        return ds.text(row, ds.columnIndex(QStringLiteral("ral"))) == u"1" ? PaintedRow : QColor();
    });
    connect(grid(), &DbGrid::titleClicked, this, [this](const QString& field) {
        this->interaction().perform(this, [this, field] { sortBy(field); });
    });
}

void ItemList::activate()
{
    if (!dataset().isOpen())
        dataset().open();
    dataset().setSort(NameOrder);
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

void ItemList::sortBy(const QString& field)
{
    const bool descending = dataset().sort().contains(QStringLiteral("DESC"));
    if (field == u"marka")
        dataset().setSort(descending ? NameOrder : QStringLiteral("marka DESC, s_nom ASC"));
    else if (field == u"s_nom")
        dataset().setSort(descending ? QStringLiteral("s_nom, marka ASC") : QStringLiteral("s_nom DESC, marka ASC"));
}
