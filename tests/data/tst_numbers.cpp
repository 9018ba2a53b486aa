// Numbers as people type them and as the database keeps them.

#include "Decimal.h"
#include "Errors.h"
#include "Numbers.h"

#include <QTest>

class TestNumbers : public QObject {
    Q_OBJECT
private slots:
    void normalize_data();
    void normalize();
    void typedNumber_data();
    void typedNumber();
    void typedNumberRefusesText();
    void decimalText_data();
    void decimalText();
    void decimalArithmetic();
};

void TestNumbers::normalize_data()
{
    QTest::addColumn<QString>("delim");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("expected");
    QTest::newRow("empty is zero") << "." << "" << "0";
    QTest::newRow("comma") << "." << "12,5" << "12.5";
    QTest::newRow("point stays") << "." << "12.5" << "12.5";
    QTest::newRow("comma wins over point") << "." << "1.234,5" << "1.234.5";
    QTest::newRow("first comma only") << "." << "1,2,3" << "1.2,3";
    QTest::newRow("text untouched") << "." << "abc" << "abc";
    QTest::newRow("blank is not empty") << "." << " " << " ";
    QTest::newRow("comma separator") << "," << "12.5" << "12,5";
    QTest::newRow("no separator keeps the fraction") << "" << "12,5" << "12.5";
}

void TestNumbers::normalize()
{
    QFETCH(QString, delim);
    QFETCH(QString, typed);
    QFETCH(QString, expected);
    QCOMPARE(NormalizeNumber(typed, delim), expected);
}

void TestNumbers::typedNumber_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("expected");
    QTest::newRow("comma") << "12,5" << "12.5";
    QTest::newRow("point") << "12.5" << "12.5";
    QTest::newRow("empty") << "" << "0";
    QTest::newRow("blanks around") << " 7 " << "7";
    QTest::newRow("negative") << "-0,25" << "-0.25";
    QTest::newRow("many digits") << "12345678901234567890,1234" << "12345678901234567890.1234";
}

void TestNumbers::typedNumber()
{
    QFETCH(QString, typed);
    QFETCH(QString, expected);
    QCOMPARE(::typedNumber(typed, QStringLiteral(".")).toString(), expected);
}

void TestNumbers::typedNumberRefusesText()
{
    for (const QString& typed : {u"abc"_qs, u"1,2,3"_qs, u"1.234,5"_qs, u"12;drop"_qs, u"1e"_qs}) {
        try {
            ::typedNumber(typed, QStringLiteral("."));
            QFAIL(qPrintable(typed + QStringLiteral(" was taken as a number")));
        } catch (const InputError& e) {
            QVERIFY(e.message().contains(typed));
        }
    }
}

void TestNumbers::decimalText_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("places");
    QTest::addColumn<QString>("expected");
    QTest::newRow("exact text") << "29486.6910" << -1 << "29486.691";
    QTest::newRow("exponent") << "1.5e-05" << -1 << "0.000015";
    QTest::newRow("half to even down") << "2.12345" << 4 << "2.1234";
    QTest::newRow("half to even up") << "2.12355" << 4 << "2.1236";
    QTest::newRow("above half") << "2.123451" << 4 << "2.1235";
    QTest::newRow("negative half") << "-0.125" << 2 << "-0.12";
    QTest::newRow("padded") << "3" << 2 << "3.00";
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
    QCOMPARE(((Decimal(3) - Decimal(1)) * price).rounded(2).toString(), u"24.69"_qs);
    QCOMPARE((*Decimal::parse(u"0.1") + *Decimal::parse(u"0.2")).toString(), u"0.3"_qs);
    QVERIFY(*Decimal::parse(u"10") > *Decimal::parse(u"9.999"));
    QVERIFY(*Decimal::parse(u"-1.5") < *Decimal::parse(u"-1.2"));
    QVERIFY(*Decimal::parse(u"1.50") == *Decimal::parse(u"1.5"));
    QVERIFY(!Decimal::parse(u""));
    QVERIFY(!Decimal::parse(u"1.2.3"));
}

QTEST_GUILESS_MAIN(TestNumbers)
#include "tst_numbers.moc"
