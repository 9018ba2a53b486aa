#include "NumberEdit.h"

#include <QRegularExpression>
#include <QRegularExpressionValidator>

namespace {

// Digits and "," only; a "." typed or pasted becomes ",".
class CommaValidator : public QRegularExpressionValidator {
public:
    explicit CommaValidator(QObject* parent)
        : QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9,]*")), parent)
    {
    }
    State validate(QString& input, int& pos) const override
    {
        input.replace(u'.', u',');
        return QRegularExpressionValidator::validate(input, pos);
    }
};

} // namespace

NumberEdit::NumberEdit(Kind kind, QWidget* parent) : QLineEdit(parent)
{
    switch (kind) {
    case Kind::Decimal:
        setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9.,]*")), this));
        break;
    case Kind::Whole:
        setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]*")), this));
        break;
    case Kind::Comma:
        setValidator(new CommaValidator(this));
        break;
    }
}
