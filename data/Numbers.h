#pragma once

#include "Decimal.h"

#include <QString>

// Turns a number as a person typed it into the form the database expects in SQL
// text: the first "," (or, when there is none, the first ".") becomes `delim`.
// Nothing else changes; an empty text gives "0".  An empty `delim` stands for ".".
QString NormalizeNumber(const QString& text, const QString& delim);

// The typed number as an exact value, after NormalizeNumber: throws InputError
// with a message naming the text when it is not a number.
Decimal typedNumber(const QString& text, const QString& delim);
