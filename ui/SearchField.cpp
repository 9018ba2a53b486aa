/*
 * A line edit that filters one field of a Dataset as the user types and passes Up and Down to that
 * dataset's current row. Matching is by prefix, or by substring once m_anywhere is set. The
 * textChanged connection in the constructor is the only path into search, so every edit, the clear
 * button included, replaces the dataset's filter. follow moves the filter from one dataset to
 * another.
 */
#include "SearchField.h"

#include "Dataset.h"

#include <QKeyEvent>

SearchField::SearchField(Dataset& dataset, const QString& field, QWidget* parent)
    : QLineEdit(parent), m_dataset(&dataset), m_field(field)
{
    setObjectName(QStringLiteral("search"));
    setClearButtonEnabled(true);
    setPlaceholderText(QStringLiteral("Поиск по первым буквам"));
    setToolTip(QStringLiteral("Поиск: остаются строки, которые начинаются с набранного"));
    connect(this, &QLineEdit::textChanged, this, &SearchField::search);
}

void SearchField::setMatchAnywhere(bool anywhere)
{
    m_anywhere = anywhere;
    setPlaceholderText(anywhere ? QStringLiteral("Поиск по части текста") : QStringLiteral("Поиск по первым буквам"));
    setToolTip(anywhere ? QStringLiteral("Поиск: остаются строки, в которых есть набранное")
                        : QStringLiteral("Поиск: остаются строки, которые начинаются с набранного"));
}

void SearchField::follow(Dataset& dataset)
{
    // Following the dataset already searched keeps its filter as it is rather than clearing and
    // reapplying it.
    if (m_dataset == &dataset)
        return;
    // The dataset left behind gets an empty filter before the pointer moves, so it shows all its
    // rows again.
    m_dataset->setFilter({});
    m_dataset = &dataset;
    reapply();
}

void SearchField::search(const QString& text)
{
    if (text.isEmpty())
        m_dataset->setFilter({});
    else
        m_dataset->setFilter(m_anywhere ? Dataset::contains(m_field, text) : Dataset::startsWith(m_field, text));
}

void SearchField::keyPressEvent(QKeyEvent* event)
{
    switch (event->key()) {
    case Qt::Key_Up:
        // At row 0, Up does nothing; the row never goes below zero.
        if (m_dataset->currentRow() > 0)
            m_dataset->setCurrentRow(m_dataset->currentRow() - 1);
        return;
    case Qt::Key_Down:
        m_dataset->next();
        return;
    default:
        QLineEdit::keyPressEvent(event);
    }
}
