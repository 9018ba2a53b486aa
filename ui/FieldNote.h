#pragma once

#include <QString>

class QAction;
class QLineEdit;
class QWidget;

// Marks a field that holds what cannot be taken: a red frame, and a warning
// sign at its end whose tip (and the field's) says why; an empty `why`
// clears the mark.  `note` is the sign, made on the first call.
void markField(QWidget& field, QLineEdit& edit, QAction*& note, const QString& why);
