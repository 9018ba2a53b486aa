/*
 * Shows one reference book's rows in a grid and runs its bar buttons; the second button either
 * changes the current row through the editor or, in a pick mode, hands the row to the caller. The
 * mode lives in m_pickFor and m_pickHandler: preparePick sets them, and prepareBrowse clears them.
 * pickRow runs a whole pick in order: prepare the mode, open the dataset, show the list modally,
 * close the dataset, then endPick.
 */
#include "ListScreen.h"

#include "Dataset.h"
#include "DbGrid.h"
#include "EditorScreen.h"
#include "Interaction.h"
#include "RowActions.h"
#include "ScreenSetup.h"
#include "SearchField.h"

#include <QHBoxLayout>
#include <QPushButton>

ListScreen::ListScreen(std::unique_ptr<Dataset> dataset, Interaction& interaction, Spec spec, EditorScreen* editor,
                       QWidget* parent)
    : GridScreen(std::move(dataset), interaction, spec.objectName, spec.caption, spec.columns, parent),
      m_spec(std::move(spec)), m_editor(editor)
{
    // The editor is handed the list's dataset so it can re-read it after a save.
    if (editor)
        editor->setList(&this->dataset());
    m_add = addBarButton(QStringLiteral("add"), QStringLiteral("Добавить"), [this] { add(); });
    m_second = addBarButton(QStringLiteral("second"), QStringLiteral("Изменить"), [this] { second(); });
    // Enter opens the current row (or picks it); Ins adds one.
    m_second->setDefault(true);
    setCreateButton(m_add);
    m_delete = addBarButton(QStringLiteral("delete"), QStringLiteral("Удалить"), [this] { deleteCurrent(); });
    m_search = new SearchField(this->dataset(), m_spec.searchField, this);
    addBarWidget(m_search, 1);
    finishLayout(QSize(760, 480));

    // Titles sort only when the screen lists orders; the click runs through perform, so a database
    // error from the new sort is shown rather than thrown out of the slot.
    if (!m_spec.titleSorts.empty())
        connect(grid(), &DbGrid::titleClicked, this, [this](const QString& field) {
            this->interaction().perform(this, [this, field] { sortByTitle(field); });
        });
    // "Удалить" shows when a table is named or the screen deletes in its own way.
    m_delete->setVisible(deletes());
}

void ListScreen::activateRow()
{
    m_second->click();
}

void ListScreen::prepareBrowse()
{
    m_pickFor = PickFor::Nobody;
    m_pickHandler = {};
    m_add->setVisible(true);
    m_delete->setVisible(deletes());
    if (importButton())
        importButton()->setVisible(true);
    m_second->setDefault(true);
}

void ListScreen::preparePick(PickFor caller, PickHandler handler, bool keepAdd)
{
    m_pickFor = caller;
    m_pickHandler = std::move(handler);
    m_second->setText(QStringLiteral("Выбрать"));
    m_second->setVisible(true);
    m_second->setDefault(true);
    m_add->setVisible(keepAdd);
    m_delete->setVisible(false);
    if (importButton())
        importButton()->setVisible(false);
    m_search->setVisible(true);
    m_search->clear();
}

void ListScreen::add()
{
    if (!m_editor)
        return;
    m_editor->prepareAdd();
    interaction().showModal(*m_editor);
    m_editor->closeLookups();
}

void ListScreen::change()
{
    if (!m_editor)
        return;
    m_editor->prepareChange(dataset());
    interaction().showModal(*m_editor);
    m_editor->closeLookups();
}

void ListScreen::endPick()
{
    prepareBrowse();
    // prepareBrowse leaves the text alone, so "Выбрать" set by preparePick is undone here.
    m_second->setText(QStringLiteral("Изменить"));
}

void ListScreen::pickRow(PickFor caller, const std::function<void(long long, const QString&)>& picked,
                         const QString& nameField, bool keepAdd)
{
    // The handler holds `picked` and `nameField` by reference; it runs only during the modal show
    // below, and endPick clears it through prepareBrowse before pickRow returns.
    preparePick(
        caller, [&](const Dataset& row) { picked(row.integer(QStringLiteral("id")), row.text(nameField).trimmed()); },
        keepAdd);
    dataset().open();
    interaction().showModal(*this);
    dataset().close();
    endPick();
}

void ListScreen::sortByTitle(const QString& field)
{
    const auto orders = m_spec.titleSorts.find(field);
    if (orders == m_spec.titleSorts.end())
        return;
    // With orders {"name", "name DESC"}, a current sort "name DESC" gives "name", and the next
    // click gives "name DESC" again.
    const bool descending = dataset().sort().contains(QStringLiteral("DESC"));
    dataset().setSort(descending ? orders->second.first : orders->second.second);
}

void ListScreen::second()
{
    if (m_pickFor == PickFor::Nobody) {
        // An empty list ignores the button in browse mode.
        if (!dataset().isEmpty())
            keepingRow([this] { change(); });
        return;
    }
    pick();
}

void ListScreen::pick()
{
    // The list closes even when it is empty, handing nothing back.
    if (!dataset().isEmpty() && m_pickHandler)
        m_pickHandler(dataset());
    accept();
}

void ListScreen::deleteCurrent()
{
    // A screen with ownDelete overrides this method; the base one does nothing without a table.
    if (m_spec.deletedTable.isEmpty() || dataset().isEmpty())
        return;
    deleteCurrentRow(interaction(), this, dataset(), dataset().connection(), m_spec.deletedTable,
                     m_spec.deleteQuestion);
}
