/*
 * Builds a dialog around a DbGrid over a Dataset, with a bottom bar ending in "Выход" and, last of
 * all, a label that a ChangeFollower fills. The constructor lays out the grid and bar, then
 * followChanges attaches the follower, which rereads rows through rereadKeepingPlace. showList and
 * showListWhere open the dataset, run the dialog modally and close it afterwards. The bar helpers
 * insert before the last item, so "Выход" stays last in the bar, and every row command runs
 * through the interaction's perform.
 */
#include "GridScreen.h"

#include "ImportDialog.h"

#include "ChangeFollower.h"
#include "Connection.h"
#include "Dataset.h"
#include "DbGrid.h"
#include "Export.h"
#include "Interaction.h"
#include "RowActions.h"
#include "RowHistoryScreen.h"
#include "ScreenSetup.h"
#include "SearchField.h"
#include "TotalsLine.h"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QRegularExpression>
#include <QVBoxLayout>

GridScreen::GridScreen(Dataset& dataset, Interaction& interaction, const QString& objectName, const QString& caption,
                       std::vector<GridColumn> columns, QWidget* parent)
    : QDialog(parent), m_dataset(dataset), m_interaction(interaction)
{
    setupScreen(*this, objectName, caption);

    m_grid = new DbGrid(this);
    m_grid->setObjectName(QStringLiteral("grid"));
    m_grid->setDatasetModel(new DatasetModel(m_dataset, std::move(columns)));
    connect(m_grid, &QAbstractItemView::doubleClicked, this,
            [this] { m_interaction.perform(this, [this] { activateRow(); }); });
    // A list read while it is shown may break off: it is closed, and the person told.
    connect(&m_dataset, &Dataset::readFailed, this,
            [this](const QString& message) { m_interaction.error(this, message); });

    // Any grid to a spreadsheet, named after the screen.
    offerExport(*m_grid, m_interaction, this,
                QString(caption).remove(QRegularExpression(QStringLiteral("\\s*\\(\\d+\\)$"))));

    m_exit = namedButton(this, QStringLiteral("exit"), QStringLiteral("Выход"));
    m_exit->setAutoDefault(false);         // Esc closes; Enter never does
    m_exit->setFocusPolicy(Qt::NoFocus);   // nor does Space
    connect(m_exit, &QPushButton::clicked, this, &QDialog::reject);
    m_bottom = new QHBoxLayout;
    m_bottom->addWidget(m_exit);

    m_layout = new QVBoxLayout(this);
    m_layout->addWidget(m_grid, 1);
    m_layout->addLayout(m_bottom);
    followChanges();
}

void GridScreen::followChanges()
{
    m_updated = new QLabel(this);
    m_updated->setObjectName(QStringLiteral("updated"));
    // Added to the screen's layout after the bottom bar, so the label sits at the very end.
    m_layout->addWidget(m_updated);
    m_follower = new ChangeFollower(
        *this, m_dataset.connection(), [this] { return m_dataset.statement(); }, [this] { rereadKeepingPlace(); },
        *m_updated);
    // Each rowsReset of the dataset is passed on to the follower's readAfresh.
    connect(&m_dataset, &Dataset::rowsReset, m_follower, &ChangeFollower::readAfresh);
}

void GridScreen::showList()
{
    // This list opens gradually, while showListWhere opens every row before setting its filter.
    m_dataset.openGradually();
    m_interaction.showModal(*this);
    m_dataset.close();
}

void GridScreen::showListWhere(Dataset::RowFilter keep)
{
    m_dataset.open();
    m_dataset.setFilter(std::move(keep));
    m_interaction.showModal(*this);
    // The filter is dropped before closing, so the next showing of this dataset starts unfiltered.
    m_dataset.setFilter({});
    m_dataset.close();
}

void GridScreen::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    m_grid->setFocus();
    m_follower->shown();
}

// The rows again, on the same row (by its id), sort and search.
void GridScreen::rereadKeepingPlace()
{
    // Between showings the dataset is closed, so a change noticed then is not read.
    if (m_dataset.isOpen())
        rereadKeepingRow(m_dataset, [this] { m_dataset.reopen(); });
}

GridScreen::GridScreen(std::unique_ptr<Dataset> dataset, Interaction& interaction, const QString& objectName,
                       const QString& caption, std::vector<GridColumn> columns, QWidget* parent)
    : GridScreen(*dataset, interaction, objectName, caption, std::move(columns), parent)
{
    // The delegating constructor has already bound the dataset by reference; releasing it hands
    // ownership to the screen as its Qt child, deleted along with it.
    dataset.release()->setParent(this);
}

QPushButton* GridScreen::addBarButton(const QString& objectName, const QString& caption, std::function<void()> command)
{
    QPushButton* button = namedButton(this, objectName, caption);
    button->setAutoDefault(false);
    addBarWidget(button);
    // Without a command the button is returned unconnected, for the caller to wire.
    if (command)
        connect(button, &QPushButton::clicked, this,
                [this, command = std::move(command)] { m_interaction.perform(this, command); });
    return button;
}

