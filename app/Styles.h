#pragma once

#include <QString>
#include <QStringList>

// The visual styles a person can choose at login, by name.  "Windows" is the
// default look; the others are Qt's Fusion style with palettes of their own.
namespace styles {

inline constexpr char DefaultName[] = "Windows";

QStringList names();               // alphabetical
bool apply(const QString& name);   // false, and the look unchanged, for an unknown name
QString current();                 // the name last applied

// The style file: one line holding the name of the style, in the user's
// application-data folder.
QString filePath();
// Reads the style name, creating the file (or completing it) with "Windows"
// when it cannot be read or its first line is empty.
QString readFile(const QString& path);
// Overwrites the file with one line holding the name.
void writeFile(const QString& path, const QString& name);

}   // namespace styles
