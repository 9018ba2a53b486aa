// Numbers as the database keeps them: exact decimals, their text and arithmetic.

#include "Decimal.h"

#include <QTest>

// Checks the Decimal type. decimalText parses each row's text and prints it with toString when
// places is negative, or with toFixed(places) otherwise. decimalArithmetic checks sums, products,
// rounding, comparisons, and that malformed text yields no value.
class TestNumbers : public QObject {
    Q_OBJECT
private slots:
    void decimalText_data();
    void decimalText();
    void decimalArithmetic();
};

void TestNumbers::decimalText_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("places");
    QTest::addColumn<QString>("expected");
    QTest::newRow("exact text") << "29486.6910" << -1 << "29486.691";
    QTest::newRow("exponent") << "1.5e-05" << -1 << "0.000015";
    // Halfway cases go to the even neighbour: 2.1234|5 keeps the even 4.
    QTest::newRow("half to even down") << "2.12345" << 4 << "2.1234";
    QTest::newRow("half to even up") << "2.12355" << 4 << "2.1236";
    QTest::newRow("above half") << "2.123451" << 4 << "2.1235";
    // The kept digit 2 is even, so -0.125 stays -0.12 rather than -0.13.
    QTest::newRow("negative half") << "-0.125" << 2 << "-0.12";
    QTest::newRow("padded") << "3" << 2 << "3.00";
    // Printed as 0.00, without -0.00's minus.
    QTest::newRow("rounds to zero without sign") << "-0.001" << 2 << "0.00";
}

void TestNumbers::decimalText()
{
    QFETCH(QString, text);
    QFETCH(int, places);
    QFETCH(QString, expected);
    const auto d = Decimal::parse(text);
    QVERIFY(d);
    QCOMPARE(places < 0 ? d->toString() : d->toFixed(places), expected);
}

void TestNumbers::decimalArithmetic()
{
    const Decimal price = *Decimal::parse(u"12.345");
    // (3 - 1) * 12.345 = 24.690, which rounds to 24.69 at two places.
    QCOMPARE(((Decimal(3) - Decimal(1)) * price).rounded(2).toString(), u"24.69"_qs);
    QCOMPARE((*Decimal::parse(u"0.1") + *Decimal::parse(u"0.2")).toString(), u"0.3"_qs);
    QVERIFY(*Decimal::parse(u"10") > *Decimal::parse(u"9.999"));
    QVERIFY(*Decimal::parse(u"-1.5") < *Decimal::parse(u"-1.2"));
    // Trailing zeros do not affect equality.
    QVERIFY(*Decimal::parse(u"1.50") == *Decimal::parse(u"1.5"));
    QVERIFY(!Decimal::parse(u""));
    QVERIFY(!Decimal::parse(u"1.2.3"));
}

QTEST_GUILESS_MAIN(TestNumbers)
#include "tst_numbers.moc"
