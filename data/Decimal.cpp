/*
 * Exact decimal arithmetic on a 128-bit mantissa and a count of digits after the point. parse()
 * builds the mantissa digit by digit, applies an exponent by moving the scale, and rounds any
 * scale above MaxScale half to even. Addition and comparison first bring both numbers to one scale
 * with align(). Multiplication adds the scales and rounds back to MaxScale. Results come back
 * normalized, so trailing zeros after the point are dropped, and magnitudes are kept below 10^36.
 */
#include "Decimal.h"

#include <algorithm>
#include <stdexcept>

namespace {

constexpr __int128 pow10(int n)
{
    __int128 r = 1;
    while (n-- > 0)
        r *= 10;
    return r;
}

// |value| must stay below 10^36 so that aligning two scales cannot overflow.
constexpr __int128 Limit = pow10(36);

void checkRange(__int128 v)
{
    if (v >= Limit || v <= -Limit)
        throw std::overflow_error("decimal number out of range");
}

// Divides by 10^n rounding halves to the even neighbour.
__int128 divRoundHalfEven(__int128 v, int n)
{
    if (n <= 0)
        return v * pow10(-n);
    const __int128 d = pow10(n);
    __int128 q = v / d;
    __int128 r = v % d;
    const bool negative = v < 0;
    if (negative)
        r = -r;
    if (2 * r > d || (2 * r == d && (q % 2 != 0)))
        q += negative ? -1 : 1;
    return q;
}

}   // namespace

std::optional<Decimal> Decimal::parse(QStringView text, QChar point)
{
    qsizetype i = 0;
    const qsizetype n = text.size();
    bool negative = false;
    // A sign without digits, such as "-", still fails below, because digits stays 0.
    if (i < n && (text[i] == u'-' || text[i] == u'+'))
        negative = text[i++] == u'-';

    __int128 mantissa = 0;
    int scale = 0;
    int digits = 0;
    bool afterPoint = false;
    for (; i < n; ++i) {
        const QChar c = text[i];
        if (c >= u'0' && c <= u'9') {
            mantissa = mantissa * 10 + (c.unicode() - u'0');
            // Checked at every digit, so the mantissa can never grow past the limit while digits
            // are added.
            if (mantissa >= Limit)
                return std::nullopt;
            ++digits;
            if (afterPoint)
                ++scale;
        } else if (c == point && !afterPoint) {
            afterPoint = true;
        } else {
            break;
        }
    }
    if (digits == 0)
        return std::nullopt;

    if (i < n && (text[i] == u'e' || text[i] == u'E')) {
        ++i;
        bool expNegative = false;
        if (i < n && (text[i] == u'-' || text[i] == u'+'))
            expNegative = text[i++] == u'-';
        int exponent = 0;
        int expDigits = 0;
        for (; i < n && text[i] >= u'0' && text[i] <= u'9'; ++i, ++expDigits) {
            exponent = exponent * 10 + (text[i].unicode() - u'0');
            // Capping the exponent keeps the loop that multiplies by ten short. An exponent this
            // large would pass the range limit anyway.
            if (exponent > 60)
                return std::nullopt;
        }
        if (expDigits == 0)
            return std::nullopt;
        // "1.5e-3" gives mantissa 15 and scale 1 + 3 = 4, which is 0.0015. "12e2" gives scale -2,
        // which the next loop turns into 1200 with scale 0.
        scale += expNegative ? exponent : -exponent;
    }
    // Any character left over fails the parse, for example "12a" or "1.2.3".
    if (i != n)
        return std::nullopt;

    if (scale < 0) {
        for (; scale < 0; ++scale) {
            mantissa *= 10;
            if (mantissa >= Limit)
                return std::nullopt;
        }
    }
    if (scale > MaxScale) {
        mantissa = divRoundHalfEven(mantissa, scale - MaxScale);
        scale = MaxScale;
    }
    return Decimal(negative ? -mantissa : mantissa, scale).normalized();
}

Decimal Decimal::normalized() const
{
    Decimal r = *this;
    // (1250, 2), which is 12.50, becomes (125, 1).
    while (r.m_scale > 0 && r.m_mantissa % 10 == 0) {
        r.m_mantissa /= 10;
        --r.m_scale;
    }
    return r;
}

