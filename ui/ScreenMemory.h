#pragma once

#include <QSettings>

class QDialog;

// Screens remember, between runs, where they stood, their size and the column
// widths the person set, in the user's settings.  Off unless the program turns
// it on (tests leave it off).
namespace screen_memory {

void enable(bool on);
bool enabled();
// Restores the screen each time it is shown and remembers it each time it hides.
void watch(QDialog& screen);
// The user's settings of the program, where screens and choices are remembered.
QSettings settings();

}   // namespace screen_memory
