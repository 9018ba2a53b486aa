#pragma once

#include <QMetaType>
#include <QString>

#include <compare>
#include <optional>

// An exact decimal number for money and quantities: a whole mantissa and a
// count of digits after the point.  Values read from and written to the
// database never pass through binary floating point.
class Decimal {
public:
    static constexpr int MaxScale = 18;

    Decimal() = default;
    Decimal(long long whole) : m_mantissa(whole) {}   // NOLINT: a whole number is a decimal

    // Parses "12", "-12.50", "1.5e-3"; `point` is the decimal separator.  Leading and
    // trailing blanks are not accepted: the caller decides what a blank means.
    static std::optional<Decimal> parse(QStringView text, QChar point = u'.');

    // "12.5", "-0.0001", "3": trailing zeros after the point are dropped.
    QString toString(QChar point = u'.') const;
    // Exactly `places` digits after the point, rounding halves to the even neighbour.
    QString toFixed(int places, QChar point = u'.') const;

    Decimal rounded(int places) const;   // halves to the even neighbour
    int scale() const { return m_scale; }
    bool isZero() const { return m_mantissa == 0; }
    bool isWhole() const;
    long long truncated() const;
    double toDouble() const;

    friend Decimal operator+(const Decimal& a, const Decimal& b);
    friend Decimal operator-(const Decimal& a, const Decimal& b);
    friend Decimal operator*(const Decimal& a, const Decimal& b);
    Decimal operator-() const;
    friend std::strong_ordering operator<=>(const Decimal& a, const Decimal& b);
    friend bool operator==(const Decimal& a, const Decimal& b) { return (a <=> b) == 0; }

private:
    Decimal(__int128 mantissa, int scale) : m_mantissa(mantissa), m_scale(scale) {}
    Decimal normalized() const;
    static void align(Decimal& a, Decimal& b);

    __int128 m_mantissa = 0;
    int m_scale = 0;
};

Q_DECLARE_METATYPE(Decimal)