void Decimal::align(Decimal& a, Decimal& b)
{
    // The number with fewer digits after the point is scaled up. For 1.5 and 0.25, the mantissa 15
    // becomes 150 at scale 2.
    Decimal& low = a.m_scale < b.m_scale ? a : b;
    const int target = std::max(a.m_scale, b.m_scale);
    __int128 m = low.m_mantissa;
    if (__builtin_mul_overflow(m, pow10(target - low.m_scale), &m))
        throw std::overflow_error("decimal number out of range");
    low.m_mantissa = m;
    low.m_scale = target;
}

QString Decimal::toString(QChar point) const
{
    const Decimal n = normalized();
    return n.toFixed(n.m_scale, point);
}

QString Decimal::toFixed(int places, QChar point) const
{
    places = std::clamp(places, 0, MaxScale);
    // 1.005 to 2 places: 1005 divided by 10 leaves remainder 5 and an even quotient 100, giving
    // "1.00".
    __int128 v = divRoundHalfEven(m_mantissa, m_scale - places);
    const bool negative = v < 0;   // a value rounded to zero prints without a sign
    if (negative)
        v = -v;
    QString digits;
    do {
        digits.prepend(QChar(u'0' + int(v % 10)));
        v /= 10;
    } while (v != 0);
    // Pads until there are more digits than places, so a digit stands before the point. 5 with 2
    // places becomes "005", then "0.05".
    while (digits.size() <= places)
        digits.prepend(u'0');
    if (places > 0)
        digits.insert(digits.size() - places, point);
    if (negative)
        digits.prepend(u'-');
    return digits;
}

Decimal Decimal::rounded(int places) const
{
    places = std::clamp(places, 0, MaxScale);
    if (places >= m_scale)
        return *this;
    return Decimal(divRoundHalfEven(m_mantissa, m_scale - places), places).normalized();
}

bool Decimal::isWhole() const
{
    return normalized().m_scale == 0;
}

long long Decimal::truncated() const
{
    // Integer division drops the fraction toward zero, so -1.7 gives -1.
    return static_cast<long long>(m_mantissa / pow10(m_scale));
}

double Decimal::toDouble() const
{
    // Goes through the text form, so the double is parsed from the exact decimal digits.
    return toString().toDouble();
}

Decimal Decimal::operator-() const
{
    return Decimal(-m_mantissa, m_scale);
}

Decimal operator+(const Decimal& a, const Decimal& b)
{
    Decimal x = a, y = b;
    Decimal::align(x, y);
    const __int128 sum = x.m_mantissa + y.m_mantissa;
    checkRange(sum);
    return Decimal(sum, x.m_scale).normalized();
}

Decimal operator-(const Decimal& a, const Decimal& b)
{
    return a + (-b);
}

Decimal operator*(const Decimal& a, const Decimal& b)
{
    // Normalizing first keeps the summed scale as small as the values allow.
    const Decimal x = a.normalized(), y = b.normalized();
    int scale = x.m_scale + y.m_scale;
    __int128 p = 0;
    if (__builtin_mul_overflow(x.m_mantissa, y.m_mantissa, &p))
        throw std::overflow_error("decimal number out of range");
    if (scale > Decimal::MaxScale) {
        p = divRoundHalfEven(p, scale - Decimal::MaxScale);
        scale = Decimal::MaxScale;
    }
    checkRange(p);
    return Decimal(p, scale).normalized();
}

std::strong_ordering operator<=>(const Decimal& a, const Decimal& b)
{
    // Whole parts first: aligning two far-apart scales could overflow.
    const __int128 wa = a.m_mantissa / pow10(a.m_scale);
    const __int128 wb = b.m_mantissa / pow10(b.m_scale);
    if (wa != wb)
        return wa <=> wb;
    // 1.25 against 1.3: both whole parts are 1. The fractions (25, 2) and (3, 1) align to 25 and
    // 30, so 1.25 is less.
    Decimal x(a.m_mantissa - wa * pow10(a.m_scale), a.m_scale);
    Decimal y(b.m_mantissa - wb * pow10(b.m_scale), b.m_scale);
    Decimal::align(x, y);
    return x.m_mantissa <=> y.m_mantissa;
}
