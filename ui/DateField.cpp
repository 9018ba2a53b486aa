#include "DateField.h"

#include "FieldNote.h"

#include <QKeyEvent>
#include <QLineEdit>

DateField::DateField(QWidget* parent) : QDateEdit(parent)
{
    setCalendarPopup(true);
    setDisplayFormat(QStringLiteral("dd.MM.yyyy"));
    // Digits typed at the cursor make one date: the screen hears of it once it
    // is whole (Enter, leaving the field, the arrows or the calendar).
    setKeyboardTracking(false);
    connect(this, &QDateEdit::dateChanged, this, &DateField::mark);
    connect(lineEdit(), &QLineEdit::textChanged, this, &DateField::mark);
}

QValidator::State DateField::validate(QString& input, int& pos) const
{
    const QString typed = input;
    const QValidator::State state = QDateEdit::validate(input, pos);
    // The month typed after a day it lacks: Qt shows the month's last day.
    if (state != QValidator::Invalid && typed != input && typed.size() == input.size()
        && !QDate::fromString(typed, displayFormat()).isValid()) {
        m_typed = typed;
        m_shown = input.left(5);
    }
    return state;
}

void DateField::keyPressEvent(QKeyEvent* event)
{
    // The day typed again: the day typed before is gone (and marked again
    // should the new one not exist either).  A month typed after the day is
    // where Qt turns a day the month lacks into its last: that keeps the mark.
    if (currentSection() == DaySection && !event->text().isEmpty() && event->text()[0].isDigit())
        forget();
    QDateEdit::keyPressEvent(event);
    mark();
}

void DateField::forget() const
{
    m_typed.clear();
    m_shown.clear();
}

void DateField::show(const QDate& day)
{
    forget();
    setDate(day);
    mark();
}

QString DateField::problem() const
{
    if (!m_typed.isEmpty() && text().left(5) == m_shown)
        return QStringLiteral("Даты %1 не существует: проверьте число и месяц.").arg(m_typed);
    // What the field shows, typed a moment ago, before it is taken as the date.
    const QDate shown = QDate::fromString(text(), displayFormat());
    const QDate day = shown.isValid() ? shown : date();
    const QDate last = QDate::currentDate().addYears(1);
    if (day < QDate(2000, 1, 1) || day > last)
        return QStringLiteral("Дата должна быть от 01.01.2000 до %1!").arg(last.toString(QStringLiteral("dd.MM.yyyy")));
    return {};
}

void DateField::mark()
{
    markField(*this, *lineEdit(), m_note, problem());
}
