#pragma once

#include "FieldFrame.h"
#include "SqlText.h"

#include <QDialog>
#include <QString>

class Connection;
class Dataset;
class Interaction;
class QPushButton;

// The editor of one row of a reference book: a frame of fields (fields()) and
// the buttons "Записать" and "Отмена".  "Записать" refuses while a required
// field is empty ("Все поля должны быть заполнены!") or a field holds what its
// column cannot keep (a text over its limit, a number that is none), then
// writes the row (insert when adding, update when changing), re-reads the
// list it belongs to and closes.  A database error leaves the editor open with
// the database's message.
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
    // The editor's fields, declared by the editor that derives from this one.
    FieldFrame& fields() const { return *m_fields; }

    // The first field that takes input has the focus when the editor opens.
    void showEvent(QShowEvent* event) override;

    // Empties the fields for a new row, and fills them from the list's current
    // row.  By default: the fields bound to columns; an editor with fields of
    // its own overrides both.
    virtual void clear();
    virtual void fill(const Dataset& row);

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

    Dataset* m_list = nullptr;
    Interaction& m_interaction;
    FieldFrame* m_fields = nullptr;
    QPushButton* m_save = nullptr;
    QPushButton* m_cancel = nullptr;
    long long m_id = 0;
    long long m_added = 0;
    bool m_adding = true;
    Connection* m_connection = nullptr;
    QString m_table;
    QString m_gone;
    QString m_version;
};
