#pragma once

#include "NumberEdit.h"
#include "Picker.h"
#include "SqlText.h"

#include <QGroupBox>
#include <QList>
#include <QString>

#include <functional>
#include <memory>
#include <vector>

class Dataset;
class Interaction;
class LookupCombo;
class QDate;
class QDateEdit;
class QFormLayout;
class QLabel;
class QLineEdit;
class QWidget;

// A frame of labelled fields, each declared once.  A field bound to a column
// of a row is emptied for a new row (clearColumns), filled from a row read
// (fillColumns) and written by row(); the frame knows which fields must not be
// empty and which hold what their column cannot keep (a text over its limit, a
// number that is none, a day that does not exist).  The editors of the
// reference books and the documents, the process card's header and the work
// record are such frames.
class FieldFrame : public QGroupBox {
    Q_OBJECT
public:
    FieldFrame(Interaction& interaction, const QString& title, QWidget* parent);

    // A labelled row of the frame.
    void addRow(const QString& label, QWidget* field);
    void addRow(QWidget* label, QWidget* field);
    void addRow(QWidget* field);
    QLineEdit* addText(const QString& label, const QString& objectName, int maxLength = 254);
    NumberEdit* addNumber(const QString& label, const QString& objectName, bool whole = false);
    // A number field of the given kind followed by a label for its unit of
    // measure (object name `objectName` + "Unit"), returned in `unit`.
    NumberEdit* addQuantity(const QString& label, const QString& objectName, NumberEdit::Kind kind, QLabel*& unit);
    LookupCombo* addLookup(const QString& label, const QString& objectName, Dataset& dataset,
                           const QString& shownField = QStringLiteral("s_caption"));
    // A read-only field whose value is chosen with its "…" button (object name
    // `objectName` + "Pick"), which runs `pick` through the seam.
    QLineEdit* addPicker(const QString& label, const QString& objectName, std::function<void()> pick);
    // A field picked from a reference book: its "…" opens `picker` for `caller`,
    // and the chosen row's id goes into `id` and its name into the field.
    QLineEdit* addPicked(const QString& label, const QString& objectName, Picker& picker, PickFor caller,
                         long long& id);

    // Fields bound to a column.  Texts are written trimmed unless AsTyped.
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

    // Fields that must not be empty (trimmed): line edits and combo boxes.
    void setRequired(QList<QWidget*> fields) { m_required = std::move(fields); }
    // Whether every required field and every picked column holds something.
    bool requiredFilled() const { return firstEmpty() == nullptr; }
    // The first of them left empty, and the name its label gives it.
    QWidget* firstEmpty() const;
    QString nameOf(QWidget* field) const;
    // Why a field cannot be saved as typed, and which; empty when every field can.
    QString unusable(QWidget** field) const;
    // Both checks, the person told (the empty field named) and the field
    // focused when one fails.
    bool checked(QWidget* parent, const QString& emptyMessage = QStringLiteral("Все поля должны быть заполнены!"));

    void clearColumns();
    void fillColumns(const Dataset& row);
    sql::Row row() const;

    // The lookup lists, read again for each opening and closed after it.
    void loadLookups();
    void closeLookups();
    // The first field that takes input, to be given the focus.
    QWidget* firstInput() const;

private:
    Interaction& m_interaction;
    QFormLayout* m_form = nullptr;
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
};
