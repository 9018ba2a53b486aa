#pragma once

#include <QLineEdit>

// A field for a number as people type it, whether typed or pasted: digits and
// the separators "," and "." (Decimal), digits only (Whole), or digits and ","
// with a "." turned into "," (Comma).
class NumberEdit : public QLineEdit {
    Q_OBJECT
public:
    enum class Kind { Decimal, Whole, Comma };
    explicit NumberEdit(Kind kind = Kind::Decimal, QWidget* parent = nullptr);
};
