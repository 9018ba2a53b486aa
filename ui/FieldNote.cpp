/*
 * Shows or clears the warning mark on a field and its line edit. The warning action is created
 * once, on the first call, as the field's child, and is added to or removed from the edit only
 * when its shown state has to change.
 */
#include "FieldNote.h"

#include <QAction>
#include <QLineEdit>
#include <QStyle>

void markField(QWidget& field, QLineEdit& edit, QAction*& note, const QString& why)
{
    if (!note) {
        note = new QAction(field.style()->standardIcon(QStyle::SP_MessageBoxWarning), QString(), &field);
        note->setObjectName(QStringLiteral("note"));
    }
    const bool wrong = !why.isEmpty();
    note->setToolTip(why);
    field.setToolTip(why);
    field.setProperty("wrong", wrong);
    field.setStyleSheet(wrong ? QStringLiteral("%1 { border: 1px solid #c62828; background: #fff3f3; }")
                                    .arg(QString::fromLatin1(field.metaObject()->className()))
                              : QString());
    // Checking first means the action is never added twice, nor removed when it is not there.
    const bool shown = edit.actions().contains(note);
    if (wrong && !shown)
        edit.addAction(note, QLineEdit::TrailingPosition);
    else if (!wrong && shown)
        edit.removeAction(note);
}