void GridScreen::setCreateButton(QPushButton* button)
{
    button->setDefault(false);
    m_create = button;
}

// Ins reaches the screen from the grid and the search field, which leave it
// alone; so does Ctrl+Enter, the keyboard's way to a row's "…" button.
void GridScreen::keyPressEvent(QKeyEvent* event)
{
    const bool enter = event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter;
    // Ctrl+Enter goes to the row button first when the screen has one, emitting the same signal a
    // click would for the current row; on an empty list the key is swallowed in both cases.
    if (enter && (event->modifiers() & Qt::ControlModifier) && m_hasRowButton) {
        if (!m_dataset.isEmpty())
            emit m_grid->ellipsisClicked(m_dataset.currentRow());
        return;
    }
    if (enter && (event->modifiers() & Qt::ControlModifier) && m_enterActivates && focusWidget() == m_grid) {
        if (!m_dataset.isEmpty())
            m_interaction.perform(this, [this] { enterRow(); });
        return;
    }
    // Keys insertPresses does not take, Esc among them, go on to QDialog.
    if (!insertPresses(*event, m_create))
        QDialog::keyPressEvent(event);
}

void GridScreen::addBarWidget(QWidget* widget, int stretch)
{
    // count() - 1 is the last item's place, so widgets line up in call order before it: [Выход],
    // then A gives [A, Выход], then B gives [A, B, Выход].
    m_bottom->insertWidget(m_bottom->count() - 1, widget, stretch);
}

void GridScreen::addBarStretch()
{
    m_bottom->insertStretch(m_bottom->count() - 1);
}

SearchField* GridScreen::addSearch(const QString& field, bool anywhere)
{
    auto* search = new SearchField(m_dataset, field, this);
    search->setMatchAnywhere(anywhere);
    addBarWidget(search, 1);
    return search;
}

void GridScreen::offerRowHistory(const QString& table, const QString& idField)
{
    offerHistory(*m_grid, m_interaction, this, table, idField);
}

void GridScreen::followRowsById(const QString& table, const QString& idField)
{
    m_follower->readRowsById(table, [this, idField](const std::vector<long long>& ids) {
        return rereadRowsKeepingRow(m_dataset, [&] { return m_dataset.rereadRows(idField, ids); });
    });
}

void GridScreen::showTotals(QStringList fields)
{
    m_grid->datasetModel()->setTotalFields(std::move(fields));
    // The totals line goes right after the grid, before the bottom bar.
    m_layout->insertWidget(m_layout->indexOf(m_grid) + 1, new TotalsLine(*m_grid, this));
}

void GridScreen::addAbove(QWidget* widget)
{
    // m_above counts the widgets already added above, so each new one goes after them and before
    // the grid.
    m_layout->insertWidget(m_above++, widget);
}

void GridScreen::finishLayout(const QSize& size)
{
    // A screen built on another may set its own size after the base's.
    setMinimumSize(0, 0);
    setMaximumSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX);
    setAttribute(Qt::WA_Resized);
    resize(size);
    fixBorder(*this);
}

void GridScreen::addRowButton(int column, std::function<void()> action)
{
    m_grid->setEllipsisColumn(column);
    m_hasRowButton = true;
    m_grid->setToolTip(u"Ctrl+Enter — кнопка «…» текущей строки"_qs);
    if (m_grid->datasetModel()->columns()[column].field.isEmpty())
        m_grid->setColumnWidth(column, 28);   // a column of buttons only
    connect(m_grid, &DbGrid::ellipsisClicked, this, [this, action = std::move(action)](int row) {
        m_interaction.perform(this, [this, row, &action] {
            // The clicked row is made current before the action, so the action works on that row.
            m_dataset.setCurrentRow(row);
            action();
        });
    });
}

void GridScreen::keepingRow(const std::function<void()>& action)
{
    ::keepingRow(m_dataset, action);
}

void GridScreen::offerImport(std::function<ImportBook()> book)
{
    m_import = new QPushButton(QStringLiteral("Импорт из таблицы…"), this);
    m_import->setObjectName(QStringLiteral("import"));
    m_import->setAutoDefault(false);
    // Before the stretch, search and "Выход" that end the bar.
    int at = 0;
    // Scans past the leading run of push buttons; a stretch has no widget, so the scan stops there
    // or at a search field.
    while (at < m_bottom->count() && qobject_cast<QPushButton*>(m_bottom->itemAt(at)->widget()))
        ++at;
    m_bottom->insertWidget(at, m_import);
    connect(m_import, &QPushButton::clicked, this, [this, book = std::move(book)] {
        interaction().perform(this, [&] {
            ImportDialog dialog(dataset().connection(), interaction(), book(), this);
            // The list is read again only when something was written and it is still open,
            // returning to the same row number.
            if (dialog.run() > 0 && dataset().isOpen())
                keepingRow([this] { dataset().reopen(); });
        });
    });
}
