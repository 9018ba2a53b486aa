#include "ListScreen.h"

#include "Command.h"
#include "Dataset.h"
#include "DbGrid.h"
#include "EditorScreen.h"
#include "Interaction.h"
#include "RowActions.h"
#include "ScreenSetup.h"
#include "SearchField.h"

#include <QHBoxLayout>
#include <QPushButton>
#include <QVBoxLayout>

ListScreen::ListScreen(Dataset& dataset, Command& command, Interaction& interaction, Spec spec, EditorScreen* editor,
                       QWidget* parent)
    : QDialog(parent), m_dataset(dataset), m_command(command), m_interaction(interaction), m_spec(std::move(spec)),
      m_editor(editor)
{
    setupScreen(*this, m_spec.objectName, m_spec.caption);

    m_grid = new DbGrid(this);
    m_grid->setObjectName(QStringLiteral("grid"));
    m_grid->setDatasetModel(new DatasetModel(m_dataset, m_spec.columns));
    connect(m_grid, &QAbstractItemView::doubleClicked, this, [this] { m_second->click(); });

    m_add = namedButton(this, QStringLiteral("add"), QStringLiteral("Добавить"));
    m_add->setDefault(true);
    m_second = namedButton(this, QStringLiteral("second"), QStringLiteral("Изменить"));
    m_delete = namedButton(this, QStringLiteral("delete"), QStringLiteral("Удалить"));
    m_search = new SearchField(m_dataset, m_spec.searchField, this);
    m_exit = namedButton(this, QStringLiteral("exit"), QStringLiteral("Выход"));

    m_bottom = new QHBoxLayout;
    m_bottom->addWidget(m_add);
    m_bottom->addWidget(m_second);
    m_bottom->addWidget(m_delete);
    m_bottom->addWidget(m_search, 1);
    m_bottom->addWidget(m_exit);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(m_grid, 1);
    layout->addLayout(m_bottom);
    resize(760, 480);
    fixBorder(*this);

    connect(m_add, &QPushButton::clicked, this, m_interaction.command(this, &ListScreen::add));
    connect(m_second, &QPushButton::clicked, this, m_interaction.command(this, &ListScreen::second));
    connect(m_delete, &QPushButton::clicked, this, m_interaction.command(this, &ListScreen::deleteCurrent));
    connect(m_exit, &QPushButton::clicked, this, &QDialog::reject);
    if (!m_spec.titleSorts.empty())
        connect(m_grid, &DbGrid::titleClicked, this, [this](const QString& field) {
            m_interaction.perform(this, [this, field] { sortByTitle(field); });
        });
    m_delete->setVisible(!m_spec.deleteStatement.isEmpty());
}

void ListScreen::prepareBrowse()
{
    Tag = 0;
    m_pickHandler = {};
    m_add->setVisible(true);
    m_delete->setVisible(!m_spec.deleteStatement.isEmpty());
    m_add->setDefault(true);
}

void ListScreen::preparePick(int tag, PickHandler handler, bool keepAdd)
{
    Tag = tag;
    m_pickHandler = std::move(handler);
    m_second->setText(QStringLiteral("Выбрать"));
    m_second->setVisible(true);
    m_second->setDefault(true);
    m_add->setVisible(keepAdd);
    m_delete->setVisible(false);
    m_search->setVisible(true);
    m_search->clear();
}

void ListScreen::add()
{
    if (!m_editor)
        return;
    m_editor->prepareAdd();
    m_interaction.showModal(*m_editor);
    m_editor->closeLookups();
}

void ListScreen::change()
{
    if (!m_editor)
        return;
    m_editor->prepareChange(m_dataset);
    m_interaction.showModal(*m_editor);
    m_editor->closeLookups();
}

void ListScreen::endPick()
{
    prepareBrowse();
    m_second->setText(QStringLiteral("Изменить"));
}

void ListScreen::sortByTitle(const QString& field)
{
    const auto orders = m_spec.titleSorts.find(field);
    if (orders == m_spec.titleSorts.end())
        return;
    const bool descending = m_dataset.sort().contains(QStringLiteral("DESC"));
    m_dataset.setSort(descending ? orders->second.first : orders->second.second);
}

void ListScreen::addRowButton(int column, std::function<void()> action)
{
    m_grid->setEllipsisColumn(column);
    m_grid->setColumnWidth(column, 28);
    connect(m_grid, &DbGrid::ellipsisClicked, this, [this, action = std::move(action)](int row) {
        m_interaction.perform(this, [this, row, &action] {
            m_dataset.setCurrentRow(row);
            action();
        });
    });
}

void ListScreen::second()
{
    if (Tag == 0) {
        if (!m_dataset.isEmpty())
            keepingRow([this] { change(); });
        return;
    }
    pick();
}

void ListScreen::pick()
{
    if (!m_dataset.isEmpty() && m_pickHandler)
        m_pickHandler(m_dataset);
    accept();
}

void ListScreen::keepingRow(const std::function<void()>& action)
{
    ::keepingRow(m_dataset, action);
}

void ListScreen::deleteCurrent()
{
    if (m_spec.deleteStatement.isEmpty() || m_dataset.isEmpty())
        return;
    deleteCurrentRow(m_interaction, this, m_dataset, m_command, m_spec.deleteStatement, m_spec.deleteQuestion);
}
