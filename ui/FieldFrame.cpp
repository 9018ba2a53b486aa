/*
 * Builds a group box of labelled rows on one QFormLayout and keeps side lists of the fields added
 * through it, so later calls work over them without looking each one up. addText records a length
 * limit, addLookup a combo to load and close, and each addColumn… method a binding from a field to
 * a column. clearColumns, fillColumns and row() walk those bindings in the same order: texts,
 * lookups, picks, dates. checked() runs firstEmpty() before unusable(), so an empty required field
 * is reported before a text over its limit or a bad number or date.
 */
#include "FieldFrame.h"

#include "Dataset.h"
#include "DateField.h"
#include "Interaction.h"
#include "LookupCombo.h"
#include "ScreenSetup.h"

#include <QComboBox>
#include <QDateEdit>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QToolButton>

namespace {

// "Наименование:" as a field's name in a message: "Наименование".
QString labelName(const QString& label)
{
    // Trimming comes first so a space after the colon does not shield it, and the loop drops every
    // trailing colon: " Наименование: " gives "Наименование".
    QString name = label.trimmed();
    while (name.endsWith(u':'))
        name.chop(1);
    return name;
}

}   // namespace

// m_form is given the box as its parent, so it becomes the box's layout; every addRow goes into
// it, and nameOf asks it for labels.
FieldFrame::FieldFrame(Interaction& interaction, const QString& title, QWidget* parent)
    : QGroupBox(title, parent), m_interaction(interaction), m_form(new QFormLayout(this))
{}

void FieldFrame::addRow(const QString& label, QWidget* field)
{
    m_form->addRow(label, field);
}

void FieldFrame::addRow(QWidget* label, QWidget* field)
{
    m_form->addRow(label, field);
}

void FieldFrame::addRow(QWidget* field)
{
    m_form->addRow(field);
}

QLineEdit* FieldFrame::addText(const QString& label, const QString& objectName, int maxLength)
{
    // A longer text is kept as typed (or pasted) and refused on saving with
    // its limit named, never cut short without a word.
    auto* edit = new QLineEdit(this);
    edit->setObjectName(objectName);
    edit->setMinimumWidth(320);
    addRow(label, edit);
    // unusable() walks m_limits in the order texts were added, so the first text over its limit is
    // the one reported.
    m_limits.push_back({edit, labelName(label), maxLength});
    return edit;
}

NumberEdit* FieldFrame::addNumber(const QString& label, const QString& objectName, bool whole)
{
    auto* edit = new NumberEdit(whole ? NumberEdit::Kind::Whole : NumberEdit::Kind::Decimal, this);
    edit->setObjectName(objectName);
    edit->setWhat(labelName(label));
    // Unlike a text, a number records nothing here: unusable() finds every NumberEdit among the
    // frame's children and asks it for its own problem().
    addRow(label, edit);
    return edit;
}

NumberEdit* FieldFrame::addQuantity(const QString& label, const QString& objectName, NumberEdit::Kind kind,
                                    QLabel*& unit)
{
    auto* box = new QWidget(this);
    auto* line = new QHBoxLayout(box);
    line->setContentsMargins(0, 0, 0, 0);
    auto* edit = new NumberEdit(kind, box);
    edit->setObjectName(objectName);
    edit->setWhat(labelName(label));
    unit = new QLabel(box);
    unit->setObjectName(objectName + QStringLiteral("Unit"));
    // Stretch 1 lets the edit take the spare width while the unit label keeps its natural size;
    // the row's label belongs to the box, not the edit, which is why nameOf climbs through
    // parents.
    line->addWidget(edit, 1);
    line->addWidget(unit);
    addRow(label, box);
    return edit;
}

LookupCombo* FieldFrame::addLookup(const QString& label, const QString& objectName, Dataset& dataset,
                                   const QString& shownField)
{
    auto* lookup = new LookupCombo(dataset, QStringLiteral("id"), shownField, this);
    lookup->setObjectName(objectName);
    addRow(label, lookup);
    // Every lookup is kept in m_lookups, bound to a column or not, so loadLookups and closeLookups
    // reach each one.
    m_lookups << lookup;
    return lookup;
}

