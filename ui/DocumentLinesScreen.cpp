/*
 * A lines screen built from a Spec. Its header group holds a field per Spec entry, and the lines
 * grid tints the rows that Spec's pending accepts. showDocument fills the header and reopens the
 * lines dataset for the given document. The "Удалить" button goes to remove, which refuses a line
 * that pending rejects. Otherwise it hands the id to the subclass's deleteLine through
 * deleteCurrentRow.
 */
#include "DocumentLinesScreen.h"

#include "Dataset.h"
#include "DbGrid.h"
#include "Interaction.h"
#include "RowActions.h"
#include "ScreenSetup.h"

#include <QFormLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

namespace {

// The background of a line that pending accepts.
const QColor NotTakenYet(255, 238, 238);

}   // namespace

DocumentLinesScreen::DocumentLinesScreen(std::unique_ptr<Dataset> lines, Interaction& interaction, Spec spec)
    : GridScreen(std::move(lines), interaction, spec.objectName, spec.caption, spec.columns), m_spec(std::move(spec))
{
    auto* header = new QGroupBox(m_spec.headerTitle, this);
    auto* form = new QFormLayout(header);
    for (const auto& [label, objectName] : m_spec.headerFields)
        m_header[objectName] = addShownRow(*form, label, objectName);
    addAbove(header);
    if (!m_spec.linesLabel.isEmpty())
        addAbove(new QLabel(m_spec.linesLabel, this));

    grid()->datasetModel()->setRowColor(
        [this](const Dataset& ds, int row) { return m_spec.pending(ds, row) ? NotTakenYet : QColor(); });
    setCreateButton(addBarButton(QStringLiteral("add"), QStringLiteral("Добавить"), [this] { this->add(); }));
    addBarButton(QStringLiteral("delete"), QStringLiteral("Удалить"), [this] { remove(); });
    addBarStretch();
    finishLayout(QSize(760, 560));
}

void DocumentLinesScreen::showDocument(long long document, const std::map<QString, QString>& header)
{
    m_document = document;
    for (const auto& [objectName, field] : m_header) {
        const auto shown = header.find(objectName);
        // A header field whose object name is absent from the map is emptied, not left as it was.
        field->setText(shown == header.end() ? QString() : shown->second);
    }
    // The dataset is closed before its parameter changes, so open reads the lines of the new
    // document.
    dataset().close();
    dataset().setParam(m_spec.documentParam, document);
    dataset().open();
}

QLineEdit* DocumentLinesScreen::headerField(const QString& objectName) const
{
    // at throws std::out_of_range for an object name the Spec did not declare.
    return m_header.at(objectName);
}

void DocumentLinesScreen::remove()
{
    if (dataset().isEmpty())
        return;
    // The current row is checked with the same pending test that colours it.
    if (!m_spec.pending(dataset(), dataset().currentRow())) {
        interaction().error(this, m_spec.takenRefusal);
        return;
    }
    deleteCurrentRow(interaction(), this, dataset(), [this](long long id) { deleteLine(id); });
}
