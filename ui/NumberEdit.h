#pragma once

#include "Decimal.h"

#include <QLineEdit>

class QAction;

// A field for a number as people type it: digits and one separator, "," or
// "." (Decimal), digits only (Whole), or digits and "," with a "." turned into
// "," (Comma).  Nothing typed is dropped or changed behind the person's back:
// what is not such a number (a minus, an exponent, letters, too many decimals)
// stays as typed, the field is marked and says why beside it, and value()
// refuses it with the field's name.
class NumberEdit : public QLineEdit {
    Q_OBJECT
public:
    enum class Kind { Decimal, Whole, Comma };
    explicit NumberEdit(Kind kind = Kind::Decimal, QWidget* parent = nullptr);

    // The field's name in messages ("Количество"): the label it stands by.
    void setWhat(const QString& what) { m_what = what; }
    const QString& what() const { return m_what; }
    // How many decimals the field takes (what its column keeps); 4 unless set.
    void setDecimals(int decimals);

    // Why what is typed cannot be taken; empty when it can (an empty field can).
    QString problem() const;
    // The number typed, 0 for an empty field; throws InputError with problem().
    Decimal value() const;
    long long whole() const;

private:
    void mark();

    Kind m_kind;
    int m_decimals = 4;
    QString m_what;
    QAction* m_note = nullptr;
};
