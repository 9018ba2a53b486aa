/*
 * Imports a spreadsheet into the book an ImportBook describes. run() asks for the file; load()
 * reads it and the book's names and keys, and sets each field's column combo. Every change of a
 * combo reruns preview(), which converts each data row, gathers the reasons it is refused and
 * fills m_ready. write() stores m_ready in one transaction only when no row is refused, remembers
 * the mapping, and sets the count run() returns. The sheet's first row is taken as titles and the
 * rest as data.
 */
#include "ImportDialog.h"

#include "Connection.h"
#include "Decimal.h"
#include "Errors.h"
#include "Interaction.h"
#include "RowWrites.h"
#include "Rows.h"
#include "ScreenMemory.h"
#include "ScreenSetup.h"
#include "SheetFile.h"

#include <QComboBox>
#include <QFileInfo>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QSettings>
#include <QTableWidget>
#include <QVBoxLayout>

#include <algorithm>

#include <xlsxwriter.h>

namespace {

const QColor Refused(255, 220, 220);

QString plain(const QString& text)
{
    // Every comparison of names, titles and keys uses this form: "Роль:" and " роль" both give
    // "роль".
    QString name = text.trimmed().toLower();
    while (name.endsWith(u':'))
        name.chop(1);
    return name;
}

QString settingsKey(const QString& book, const QString& column)
{
    return u"import/%1/%2"_qs.arg(book, column);
}

}   // namespace

ImportDialog::ImportDialog(Connection& connection, Interaction& interaction, ImportBook book, QWidget* parent)
    : QDialog(parent), m_connection(connection), m_interaction(interaction), m_book(std::move(book))
{
    setupScreen(*this, u"Import"_qs, u"Импорт из таблицы: %1"_qs.arg(m_book.name));
    m_file = new QLabel(this);
    m_file->setObjectName(u"file"_qs);
    auto* mapping = new QFormLayout;
    for (const ImportField& field : m_book.fields) {
        auto* column = new QComboBox(this);
        column->setObjectName(u"map_"_qs + field.column);
        connect(column, &QComboBox::currentIndexChanged, this, [this] { preview(); });
        // A required field's caption is marked with " *".
        mapping->addRow(field.caption + (field.required ? u" *"_qs : QString()), column);
        m_mapping.push_back(column);
    }
    m_preview = new QTableWidget(this);
    m_preview->setObjectName(u"preview"_qs);
    m_preview->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_summary = new QLabel(this);
    m_summary->setObjectName(u"summary"_qs);

    auto* templateButton = namedButton(this, u"template"_qs, u"Шаблон…"_qs);
    m_load = namedButton(this, u"load"_qs, u"Загрузить"_qs);
    auto* cancel = namedButton(this, u"cancel"_qs, u"Отмена"_qs);
    // Enter writes nothing and saves nothing: each is clicked.
    for (QPushButton* button : {templateButton, m_load, cancel})
        button->setAutoDefault(false);
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(templateButton);
    buttons->addStretch();
    buttons->addWidget(m_load);
    buttons->addWidget(cancel);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(m_file);
    layout->addLayout(mapping);
    layout->addWidget(m_preview, 1);
    layout->addWidget(m_summary);
    layout->addLayout(buttons);
    resize(900, 600);

    connect(templateButton, &QPushButton::clicked, this,
            [this] { m_interaction.perform(this, [this] { saveTemplate(); }); });
    connect(m_load, &QPushButton::clicked, this, [this] { m_interaction.perform(this, [this] { write(); }); });
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
}

int ImportDialog::run()
{
    const QString path = m_interaction.openFileName(this, u"Импорт из таблицы"_qs, u"Таблицы (*.xlsx *.csv)"_qs);
    // A cancelled file choice returns 0 without showing the dialog.
    if (path.isEmpty())
        return 0;
    m_written = 0;
    // The dialog is shown only when perform reports that load ran through; otherwise, as on
    // cancel, m_written stays 0.
    bool read = m_interaction.perform(this, [&] { load(path); });
    if (read)
        m_interaction.showModal(*this);
    return m_written;
}

