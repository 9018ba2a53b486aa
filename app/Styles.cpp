/*
 * Keeps the chosen look by name: a fixed table of named palettes for Qt's Fusion style, plus the
 * default name, which has no palette and gets Fusion's own standard palette. names() lists the
 * default with every table name; apply() sets the style and palette on the running application and
 * records the name, which current() returns. The style file holds the name on its first line.
 * readFile() writes the default back when the file cannot be opened or starts empty, and
 * writeFile() creates the folder before overwriting the file.
 */
#include "Styles.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QPalette>
#include <QStandardPaths>
#include <QStyle>
#include <QStyleFactory>
#include <QTextStream>

#include <map>

namespace styles {

namespace {

// Builds one palette from five colours: alternate rows reuse the window colour, tooltips take the
// base and text colours, and highlighted text is always white.
QPalette paletteOf(QColor window, QColor base, QColor text, QColor button, QColor highlight)
{
    QPalette p;
    p.setColor(QPalette::Window, window);
    p.setColor(QPalette::WindowText, text);
    p.setColor(QPalette::Base, base);
    p.setColor(QPalette::AlternateBase, window);
    p.setColor(QPalette::Text, text);
    p.setColor(QPalette::Button, button);
    p.setColor(QPalette::ButtonText, text);
    p.setColor(QPalette::ToolTipBase, base);
    p.setColor(QPalette::ToolTipText, text);
    p.setColor(QPalette::Highlight, highlight);
    p.setColor(QPalette::HighlightedText, Qt::white);
    // The calls above set every colour group; these three then override only the disabled group,
    // using the text colour darkened by factor 160.
    p.setColor(QPalette::Disabled, QPalette::Text, text.darker(160));
    p.setColor(QPalette::Disabled, QPalette::WindowText, text.darker(160));
    p.setColor(QPalette::Disabled, QPalette::ButtonText, text.darker(160));
    return p;
}

const std::map<QString, QPalette>& palettes()
{
    // Built once, on first use; the map is ordered by name, yet names() still sorts because the
    // default is added outside it.
    static const std::map<QString, QPalette> all = {
        {u"Onyx Blue"_qs, paletteOf(QColor(0x2B, 0x2F, 0x36), QColor(0x1E, 0x21, 0x26), QColor(0xE6, 0xE9, 0xEE),
                                    QColor(0x34, 0x39, 0x42), QColor(0x2E, 0x7D, 0xD7))},
        {u"Carbon"_qs, paletteOf(QColor(0x3A, 0x3A, 0x3A), QColor(0x2A, 0x2A, 0x2A), QColor(0xEE, 0xEE, 0xEE),
                                 QColor(0x45, 0x45, 0x45), QColor(0x8A, 0x8A, 0x8A))},
        {u"Emerald Light"_qs, paletteOf(QColor(0xEE, 0xF6, 0xF1), Qt::white, QColor(0x1B, 0x2E, 0x22),
                                        QColor(0xDD, 0xEE, 0xE3), QColor(0x2E, 0x8B, 0x57))},
        {u"Golden Graphite"_qs, paletteOf(QColor(0x33, 0x33, 0x30), QColor(0x24, 0x24, 0x22), QColor(0xF2, 0xEC, 0xD8),
                                          QColor(0x40, 0x3F, 0x3A), QColor(0xC8, 0x9B, 0x2C))},
    };
    return all;
}

QString& currentName()
{
    // Starts as the default name, so current() has a value before any apply().
    static QString name = QString::fromLatin1(DefaultName);
    return name;
}

}   // namespace

QStringList names()
{
    // The default name is not in the palette table, so it is put in by hand; sorting ignores case.
    QStringList result{QString::fromLatin1(DefaultName)};
    for (const auto& [name, palette] : palettes())
        result << name;
    result.sort(Qt::CaseInsensitive);
    return result;
}

bool apply(const QString& name)
{
    const auto found = palettes().find(name);
    // The default name passes although it has no palette; any other name must be in the table, and
    // an unknown one returns false before anything is changed.
    if (name != QLatin1String(DefaultName) && found == palettes().end())
        return false;
    // Without a QApplication, for example under a bare QCoreApplication, no style or palette is
    // set, but the name is still recorded.
    if (qobject_cast<QApplication*>(QCoreApplication::instance())) {
        QStyle* fusion = QStyleFactory::create(QStringLiteral("Fusion"));
        QApplication::setStyle(fusion);
        // Past the check above, found is end only for the default name, which takes Fusion's
        // standard palette.
        QApplication::setPalette(found == palettes().end() ? fusion->standardPalette() : found->second);
    }
    currentName() = name;
    return true;
}

QString current()
{
    return currentName();
}

QString filePath()
{
    return QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation) + QStringLiteral("/t_style.txt");
}

QString readFile(const QString& path)
{
    const QString fallback = QString::fromLatin1(DefaultName);
    QFile file(path);
    // A missing or unreadable file is recreated holding the default through writeFile, which also
    // creates the folder.
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text)) {
        writeFile(path, fallback);
        return fallback;
    }
    QStringList lines;
    QTextStream in(&file);
    while (!in.atEnd())
        lines << in.readLine();
    file.close();
    // For an empty file, or one whose first line is empty, the default is appended after the lines
    // read and the file is written back; the default is returned either way.
    if (lines.isEmpty() || lines.first().isEmpty()) {
        lines << fallback;
        if (file.open(QIODevice::WriteOnly | QIODevice::Truncate | QIODevice::Text)) {
            QTextStream out(&file);
            for (const QString& line : lines)
                out << line << '\n';
        }
        return fallback;
    }
    return lines.first();
}

void writeFile(const QString& path, const QString& name)
{
    // mkpath creates any missing folders; if the open fails, the file is left as it was and no
    // error is reported.
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    if (file.open(QIODevice::WriteOnly | QIODevice::Truncate | QIODevice::Text))
        QTextStream(&file) << name << '\n';
}

}   // namespace styles