QLineEdit* FieldFrame::addPicker(const QString& label, const QString& objectName, std::function<void()> pick)
{
    auto* box = new QWidget(this);
    auto* line = new QHBoxLayout(box);
    line->setContentsMargins(0, 0, 0, 0);
    auto* edit = new QLineEdit(box);
    edit->setObjectName(objectName);
    // Read-only, so the value changes only through the button; firstInput skips read-only edits,
    // so the first focus never lands here.
    edit->setReadOnly(true);
    edit->setMinimumWidth(320);
    auto* button = new QToolButton(box);
    button->setObjectName(objectName + QStringLiteral("Pick"));
    button->setText(QStringLiteral("..."));
    line->addWidget(edit, 1);
    line->addWidget(button);
    connect(button, &QToolButton::clicked, this,
            [this, pick = std::move(pick)] { m_interaction.perform(window(), pick); });
    addRow(label, box);
    return edit;
}

QLineEdit* FieldFrame::addPicked(const QString& label, const QString& objectName, Picker& picker, PickFor caller,
                                 long long& id)
{
    // The pick callback needs the edit, but addPicker only returns it after the callback is built;
    // a shared pointer to the pointer lets the callback read it once filled, and its copies inside
    // the callback keep it alive.
    auto field = std::make_shared<QLineEdit*>(nullptr);   // known once the row is made
    *field = addPicker(label, objectName, [&picker, caller, &id, field] {
        picker.pickFor(caller, [&id, field](long long picked, const QString& name) {
            id = picked;
            // The id is taken even when it is 0, but the shown name is kept then: a pick returning
            // 0 leaves the old text beside an id of 0.
            if (picked != 0)
                (*field)->setText(name);
        });
    });
    return *field;
}

QLineEdit* FieldFrame::addColumnText(const QString& label, const QString& objectName, const QString& column,
                                     int maxLength, Text text)
{
    // Going through addText gives the column text the same length check; the binding adds only its
    // column and trim mode.
    QLineEdit* field = addText(label, objectName, maxLength);
    m_texts.push_back({field, column, text});
    return field;
}

LookupCombo* FieldFrame::addColumnLookup(const QString& label, const QString& objectName, const QString& column,
                                         Dataset& dataset)
{
    LookupCombo* field = addLookup(label, objectName, dataset);
    m_keys.emplace_back(field, column);
    return field;
}

QLineEdit* FieldFrame::addColumnPicked(const QString& label, const QString& objectName, Picker& picker, PickFor caller,
                                       const PickedColumn& picked)
{
    // The id lives on the heap so it outlives this call: addPicked writes through the reference,
    // and the copy of the pointer in m_picks keeps the value alive for firstEmpty, row() and
    // fillColumns.
    auto id = std::make_shared<long long>(0);
    QLineEdit* field = addPicked(label, objectName, picker, caller, *id);
    m_picks.push_back({field, picked, id});
    return field;
}

QDateEdit* FieldFrame::addColumnDate(const QString& label, const QString& objectName, const QString& column,
                                     int daysAhead)
{
    QDateEdit* field = dateField(this, objectName);
    addRow(label, field);
    m_dates.push_back({field, column, daysAhead});
    return field;
}

void FieldFrame::showDate(QDateEdit* field, const QDate& day)
{
    if (auto* typed = qobject_cast<DateField*>(field))
        typed->show(day);
    else
        field->setDate(day);
}

QWidget* FieldFrame::firstEmpty() const
{
    // Column picks come first and count as empty at id 0 whatever their text shows; then required
    // fields in the order given to setRequired, where only line edits and combo boxes are ever
    // reported.
    for (const BoundPick& bound : m_picks)
        if (*bound.id == 0)
            return bound.field;
    for (QWidget* field : m_required) {
        if (auto* edit = qobject_cast<QLineEdit*>(field); edit && edit->text().trimmed().isEmpty())
            return field;
        if (auto* combo = qobject_cast<QComboBox*>(field); combo && combo->currentText().trimmed().isEmpty())
            return field;
    }
    return nullptr;
}

QString FieldFrame::nameOf(QWidget* field) const
{
    // The label stands beside the field, or beside the row that holds it.
    for (QWidget* w = field; w && w != this; w = w->parentWidget())
        if (auto* label = qobject_cast<QLabel*>(m_form->labelForField(w)))
            return labelName(label->text());
    return {};
}

