// The style file and the named styles.

#include "Styles.h"

#include <QApplication>
#include <QFile>
#include <QPalette>
#include <QTemporaryDir>
#include <QTest>

class TestStyles : public QObject {
    Q_OBJECT
private slots:
    void styleFile_data();
    void styleFile();
    void choosingAStyleRewritesTheFile();
    void unknownNameLeavesTheLook();
};

// Each row gives whether the style file exists beforehand, its bytes, the name readFile must
// return and the bytes the file must hold afterwards. A missing file, an empty file, or one whose
// first line is empty all yield "Windows". In the last case "Windows" is added after the existing
// lines, so "\nOnyx Blue\n" becomes "\nOnyx Blue\nWindows\n". A name on the first line is returned
// and the file is left as it was, even when no such style is known.
void TestStyles::styleFile_data()
{
    QTest::addColumn<bool>("exists");
    QTest::addColumn<QByteArray>("before");
    QTest::addColumn<QString>("style");
    QTest::addColumn<QByteArray>("after");
    QTest::newRow("missing") << false << QByteArray() << "Windows" << QByteArray("Windows\n");
    QTest::newRow("empty") << true << QByteArray() << "Windows" << QByteArray("Windows\n");
    QTest::newRow("first line empty") << true << QByteArray("\nOnyx Blue\n") << "Windows"
                                      << QByteArray("\nOnyx Blue\nWindows\n");
    QTest::newRow("a style") << true << QByteArray("Onyx Blue\nsomething else\n") << "Onyx Blue"
                             << QByteArray("Onyx Blue\nsomething else\n");
    QTest::newRow("unknown style kept in the file")
        << true << QByteArray("Aqua Graphite\n") << "Aqua Graphite" << QByteArray("Aqua Graphite\n");
}

void TestStyles::styleFile()
{
    QFETCH(bool, exists);
    QFETCH(QByteArray, before);
    QFETCH(QString, style);
    QFETCH(QByteArray, after);
    QTemporaryDir dir;
    // The "roaming" directory is created only in rows where the file exists. In the "missing" row
    // the file is still opened for reading afterwards, so readFile must create the directory as
    // well as the file.
    const QString path = dir.filePath(u"roaming/t_style.txt"_qs);
    if (exists) {
        QDir().mkpath(dir.filePath(u"roaming"_qs));
        QFile f(path);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(before);
    }
    QCOMPARE(styles::readFile(path), style);
    QFile f(path);
    QVERIFY(f.open(QIODevice::ReadOnly));
    QCOMPARE(f.readAll(), after);
}

// The second write replaces the first rather than adding to it, so only "Onyx Blue\n" is left. The
// default path checked at the end has the same file name as the one written here.
void TestStyles::choosingAStyleRewritesTheFile()
{
    QTemporaryDir dir;
    const QString path = dir.filePath(u"t_style.txt"_qs);
    styles::writeFile(path, u"Carbon"_qs);
    styles::writeFile(path, u"Onyx Blue"_qs);
    QFile f(path);
    QVERIFY(f.open(QIODevice::ReadOnly));
    QCOMPARE(f.readAll(), QByteArray("Onyx Blue\n"));
    QVERIFY(styles::filePath().endsWith(u"/t_style.txt"_qs));
}

void TestStyles::unknownNameLeavesTheLook()
{
    // The names must already be in case-insensitive order, compared against a sorted copy.
    const QStringList names = styles::names();
    QVERIFY(names.contains(u"Windows"_qs));
    QVERIFY(names.contains(u"Onyx Blue"_qs));
    QStringList sorted = names;
    sorted.sort(Qt::CaseInsensitive);
    QCOMPARE(names, sorted);

    // A dark window colour (lightness under 100) proves the style took effect. That colour then
    // serves as the reference for the refused apply below.
    QVERIFY(styles::apply(u"Onyx Blue"_qs));
    const QColor dark = QApplication::palette().color(QPalette::Window);
    QVERIFY(dark.lightness() < 100);
    // An unknown name returns false and changes nothing: current() still reports the last applied
    // style, and the palette colour is exactly as it was.
    QVERIFY(!styles::apply(u"No Such Style"_qs));
    QCOMPARE(styles::current(), u"Onyx Blue"_qs);
    QCOMPARE(QApplication::palette().color(QPalette::Window), dark);
    QVERIFY(styles::apply(u"Windows"_qs));
    QVERIFY(QApplication::palette().color(QPalette::Window).lightness() > 150);
}

QTEST_MAIN(TestStyles)
#include "tst_styles.moc"
