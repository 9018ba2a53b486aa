/*
 * Checks a line edit's text as a non-negative number without changing it, except for the Comma
 * kind's dot-to-comma swap. problem() is the one check. mark() shows its message beside the field
 * on each text change and each new decimals setting. value() throws that message as InputError,
 * and whole() runs value() before converting to an integer. An empty field has no problem and
 * reads as 0.
 */
#include "NumberEdit.h"

#include "Errors.h"
#include "FieldNote.h"

#include <QRegularExpression>

NumberEdit::NumberEdit(Kind kind, QWidget* parent) : QLineEdit(parent), m_kind(kind)
{
    // Whole sets decimals to 0, so problem() always applies the digits-only pattern to it.
    if (kind == Kind::Whole)
        m_decimals = 0;
    connect(this, &QLineEdit::textChanged, this, &NumberEdit::mark);
    if (kind == Kind::Comma)
        connect(this, &QLineEdit::textEdited, this, [this](const QString& typed) {
            if (!typed.contains(u'.'))
                return;
            // The position is read before setText(), which moves the cursor to the end. Swapping
            // one character for one keeps the position valid.
            const int at = cursorPosition();
            setText(QString(typed).replace(u'.', u','));   // seen as it is turned
            setCursorPosition(at);
        });
}

void NumberEdit::setDecimals(int decimals)
{
    m_decimals = decimals;
    mark();
}

QString NumberEdit::problem() const
{
    const QString typed = text().trimmed();
    if (typed.isEmpty())
        return {};
    static const QRegularExpression whole(QStringLiteral("^[0-9]+$"));
    static const QRegularExpression decimal(QStringLiteral("^[0-9]+([.,]([0-9]*))?$"));
    const QString name = m_what.isEmpty() ? QString() : QStringLiteral("«%1»: ").arg(m_what);
    if (typed.startsWith(u'-'))
        return name + QStringLiteral("число не может быть отрицательным.");
    // A Decimal or Comma field whose decimals are set to 0 is checked the same way as a Whole
    // field.
    if (m_kind == Kind::Whole || m_decimals == 0) {
        if (!whole.match(typed).hasMatch())
            return name + QStringLiteral("введите целое число цифрами, например 12.");
    } else {
        const QRegularExpressionMatch found = decimal.match(typed);
        if (!found.hasMatch())
            return name + QStringLiteral("введите число цифрами, с одной запятой, например 12,5.");
        // Group 2 is the digits after the separator. "12,345" with 2 decimals gives 3 > 2 and is
        // refused; "12," gives 0 and passes.
        if (found.captured(2).size() > m_decimals)
            return name + QStringLiteral("не больше %1 знаков после запятой.").arg(m_decimals);
    }
    // By this point the text is digits with at most one separator, so a failed parse is reported
    // as a number that is too large.
    if (!Decimal::parse(QString(typed).replace(u',', u'.')))
        return name + QStringLiteral("слишком большое число.");
    return {};
}

Decimal NumberEdit::value() const
{
    const QString why = problem();
    if (!why.isEmpty())
        throw InputError(why);
    const QString typed = text().trimmed();
    return typed.isEmpty() ? Decimal(0) : *Decimal::parse(QString(typed).replace(u',', u'.'));
}

long long NumberEdit::whole() const
{
    value();   // refuses what is not a number at all
    const QString typed = text().trimmed();
    bool whole = false;
    // value() accepts "12,5" or "12,0" in a Decimal field, but toLongLong() fails on both, so a
    // fraction is refused here rather than cut off.
    const long long number = typed.isEmpty() ? 0 : typed.toLongLong(&whole);
    if (!typed.isEmpty() && !whole)
        throw InputError((m_what.isEmpty() ? QString() : QStringLiteral("«%1»: ").arg(m_what))
                         + QStringLiteral("введите целое число."));
    return number;
}

void NumberEdit::mark()
{
    markField(*this, *this, m_note, problem());
}
