#pragma once

#include "SqlText.h"

#include <QDialog>
#include <QHash>
#include <QSet>
#include <QString>
#include <QStringList>

#include <functional>
#include <vector>

class Connection;
class Interaction;
class QComboBox;
class QLabel;
class QPushButton;
class QTableWidget;

// A field of a reference book that a spreadsheet fills.
struct ImportField {
    enum class Kind { Text, Number, Lookup, Date };   // a date as 31.12.2026, 2026-12-31 or a spreadsheet's day
    QString caption;                                  // its title in the file and in the template
    QString column;                                   // the book's column it is written to
    Kind kind = Kind::Text;
    bool required = false;
    // Kind::Lookup: "select id, name from …", the names a cell may hold (any
    // case, blanks around ignored).
    QString lookup = {};
};

// A book a spreadsheet fills: its fields, the field no two rows may share (nor
// a row and the book; -1 for none), the columns worked out of the others, and
// how the rows are written when a book is not written row by row.
struct ImportBook {
    QString name;    // "ТМЦ": in captions, and what the mapping is remembered by
    QString table;   // "schema.table", written as its screens write it (saveRow)
    std::vector<ImportField> fields;
    int key = 0;
    QString keys;   // "select name from …": the key values the book holds
    // After the fields are read: may work some out of others (and drop a
    // field that is no column of the book), and says why a row cannot be taken.
    std::function<QString(sql::Row&)> check = {};
    std::function<void(sql::Row&)> complete = {};
    // The rows written otherwise than each through saveRow into `table`
    // (inside the import's one transaction).
    std::function<void(const std::vector<sql::Row>&)> write = {};
};

// "Импорт из таблицы…": a spreadsheet (.xlsx) or text file (.csv) read into
// a reference book.  Each field of the book takes a column of the file (by its
// title, or as chosen last time for the book); the preview shows every row,
// a row that would be refused red with the reason before it (an empty
// required field, a number that does not read, a name the book it refers to
// does not hold, a row the book or the file already has).  "Загрузить",
// offered only when no row is refused, writes every row through the same
// routine as the book's editor, in one transaction: all or nothing.
// "Шаблон…" saves an empty workbook with the titles.
class ImportDialog : public QDialog {
    Q_OBJECT
public:
    ImportDialog(Connection& connection, Interaction& interaction, ImportBook book, QWidget* parent = nullptr);

    // Asks for the file, shows the preview, and loads what the person agrees
    // to; returns the number of rows written.
    int run();
    // Reads a file into the preview.
    void load(const QString& path);
    int refusedRows() const { return m_refused; }

private:
    void preview();
    void write();
    void saveTemplate();
    // The field's value of a row, or why it cannot be taken.
    QString valueOf(const ImportField& field, const QString& cell, QVariant& value) const;
    // A file's cell of a field: from its column, or the one name chosen for
    // every row.
    QString cellOf(size_t field, const QStringList& cells) const;

    Connection& m_connection;
    Interaction& m_interaction;
    ImportBook m_book;
    std::vector<QHash<QString, long long>> m_names;   // per lookup field: name → id
    static constexpr int EveryRowChoices = 20;        // a book this short offers its names for every row
    static constexpr int NamedChoices = 8;            // and this short is named whole in a refusal
    std::vector<QStringList> m_choices;   // per lookup field of a short book: its names as the book has them
    QSet<QString> m_keys;                 // the book's key values, in lower case
    std::vector<QStringList> m_rows;      // the file's, titles first
    std::vector<sql::Row> m_ready;        // the rows to write
    int m_refused = 0;
    int m_written = 0;

    QLabel* m_file = nullptr;
    std::vector<QComboBox*> m_mapping;
    QTableWidget* m_preview = nullptr;
    QLabel* m_summary = nullptr;
    QPushButton* m_load = nullptr;
};
