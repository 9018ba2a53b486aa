/*
 * Reads typed numbers. The first comma, or else the first point, becomes the database's separator,
 * and typedNumber parses the result exactly or throws InputError.
 */
#include "Numbers.h"

#include "Errors.h"

QString NormalizeNumber(const QString& text, const QString& delim)
{
    if (text.isEmpty())
        return QStringLiteral("0");
    // Only one mark is replaced. "1.234,5" becomes "1.234.5", which parse then rejects.
    qsizetype at = text.indexOf(u',');
    if (at < 0)
        at = text.indexOf(u'.');
    if (at < 0)
        return text;
    QString result = text;
    result.replace(at, 1, delim.isEmpty() ? QStringLiteral(".") : delim);
    return result;
}

Decimal typedNumber(const QString& text, const QString& delim)
{
    // Trimming accepts blanks around the typed text, and blank input becomes "0".
    const QString normal = NormalizeNumber(text.trimmed(), delim);
    // parse takes a single character, so only a one-character delim can serve as the point.
    const QChar point = delim.size() == 1 ? delim[0] : QChar(u'.');
    if (const auto value = Decimal::parse(normal, point))
        return *value;
    throw InputError(QStringLiteral("«%1» не является числом").arg(text));
}
