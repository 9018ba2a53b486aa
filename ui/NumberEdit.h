#pragma once

#include <QLineEdit>

// A field for a number as people type it: digits and the separators "," and "."
// only (or digits only), whether typed or pasted.
class NumberEdit : public QLineEdit {
    Q_OBJECT
public:
    enum class Kind { Decimal, Whole };
    explicit NumberEdit(Kind kind = Kind::Decimal, QWidget* parent = nullptr);
};
