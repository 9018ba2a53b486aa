#pragma once

#include "Dataset.h"
#include "DbGrid.h"

#include <QAbstractButton>
#include <QApplication>
#include <QComboBox>
#include <QKeyEvent>
#include <QLineEdit>
#include <QTest>
#include <QWidget>

// Finding a screen's controls by object name, failing the test loudly when one
// is not there.
template <class W = QWidget>
W& child(const QWidget& screen, const QString& name)
{
    W* widget = screen.findChild<W*>(name);
    if (!widget)
        qFatal("%s has no control %s", qPrintable(screen.objectName()), qPrintable(name));
    return *widget;
}

inline void click(const QWidget& screen, const QString& button)
{
    child<QAbstractButton>(screen, button).click();
}

inline void type(const QWidget& screen, const QString& field, const QString& text)
{
    child<QLineEdit>(screen, field).setText(text);
}

// Types text key by key into the widget, as a keyboard would (any alphabet).
inline void typeKeys(QWidget* widget, const QString& text)
{
    for (const QChar c : text) {
        QKeyEvent press(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier, QString(c));
        QKeyEvent release(QEvent::KeyRelease, Qt::Key_unknown, Qt::NoModifier, QString(c));
        QApplication::sendEvent(widget, &press);
        QApplication::sendEvent(widget, &release);
    }
}

// Chooses the entry showing `text` (an empty text chooses nothing).
inline void choose(const QWidget& screen, const QString& combo, const QString& text)
{
    QComboBox& box = child<QComboBox>(screen, combo);
    box.setCurrentIndex(text.isEmpty() ? -1 : box.findText(text));
    if (!text.isEmpty() && box.currentIndex() < 0)
        qFatal("%s has no entry %s", qPrintable(combo), qPrintable(text));
}

// A double click on the row of the grid (by object name) whose `field` is `key`.
inline void doubleClickRow(const QWidget& screen, Dataset& rows, const QString& field, const QVariant& key,
                           const QString& grid = QStringLiteral("grid"))
{
    if (!rows.locate(field, key))
        qFatal("%s has no row where %s is %s", qPrintable(screen.objectName()), qPrintable(field),
               qPrintable(key.toString()));
    auto& view = child<DbGrid>(screen, grid);
    emit view.doubleClicked(view.model()->index(rows.currentRow(), 0));
}
