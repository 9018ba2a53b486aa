/*
 * Gives document-line editors their common fields and keeps a pointer to each one a subclass adds,
 * so that clear() and done() can empty them. A field that was never added stays null and is
 * skipped. prepareFor() records the document id, resets the screen for adding, and titles the
 * frame with the document title followed by the id.
 */
#include "NewLineEditor.h"

#include <QLabel>
#include <QLineEdit>

NewLineEditor::NewLineEditor(Interaction& interaction, const QString& objectName, const QString& caption,
                             const QString& documentTitle)
    : EditorScreen(interaction, objectName, caption, documentTitle), m_documentTitle(documentTitle)
{}

void NewLineEditor::prepareFor(long long document)
{
    m_document = document;
    prepareAdd();
    // The number is appended as it is, so any separator must already end m_documentTitle.
    fields().setTitle(m_documentTitle + QString::number(document));
}

QLineEdit* NewLineEditor::addItemField(const QString& label)
{
    // The picker's button calls the subclass's pickItem(); the field is kept in m_item for
    // showItem() and clear().
    return m_item = fields().addPicker(label, QStringLiteral("item"), [this] { pickItem(); });
}

NumberEdit* NewLineEditor::addQuantityField(NumberEdit::Kind kind)
{
    return m_quantity = fields().addQuantity(QStringLiteral("Количество:"), QStringLiteral("quantity"), kind, m_unit);
}

NumberEdit* NewLineEditor::addPriceField(NumberEdit::Kind kind)
{
    m_price = new NumberEdit(kind, this);
    m_price->setObjectName(QStringLiteral("price"));
    m_price->setWhat(QStringLiteral("Цена"));
    fields().addRow(QStringLiteral("Цена:"), m_price);
    return m_price;
}

void NewLineEditor::showItem(const QString& name, const QString& unit)
{
    m_item->setText(name);
    m_unit->setText(unit);
}

void NewLineEditor::clear()
{
    // The number fields are cast to their QLineEdit base so that one list covers all three; a
    // field the document never added is null and skipped.
    for (QLineEdit* field : {m_item, static_cast<QLineEdit*>(m_quantity), static_cast<QLineEdit*>(m_price)})
        if (field)
            field->clear();
    if (m_unit)
        m_unit->clear();
}

void NewLineEditor::done(int result)
{
    // The unit label is emptied on every close, whatever the result, before the base class closes
    // the screen.
    if (m_unit)
        m_unit->clear();
    EditorScreen::done(result);
}
