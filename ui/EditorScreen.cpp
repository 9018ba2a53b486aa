/*
 * A dialog that adds or changes one row. prepareAdd or prepareChange sets the mode, the id and,
 * for a change, the version read from the database. save checks the fields, then inside
 * Interaction::perform runs confirm and write, reopens the list, locates an added row and calls
 * written. It closes only when all of that finished. When the database reports the row was changed
 * elsewhere, showCurrent reloads the list's values and the version.
 */
#include "EditorScreen.h"

#include "Connection.h"
#include "Dataset.h"
#include "Errors.h"
#include "Interaction.h"
#include "RowVersion.h"
#include "RowWrites.h"
#include "ScreenSetup.h"

#include <QHBoxLayout>
#include <QPushButton>
#include <QVBoxLayout>

EditorScreen::EditorScreen(Interaction& interaction, const QString& objectName, const QString& caption,
                           const QString& frameTitle, QWidget* parent)
    : QDialog(parent), m_interaction(interaction)
{
    setupScreen(*this, objectName, caption);
    m_fields = new FieldFrame(interaction, frameTitle, this);
    m_save = namedButton(this, QStringLiteral("save"), QStringLiteral("Записать"));
    // The default button, so Enter in a field saves.
    m_save->setDefault(true);
    m_cancel = namedButton(this, QStringLiteral("cancel"), QStringLiteral("Отмена"));

    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(m_save);
    buttons->addWidget(m_cancel);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(m_fields);
    layout->addLayout(buttons);

    connect(m_save, &QPushButton::clicked, this, &EditorScreen::save);
    connect(m_cancel, &QPushButton::clicked, this, &QDialog::reject);
}

void EditorScreen::prepareAdd()
{
    m_adding = true;
    m_id = 0;
    // Clearing the id of an earlier add keeps save from locating a row this add did not create.
    m_added = 0;
    m_fields->loadLookups();
    clear();
}

void EditorScreen::prepareChange(const Dataset& row)
{
    m_adding = false;
    m_id = row.integer(QStringLiteral("id"));
    m_fields->loadLookups();
    fill(row);
    // Without setVersioned the version is not read here; update then needs an override or a
    // connection.
    if (m_connection)
        m_version = rowVersion(*m_connection, m_table, m_id);
}

void EditorScreen::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    if (QWidget* first = m_fields->firstInput())
        first->setFocus();
}

void EditorScreen::setVersioned(Connection& connection, const QString& table)
{
    m_connection = &connection;
    m_table = table;
}

void EditorScreen::closeLookups()
{
    m_fields->closeLookups();
}

void EditorScreen::save()
{
    if (!m_fields->checked(this))
        return;
    bool saved = false;
    bool stale = false;
    // done can be true when confirm refused, so saved separately records that the write and its
    // follow-up ran.
    const bool done = m_interaction.perform(this, [&] {
        if (!confirm())
            return;
        try {
            write();
        } catch (const DbError& e) {
            // The state is noted before the error is rethrown, so the refresh can run after
            // perform has dealt with the error.
            stale = e.code() == QLatin1String(ChangedElsewhereState);
            if (e.code() == QLatin1String(GoneElsewhereState) && !m_gone.isEmpty())
                throw InputError(m_gone);
            throw;
        }
        if (m_list) {
            m_list->reopen();
            // The row just added is the current one: "…" next opens it.
            if (m_adding && m_added != 0)
                m_list->locate(QStringLiteral("id"), m_added);
        }
        written();
        saved = true;
    });
    if (stale)
        m_interaction.perform(this, [this] { showCurrent(); });
    if (done && saved)
        accept();
}

void EditorScreen::write()
{
    if (m_adding)
        insert();
    else
        update();
}

void EditorScreen::clear()
{
    m_fields->clearColumns();
}

void EditorScreen::fill(const Dataset& row)
{
    m_fields->fillColumns(row);
}

sql::Row EditorScreen::row() const
{
    return m_fields->row();
}

void EditorScreen::insert()
{
    // An id of 0 makes saveRow add a row; the id it returns is located in the list after the save.
    setAdded(saveRow(*m_connection, m_table, 0, row()));
}

void EditorScreen::update()
{
    // The version read at prepareChange or the last refresh goes with the row, so a write over a
    // newer change fails.
    saveRow(*m_connection, m_table, m_id, row(), m_version);
}

void EditorScreen::showCurrent()
{
    if (m_list && m_list->isOpen()) {
        m_list->reopen();
        if (m_list->locate(QStringLiteral("id"), m_id))
            fill(*m_list);
    }
    // The version is read again, so the next save compares against the values now shown.
    m_version = rowVersion(*m_connection, m_table, m_id);
}
