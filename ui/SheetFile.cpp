/*
 * Reads a table file into rows of cell texts, choosing the reader by the file's suffix. For .xlsx,
 * minizip opens the archive and member pulls one entry out whole. The shared-strings table and the
 * first sheet's path are read first, then the sheet is parsed with QXmlStreamReader, with
 * shared-string and boolean cells turned into text on the way. For .csv and .txt the whole file is
 * decoded as UTF-8 and split by a character-by-character loop that honours quotes. Unreadable
 * files and unknown suffixes raise InputError.
 */
#include "SheetFile.h"

#include "Errors.h"

#include <QFile>
#include <QFileInfo>
#include <QXmlStreamReader>

#include <minizip/unzip.h>

#include <memory>

namespace {

// The workbook's archive, through minizip (the same library the spreadsheet
// writer of the exports uses, so one copy of it serves the program).
struct CloseArchive {
    // Lets unique_ptr close the archive on every way out of readXlsx, the throws included.
    void operator()(unzFile zip) const { unzClose(zip); }
};
using Archive = std::unique_ptr<std::remove_pointer_t<unzFile>, CloseArchive>;

// Returns the named entry's bytes, or an empty array when the entry is absent, cannot be opened or
// a read fails midway, so callers cannot tell an empty entry from a missing one; the 1 makes the
// name match case-sensitive.
QByteArray member(const Archive& zip, const QString& name)
{
    if (unzLocateFile(zip.get(), name.toUtf8().constData(), 1) != UNZ_OK || unzOpenCurrentFile(zip.get()) != UNZ_OK)
        return {};
    QByteArray content;
    char buffer[65536];
    int read = 0;
    while ((read = unzReadCurrentFile(zip.get(), buffer, sizeof buffer)) > 0)
        content.append(buffer, read);
    unzCloseCurrentFile(zip.get());
    // unzReadCurrentFile returns 0 at the end and a negative code on error, so a negative last
    // read discards what was read so far.
    return read < 0 ? QByteArray() : content;
}

// "B12" → 1 (the column, from 0).
int columnOf(QStringView reference)
{
    int column = 0;
    for (QChar c : reference) {
        if (!c.isLetter())
            break;
        // Letters are read as base-26 digits with A = 1: "AA7" gives 1·26 + 1 = 27, returned as
        // 26; the row digits end the loop.
        column = column * 26 + (c.toUpper().unicode() - u'A' + 1);
    }
    return column - 1;
}

// Keeps the string table in file order, so a cell of type "s" holding n takes entry n; the t
// elements of each si item are concatenated, joining rich-text runs into one string, and a
// workbook without the entry yields an empty list.
QStringList sharedStrings(const Archive& zip)
{
    QStringList strings;
    QXmlStreamReader xml(member(zip, u"xl/sharedStrings.xml"_qs));
    QString current;
    bool inString = false;
    while (!xml.atEnd()) {
        xml.readNext();
        if (xml.isStartElement() && xml.name() == u"si") {
            inString = true;
            current.clear();
        } else if (xml.isStartElement() && xml.name() == u"t" && inString) {
            current += xml.readElementText();
        } else if (xml.isEndElement() && xml.name() == u"si") {
            strings << current;
            inString = false;
        }
    }
    return strings;
}

// The path in the archive of the workbook's first sheet.
QString firstSheet(const Archive& zip)
{
    // The relationship id of the first sheet element, matched by the attribute's local name so its
    // namespace prefix does not matter; the loop stops once it is found, so later sheets are
    // ignored.
    QString id;
    QXmlStreamReader book(member(zip, u"xl/workbook.xml"_qs));
    while (!book.atEnd() && id.isEmpty())
        if (book.readNext() == QXmlStreamReader::StartElement && book.name() == u"sheet")
            for (const QXmlStreamAttribute& a : book.attributes())
                if (a.name() == u"id")
                    id = a.value().toString();
    QXmlStreamReader rels(member(zip, u"xl/_rels/workbook.xml.rels"_qs));
    while (!rels.atEnd())
        if (rels.readNext() == QXmlStreamReader::StartElement && rels.name() == u"Relationship"
            && rels.attributes().value(QLatin1String("Id")) == id) {
            const QString target = rels.attributes().value(QLatin1String("Target")).toString();
            // Relative targets are resolved against xl/: "worksheets/sheet2.xml" becomes
            // "xl/worksheets/sheet2.xml", while "/xl/worksheets/sheet2.xml" only loses its leading
            // slash.
            return target.startsWith(u'/') ? target.mid(1) : u"xl/"_qs + target;
        }
    // With no workbook entry or no matching relationship, the usual path of a first sheet is
    // tried.
    return u"xl/worksheets/sheet1.xml"_qs;
}

std::vector<QStringList> readXlsx(const QString& path)
{
    const Archive zip(unzOpen64(QFile::encodeName(path).constData()));
    if (!zip)
        throw InputError(u"Файл %1 — не книга Excel (.xlsx)."_qs.arg(QFileInfo(path).fileName()));
    const QStringList strings = sharedStrings(zip);
    const QByteArray sheet = member(zip, firstSheet(zip));
    if (sheet.isEmpty())
        throw InputError(u"В книге %1 нет листа с данными."_qs.arg(QFileInfo(path).fileName()));
    std::vector<QStringList> rows;
    QXmlStreamReader xml(sheet);
    QStringList row;
    int column = 0;
    QString type;
    while (!xml.atEnd()) {
        xml.readNext();
        if (xml.isStartElement() && xml.name() == u"row") {
            row.clear();
            column = 0;
        } else if (xml.isStartElement() && xml.name() == u"c") {
            const QStringView reference = xml.attributes().value(QLatin1String("r"));
            // A cell without a reference goes right after the cells filled so far: with three
            // filled, row.size() is 3 and it lands in column 3.
            column = reference.isEmpty() ? int(row.size()) : columnOf(reference);
            type = xml.attributes().value(QLatin1String("t")).toString();
        } else if (xml.isStartElement() && (xml.name() == u"v" || xml.name() == u"t")) {
            QString text = xml.readElementText();
            if (type == u"s")
                text = strings.value(text.toInt());
            else if (type == u"b")
                text = text == u"1" ? u"да"_qs : u"нет"_qs;
            // Pads with empty cells, so that A1 followed by D1 still puts D1 in column 3.
            while (row.size() <= column)
                row << QString();
            row[column] = text;
        } else if (xml.isEndElement() && xml.name() == u"row") {
            // A row element with no cells still adds an empty row.
            rows.push_back(row);
        }
    }
    // A parse error ends the loop through atEnd and is reported here with the reader's own
    // message.
    if (xml.hasError())
        throw InputError(u"Книга %1 повреждена: %2"_qs.arg(QFileInfo(path).fileName(), xml.errorString()));
    return rows;
}

std::vector<QStringList> readCsv(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        throw InputError(u"Файл %1 не открывается: %2"_qs.arg(path, file.errorString()));
    QString text = QString::fromUtf8(file.readAll());
    // Left in place, a byte-order mark would stick to the first title.
    if (text.startsWith(QChar(0xFEFF)))
        text.remove(0, 1);
    // The separator is the one the title line uses: a spreadsheet of a Russian
    // office writes ";", others ",".
    const QString titles = text.section(u'\n', 0, 0);
    // A tie, including a title line with neither character, picks ";": "Марка;Цена,р." has one of
    // each and is split on ";".
    const QChar separator = titles.count(u';') >= titles.count(u',') ? u';' : u',';
    std::vector<QStringList> rows;
    QStringList row;
    QString field;
    bool quoted = false;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text[i];
        if (quoted) {
            // Inside quotes a doubled quote is one literal quote, and separators and line breaks
            // are kept as text, so a field may span lines.
            if (c == u'"' && i + 1 < text.size() && text[i + 1] == u'"') {
                field += u'"';
                ++i;
            } else if (c == u'"') {
                quoted = false;
            } else {
                field += c;
            }
        } else if (c == u'"') {
            // A quote opens quoting anywhere in a field, not only at its start.
            quoted = true;
        } else if (c == separator) {
            row << field;
            field.clear();
        } else if (c == u'\n' || c == u'\r') {
            // CR LF counts as one line end, and a lone CR or LF also ends a row; an empty line
            // gives a row holding one empty field.
            if (c == u'\r' && i + 1 < text.size() && text[i + 1] == u'\n')
                ++i;
            row << field;
            field.clear();
            rows.push_back(row);
            row.clear();
        } else {
            field += c;
        }
    }
    // Adds a last line that has no line end; a file ending in a line break adds no empty row.
    if (!field.isEmpty() || !row.isEmpty()) {
        row << field;
        rows.push_back(row);
    }
    return rows;
}

}   // namespace

std::vector<QStringList> readSheet(const QString& path)
{
    // The suffix is compared lower-cased, so "Data.XLSX" is read as a workbook, and .txt is read
    // as CSV.
    const QString suffix = QFileInfo(path).suffix().toLower();
    if (suffix == u"xlsx")
        return readXlsx(path);
    if (suffix == u"csv" || suffix == u"txt")
        return readCsv(path);
    throw InputError(u"Загружаются книги Excel (.xlsx) и тексты CSV (.csv): %1"_qs.arg(QFileInfo(path).fileName()));
}