QString FieldFrame::unusable(QWidget** field) const
{
    for (const BoundLimit& bound : m_limits) {
        const qsizetype typed = bound.field->text().size();
        // A limit of 254 with 300 characters typed reports both numbers and the field's plain
        // name.
        if (typed > bound.limit) {
            *field = bound.field;
            return QStringLiteral("«%1»: не больше %2 знаков (введено %3).")
                .arg(bound.name)
                .arg(bound.limit)
                .arg(typed);
        }
    }
    for (DateField* day : findChildren<DateField*>()) {
        const QString why = day->problem();
        // A disabled date or number field is skipped even with a problem, so a field switched off
        // never blocks saving.
        if (!why.isEmpty() && day->isEnabled()) {
            *field = day;
            return why;
        }
    }
    for (NumberEdit* number : findChildren<NumberEdit*>()) {
        const QString why = number->problem();
        if (!why.isEmpty() && number->isEnabled()) {
            *field = number;
            return why;
        }
    }
    return {};
}

bool FieldFrame::checked(QWidget* parent, const QString& emptyMessage)
{
    if (QWidget* empty = firstEmpty()) {
        const QString name = nameOf(empty);
        m_interaction.error(parent,
                            name.isEmpty() ? emptyMessage : u"%1\nНе заполнено: «%2»."_qs.arg(emptyMessage, name));
        empty->setFocus();
        return false;
    }
    QWidget* wrong = nullptr;
    if (const QString why = unusable(&wrong); !why.isEmpty()) {
        m_interaction.error(parent, why);
        // wrong is set here, since unusable() stores the field before each non-empty return.
        wrong->setFocus();
        return false;
    }
    return true;
}

void FieldFrame::clearColumns()
{
    // A new row starts clean: nothing of the row added before it (its
    // customer, its executor) is carried over unnoticed.
    for (const BoundText& bound : m_texts)
        bound.field->clear();
    for (const auto& [lookup, column] : m_keys)
        lookup->setKey(std::nullopt);
    for (const BoundPick& bound : m_picks) {
        *bound.id = 0;
        bound.field->clear();
    }
    for (const BoundDate& bound : m_dates)
        showDate(bound.field, QDate::currentDate().addDays(bound.daysAhead));
}

void FieldFrame::fillColumns(const Dataset& row)
{
    for (const BoundText& bound : m_texts)
        bound.field->setText(row.text(bound.column).trimmed());
    for (const auto& [lookup, column] : m_keys)
        lookup->setKey(row.integer(column));
    for (const BoundPick& bound : m_picks) {
        *bound.id = row.integer(bound.picked.idField);
        bound.field->setText(row.text(bound.picked.nameField).trimmed());
    }
    for (const BoundDate& bound : m_dates)
        showDate(bound.field, row.date(bound.column));
}

sql::Row FieldFrame::row() const
{
    sql::Row row;
    // Texts are trimmed here only in Trimmed mode; an empty lookup writes 0 through keyOrZero, and
    // a pick with nothing chosen writes its id of 0.
    for (const BoundText& bound : m_texts)
        row.emplace_back(bound.column,
                         bound.text == Text::Trimmed ? bound.field->text().trimmed() : bound.field->text());
    for (const auto& [lookup, column] : m_keys)
        row.emplace_back(column, lookup->keyOrZero());
    for (const BoundPick& bound : m_picks)
        row.emplace_back(bound.picked.column, *bound.id);
    for (const BoundDate& bound : m_dates)
        row.emplace_back(bound.column, bound.field->date());
    return row;
}

void FieldFrame::loadLookups()
{
    for (LookupCombo* lookup : m_lookups)
        lookup->load();
}

void FieldFrame::closeLookups()
{
    for (LookupCombo* lookup : m_lookups)
        lookup->close();
}

QWidget* FieldFrame::firstInput() const
{
    // Walks the focus chain from the frame onward until it returns to the frame or ends, and takes
    // the first enabled descendant that takes Tab focus and is not a read-only line edit; null
    // when there is none.
    for (QWidget* w = nextInFocusChain(); w && w != this; w = w->nextInFocusChain()) {
        auto* edit = qobject_cast<QLineEdit*>(w);
        if (isAncestorOf(w) && w->isEnabled() && (w->focusPolicy() & Qt::TabFocus) && !(edit && edit->isReadOnly()))
            return w;
    }
    return nullptr;
}
