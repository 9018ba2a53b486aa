#pragma once

#include "NumberEdit.h"
#include "Picker.h"
#include "SqlText.h"

#include <QDialog>
#include <QList>
#include <QString>

#include <functional>
#include <memory>

class Connection;
class Dataset;
class Interaction;
class LookupCombo;
class QDate;
class QDateEdit;
class QFormLayout;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QWidget;

// The editor of one row of a reference book: a frame of fields and the buttons
// "Записать" and "Отмена".  "Записать" refuses while a required field is empty
// ("Все поля должны быть заполнены!") or a field holds what its column cannot
// keep (a text over its limit, a number that is none), then writes the row (insert when adding,
// update when changing), re-reads the list it belongs to and closes.  A database
// error leaves the editor open with the database's message.
class EditorScreen : public QDialog {
    Q_OBJECT
public:
    EditorScreen(Interaction& interaction, const QString& objectName, const QString& caption,
                 const QString& frameTitle = QStringLiteral("Данные о позиции"), QWidget* parent = nullptr);

    // Whether "Записать" adds a row (after prepareAdd) or changes one (after prepareChange).
    bool adding() const { return m_adding; }
    // The list re-read after a save: set by the list the editor belongs to.
    void setList(Dataset* list) { m_list = list; }
    // A change is saved only while the row in `table` is as it was read: when
    // another workstation saved it meanwhile, the person is told and sees the
    // current values instead.
    void setVersioned(Connection& connection, const QString& table);
    // What the person reads when the row being changed is gone meanwhile.
    void setGoneMessage(const QString& message) { m_gone = message; }

    // Set by the list before showing: empty fields for a new row, or the fields
    // of the list's current row.  Lookup lists are read again either way.
    void prepareAdd();
    void prepareChange(const Dataset& row);
    // Closes the lookup lists' datasets (the list does it when the editor closes).
    void closeLookups();

    long long id() const { return m_id; }   // the row being changed
    QPushButton* saveButton() const { return m_save; }
    QPushButton* cancelButton() const { return m_cancel; }

protected:
    // The first field that takes input has the focus when the editor opens.
    void showEvent(QShowEvent* event) override;

    // Empties the fields for a new row, and fills them from the list's current
    // row.  By default: the fields bound to columns (below); an editor with
    // fields of its own overrides both.
    virtual void clear();
    virtual void fill(const Dataset& row);

    // A field bound to a column of the row: emptied for a new row, filled
    // from the current row, written by row().
    // Texts are written trimmed unless `asTyped`.
    enum class Text { Trimmed, AsTyped };
    QLineEdit* addColumnText(const QString& label, const QString& objectName, const QString& column,
                             int maxLength = 254, Text text = Text::Trimmed);
    LookupCombo* addColumnLookup(const QString& label, const QString& objectName, const QString& column,
                                 Dataset& dataset);
    // A row picked from a reference book for `column` (required): the list's
    // row gives its id in `idField` and its name in `nameField`.
    struct PickedColumn {
        QString column, idField, nameField;
    };
    QLineEdit* addColumnPicked(const QString& label, const QString& objectName, Picker& picker, PickFor caller,
                               const PickedColumn& picked);
    // A date for `column`; a new row proposes today plus `daysAhead`.
    QDateEdit* addColumnDate(const QString& label, const QString& objectName, const QString& column, int daysAhead = 0);

    // Puts a date set by the program into a date field (forgetting a day
    // typed there before that did not exist).
    static void showDate(QDateEdit* field, const QDate& day);
    // Adds a labelled row to the frame.
    QLineEdit* addText(const QString& label, const QString& objectName, int maxLength = 254);
    NumberEdit* addNumber(const QString& label, const QString& objectName, bool whole = false);
    // A number field of the given kind followed by a label for its unit of
    // measure (object name `objectName` + "Unit"), returned in `unit`.
    NumberEdit* addQuantity(const QString& label, const QString& objectName, NumberEdit::Kind kind, QLabel*& unit);
    LookupCombo* addLookup(const QString& label, const QString& objectName, Dataset& dataset,
                           const QString& shownField = QStringLiteral("s_caption"));
    void addRow(const QString& label, QWidget* field);
    void addRow(QWidget* label, QWidget* field);
    void addRow(QWidget* field);
    // A read-only field whose value is chosen with its "…" button (object name
    // `objectName` + "Pick"), which runs `pick` through the seam.
    QLineEdit* addPicker(const QString& label, const QString& objectName, std::function<void()> pick);
    // A field picked from a reference book: its "…" opens `picker` for `caller`,
    // and the chosen row's id goes into `id` and its name into the field.
    QLineEdit* addPicked(const QString& label, const QString& objectName, Picker& picker, PickFor caller, long long& id);
    // Fields that must not be empty (trimmed): line edits and combo boxes.
    void setRequired(QList<QWidget*> fields) { m_required = std::move(fields); }
    void setFrameTitle(const QString& title);

    // Checks after the required fields and before the write: it may tell the
    // person why and return false, and then nothing is written and the editor
    // stays open.
    virtual bool confirm() { return true; }

    // The row a declared editor writes: its columns and the values its fields
    // hold now.  "Записать" hands it to the database's routine for the table
    // given to setVersioned() (saveRow), which adds it, or changes the row by
    // its id while it has the version the editor read.  An editor that writes
    // otherwise overrides insert() and update().
    virtual sql::Row row() const;
    virtual void insert();
    virtual void update();
    // What the editor does once the row is written, before it closes.
    virtual void written() {}
    // The id of the row insert() added, made the list's current row.
    void setAdded(long long id) { m_added = id; }

    Interaction& interaction() const { return m_interaction; }

private:
    void save();
    void write();
    void showCurrent();
    bool requiredFilled() const;
    // Why a field cannot be saved as typed (a text over its limit, a number
    // that is none), and which; empty when every field can.
    QString unusable(QWidget** field) const;

    Dataset* m_list = nullptr;
    Interaction& m_interaction;
    QGroupBox* m_frame = nullptr;
    QFormLayout* m_form = nullptr;
    QPushButton* m_save = nullptr;
    QPushButton* m_cancel = nullptr;
    QList<QWidget*> m_required;
    QList<LookupCombo*> m_lookups;
    struct BoundText {
        QLineEdit* field;
        QString column;
        Text text;
    };
    std::vector<BoundText> m_texts;
    struct BoundLimit {
        QLineEdit* field;
        QString name;
        int limit;
    };
    std::vector<BoundLimit> m_limits;
    std::vector<std::pair<LookupCombo*, QString>> m_keys;
    struct BoundPick {
        QLineEdit* field;
        PickedColumn picked;
        std::shared_ptr<long long> id;
    };
    std::vector<BoundPick> m_picks;
    struct BoundDate {
        QDateEdit* field;
        QString column;
        int daysAhead;
    };
    std::vector<BoundDate> m_dates;
    long long m_id = 0;
    long long m_added = 0;
    bool m_adding = true;
    Connection* m_connection = nullptr;
    QString m_table;
    QString m_gone;
    QString m_version;
};