void ImportDialog::load(const QString& path)
{
    m_rows = readSheet(path);
    if (m_rows.empty())
        throw InputError(u"В файле %1 нет строк."_qs.arg(QFileInfo(path).fileName()));
    // What the book already holds: the names its fields refer to, and its keys.
    m_names.assign(m_book.fields.size(), {});
    m_choices.assign(m_book.fields.size(), {});
    for (size_t f = 0; f < m_book.fields.size(); ++f)
        if (m_book.fields[f].kind == ImportField::Kind::Lookup)
            for (Rows names = m_connection.read(m_book.fields[f].lookup); names.next();) {
                m_names[f].insert(plain(names.value(1).toString()), names.value(0).toLongLong());
                // Collecting stops one past EveryRowChoices, enough for the loop below to tell a
                // long book and clear its list.
                if (m_choices[f].size() <= EveryRowChoices)
                    m_choices[f] << names.value(1).toString().trimmed();
            }
    // Only a short book's names are offered and listed.
    for (QStringList& choices : m_choices)
        if (choices.size() > EveryRowChoices)
            choices.clear();
        else
            choices.sort();
    m_keys.clear();
    if (!m_book.keys.isEmpty())
        for (Rows keys = m_connection.read(m_book.keys); keys.next();)
            m_keys.insert(plain(keys.value(0).toString()));

    // The count leaves out the title row.
    m_file->setText(u"Файл: %1, строк: %2"_qs.arg(QFileInfo(path).fileName()).arg(m_rows.size() - 1));
    // Each field takes the column of its own title, or the one chosen for the
    // book last time.
    // A field of a short book may also take one of its names for every row
    // (a file of workers without their role, all of them "Рабочий").
    const QStringList titles = m_rows.front();
    const QSettings settings = screen_memory::settings();
    for (size_t f = 0; f < m_book.fields.size(); ++f) {
        QComboBox* column = m_mapping[f];
        const QSignalBlocker quiet(column);
        column->clear();
        // Item data tells the choices apart for cellOf: -1 for none, a column number for a title,
        // and a string for a name given to every row.
        column->addItem(u"(нет)"_qs, -1);
        for (int t = 0; t < titles.size(); ++t)
            column->addItem(titles[t], t);
        for (const QString& name : m_choices[f])
            column->addItem(u"для всех строк: %1"_qs.arg(name), name);
        int chosen =
            screen_memory::enabled()
                ? column->findText(settings.value(settingsKey(m_book.name, m_book.fields[f].column)).toString())
                : -1;
        for (int t = 0; t < titles.size() && chosen < 0; ++t)
            if (plain(titles[t]) == plain(m_book.fields[f].caption))
                chosen = t + 1;
        column->setCurrentIndex(std::max(chosen, 0));
    }
    preview();
}

QString ImportDialog::cellOf(size_t field, const QStringList& cells) const
{
    const QVariant chosen = m_mapping[field]->currentData();
    if (chosen.typeId() == QMetaType::QString)
        return chosen.toString();   // one name for every row
    // cells.value gives an empty string when a row is shorter than the title row.
    return chosen.toInt() >= 0 ? cells.value(chosen.toInt()) : QString();
}

QString ImportDialog::valueOf(const ImportField& field, const QString& cell, QVariant& value) const
{
    const QString text = cell.trimmed();
    if (text.isEmpty()) {
        value = QVariant();
        // An empty cell leaves a null value and is refused only for a required field.
        return field.required ? u"не заполнено «%1»"_qs.arg(field.caption) : QString();
    }
    switch (field.kind) {
    case ImportField::Kind::Text:
        if (text.size() > 254)
            return u"«%1»: не больше 254 знаков"_qs.arg(field.caption);
        value = text;
        return {};
    case ImportField::Kind::Number: {
        // The comma becomes a dot, so "12,50" and "12.50" give the same number.
        const auto number = Decimal::parse(QString(text).replace(u',', u'.'), u'.');
        if (!number)
            return u"«%1» в поле «%2» — не число"_qs.arg(text, field.caption);
        value = QVariant::fromValue(*number);
        return {};
    }
    case ImportField::Kind::Date: {
        // A spreadsheet keeps a date as its count of days since 30.12.1899.
        bool serial = false;
        const int days = text.toInt(&serial);
        // A whole number is taken as a serial day: 45000 gives 15.03.2023; otherwise d.M.yyyy is
        // tried, then ISO.
        QDate day = serial ? QDate(1899, 12, 30).addDays(days) : QDate::fromString(text, u"d.M.yyyy"_qs);
        if (!day.isValid())
            day = QDate::fromString(text, Qt::ISODate);
        // The year floor also refuses a small number read as a serial day, such as "5", which
        // lands in 1900.
        if (!day.isValid() || day.year() < 2000)
            return u"«%1» в поле «%2» — не дата"_qs.arg(text, field.caption);
        value = day;
        return {};
    }
    case ImportField::Kind::Lookup: {
        // The field's index comes from its place in m_book.fields, so the field must be an element
        // of that vector, as preview passes it.
        const size_t f = size_t(&field - m_book.fields.data());
        const auto found = m_names[f].find(plain(text));
        if (found == m_names[f].end()) {
            // A short book is named whole, so that the file can be put right.
            const QStringList& choices = m_choices[f];
            return u"«%1» в поле «%2» нет в справочнике"_qs.arg(text, field.caption)
                   + (!choices.isEmpty() && choices.size() <= NamedChoices ? u"; есть: "_qs + choices.join(u", "_qs)
                                                                           : QString());
        }
        value = found.value();
        return {};
    }
    }
    return {};
}

