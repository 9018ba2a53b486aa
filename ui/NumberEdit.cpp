#include "NumberEdit.h"

#include <QRegularExpression>
#include <QRegularExpressionValidator>

NumberEdit::NumberEdit(Kind kind, QWidget* parent) : QLineEdit(parent)
{
    const QString allowed = kind == Kind::Decimal ? QStringLiteral("[0-9.,]*") : QStringLiteral("[0-9]*");
    setValidator(new QRegularExpressionValidator(QRegularExpression(allowed), this));
}