void ImportDialog::preview()
{
    if (m_rows.empty())
        return;
    const int fields = int(m_book.fields.size());
    m_preview->clear();
    m_preview->setColumnCount(fields + 1);
    // The reason first, where a refused row shows it without scrolling.
    QStringList titles{u"Причина"_qs};
    for (const ImportField& field : m_book.fields)
        titles << field.caption;
    m_preview->setHorizontalHeaderLabels(titles);
    m_preview->setRowCount(int(m_rows.size()) - 1);
    m_ready.clear();
    m_refused = 0;
    QHash<QString, int> seen;   // key → the file's line that has it first
    for (int r = 1; r < int(m_rows.size()); ++r) {
        const QStringList& cells = m_rows[size_t(r)];
        QStringList reasons;
        sql::Row row;
        QString key;
        for (int f = 0; f < fields; ++f) {
            const ImportField& field = m_book.fields[size_t(f)];
            const QString cell = cellOf(size_t(f), cells);
            m_preview->setItem(r - 1, f + 1, new QTableWidgetItem(cell));
            QVariant value;
            if (const QString why = valueOf(field, cell, value); !why.isEmpty())
                reasons << why;
            // The value is added even for a refused row; such a row is never queued.
            row.emplace_back(field.column, value);
            if (f == m_book.key)
                key = plain(cell);
        }
        // The book's own check runs only on a row whose fields all converted.
        if (reasons.isEmpty() && m_book.check)
            if (const QString why = m_book.check(row); !why.isEmpty())
                reasons << why;
        // A key already in the book wins over a repeat in the file, and only a key not in the book
        // is remembered as seen; an empty key is never checked.
        if (!key.isEmpty() && m_keys.contains(key))
            reasons << u"«%1» уже есть в справочнике"_qs.arg(cellOf(size_t(m_book.key), cells).trimmed());
        else if (!key.isEmpty() && seen.contains(key))
            reasons << u"повторяет строку %1 файла"_qs.arg(seen.value(key) + 1);
        else if (!key.isEmpty())
            seen.insert(key, r);
        m_preview->setItem(r - 1, 0, new QTableWidgetItem(reasons.join(u"; "_qs)));
        if (reasons.isEmpty()) {
            // complete may still change the row before it is queued.
            if (m_book.complete)
                m_book.complete(row);
            m_ready.push_back(std::move(row));
        } else {
            ++m_refused;
            // Every cell of the row was set above, so each item exists to be coloured.
            for (int c = 0; c <= fields; ++c)
                m_preview->item(r - 1, c)->setBackground(Refused);
        }
    }
    m_preview->resizeColumnsToContents();
    m_summary->setText(m_refused == 0
                           ? u"Строк: %1, все можно загрузить."_qs.arg(m_ready.size())
                           : u"Строк: %1, из них не принимаются: %2 (выделены). Исправьте файл или сопоставление "
                             "столбцов."_qs.arg(m_rows.size() - 1)
                                 .arg(m_refused));
    // Loading needs no refused row and at least one ready.
    m_load->setEnabled(m_refused == 0 && !m_ready.empty());
}

void ImportDialog::write()
{
    if (m_refused != 0 || m_ready.empty())
        return;
    // All or nothing: one transaction, each row through the book's routine.
    atomically(m_connection, [this] {
        if (m_book.write) {
            m_book.write(m_ready);
            return;
        }
        // Without the book's own routine, each row goes through saveRow with 0 as its id.
        for (const sql::Row& row : m_ready)
            saveRow(m_connection, m_book.table, 0, row);
    });
    // The mapping is remembered for the book, as the screens are (not in tests).
    if (screen_memory::enabled()) {
        QSettings settings = screen_memory::settings();
        for (size_t f = 0; f < m_book.fields.size(); ++f)
            settings.setValue(settingsKey(m_book.name, m_book.fields[f].column), m_mapping[f]->currentText());
    }
    m_written = int(m_ready.size());
    m_interaction.inform(this, u"Загружено строк в «%1»: %2."_qs.arg(m_book.name).arg(m_written),
                         u"Импорт из таблицы"_qs);
    accept();
}

void ImportDialog::saveTemplate()
{
    const QString path = m_interaction.saveFileName(this, u"Шаблон"_qs, u"%1 — шаблон.xlsx"_qs.arg(m_book.name),
                                                    u"Книга Excel (*.xlsx)"_qs);
    if (path.isEmpty())
        return;
    // libxlsxwriter returns null from workbook_new when it cannot create the workbook.
    lxw_workbook* book = workbook_new(path.toUtf8().constData());
    if (!book)
        throw InputError(u"Не удалось создать файл %1"_qs.arg(path));
    lxw_worksheet* sheet = workbook_add_worksheet(book, "Лист1");
    lxw_format* bold = workbook_add_format(book);
    format_set_bold(bold);
    for (size_t f = 0; f < m_book.fields.size(); ++f)
        worksheet_write_string(sheet, 0, lxw_col_t(f), m_book.fields[f].caption.toUtf8().constData(), bold);
    // workbook_close writes the file and frees the workbook, and returns an error code when
    // writing fails.
    if (workbook_close(book) != LXW_NO_ERROR)
        throw InputError(u"Не удалось записать файл %1"_qs.arg(path));
    m_interaction.inform(this, u"Шаблон записан в файл %1"_qs.arg(path), u"Шаблон"_qs);
}
