// What every screen owes an office user: it fits a 1024×768 desktop, a screen
// with a grid can be resized, an editor opens on its first field with
// "Записать" as the default button, and Qt's own texts read in Russian.

#include "DemoProgram.h"
#include "DbGrid.h"
#include "EditorScreen.h"
#include "ScreenMemory.h"
#include "Translations.h"
#include "Widgets.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QHeaderView>
#include <QMessageBox>
#include <QMouseEvent>
#include <QScopeGuard>
#include <QSettings>
#include <QTemporaryDir>
#include <QPushButton>
#include <QTest>

#include <memory>

class TestComfort : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup();

    void everyScreenFitsTheDesktop();
    void editorsOpenOnTheirFirstField_data();
    void editorsOpenOnTheirFirstField();
    void qtSpeaksRussian();
    void screensRememberSizeAndColumnWidths();

private:
    std::unique_ptr<DemoProgram> program;
};

void TestComfort::init()
{
    program = std::make_unique<DemoProgram>();
}

void TestComfort::cleanup()
{
    program.reset();
}

void TestComfort::everyScreenFitsTheDesktop()
{
    std::vector<QDialog*> screens = program->screens.all();
    screens.push_back(&program->main);
    for (QDialog* screen : screens) {
        const QString name = screen->objectName();
        QVERIFY2(screen->width() <= 1024 && screen->height() <= 768, qPrintable(name));
        QVERIFY2(screen->minimumWidth() <= 1024 && screen->minimumHeight() <= 768, qPrintable(name));
        if (screen->findChild<QAbstractItemView*>())
            QVERIFY2(screen->maximumWidth() > screen->minimumWidth(), qPrintable(name + u" cannot be resized"_qs));
    }
}

void TestComfort::editorsOpenOnTheirFirstField_data()
{
    QTest::addColumn<QString>("editor");
    QTest::addColumn<QString>("first");
    QTest::newRow("department") << "TForm31" << "name";
    QTest::newRow("position") << "TForm27" << "name";
    QTest::newRow("kind") << "TForm29" << "name";
    QTest::newRow("counterparty") << "TForm14" << "caption";
    QTest::newRow("role") << "TForm58" << "caption";
    QTest::newRow("worker") << "TForm2" << "surname";
    QTest::newRow("item") << "TForm7" << "name";
    QTest::newRow("operation type") << "TForm9" << "name";
    QTest::newRow("order header") << "TForm43" << "counterpartyPick";
    QTest::newRow("order row") << "TForm44" << "itemPick";
    QTest::newRow("receipt header") << "TForm39" << "supplier";
    QTest::newRow("receipt line") << "TForm40" << "itemPick";
    QTest::newRow("finished-goods receipt") << "TForm54" << "date";
    QTest::newRow("purchase request") << "TForm61" << "supplierPick";
}

void TestComfort::editorsOpenOnTheirFirstField()
{
    QFETCH(QString, editor);
    QFETCH(QString, first);
    EditorScreen* screen = nullptr;
    for (QDialog* s : program->screens.all())
        if (s->objectName() == editor)
            screen = qobject_cast<EditorScreen*>(s);
    QVERIFY(screen);
    QString focused;
    bool saveIsDefault = false;
    program->person.screens[editor] = [&](QDialog& shown) {
        QWidget* focus = shown.focusWidget();
        focused = focus ? focus->objectName() : QString();
        saveIsDefault = child<QPushButton>(shown, u"save"_qs).isDefault();
    };
    screen->prepareAdd();
    program->person.showModal(*screen);
    screen->closeLookups();
    QCOMPARE(focused, first);
    QVERIFY(saveIsDefault);
}

void TestComfort::qtSpeaksRussian()
{
    QVERIFY(installRussianTranslations(*qApp));
    QMessageBox box(QMessageBox::Question, u"Удаление"_qs, u"Удалить строку?"_qs, QMessageBox::Yes | QMessageBox::No);
    QCOMPARE(box.button(QMessageBox::Yes)->text().remove(u'&'), u"Да"_qs);
    QCOMPARE(box.button(QMessageBox::No)->text().remove(u'&'), u"Нет"_qs);
}

void TestComfort::screensRememberSizeAndColumnWidths()
{
    QTemporaryDir settings;
    QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, settings.path());
    screen_memory::enable(true);
    const auto scope = qScopeGuard([] { screen_memory::enable(false); });

    program->person.screens[u"TForm41"_qs] = [&](QDialog& orders) {
        orders.resize(700, 420);
        auto& grid = child<DbGrid>(orders, u"grid"_qs);
        QWidget* titles = grid.horizontalHeader()->viewport();
        QMouseEvent press(QEvent::MouseButtonPress, QPointF(5, 5), QPointF(5, 5), Qt::LeftButton, Qt::LeftButton, {});
        QCoreApplication::sendEvent(titles, &press);
        grid.horizontalHeader()->resizeSection(1, 333);   // the person drags the edge of "Исполнитель"
        QMouseEvent release(QEvent::MouseButtonRelease, QPointF(5, 5), QPointF(5, 5), Qt::LeftButton, {}, {});
        QCoreApplication::sendEvent(titles, &release);
    };
    program->menu(u"Маркетинг"_qs, u"Заявки"_qs);

    // The next run.
    program = std::make_unique<DemoProgram>();
    QSize size;
    int width = 0;
    program->person.screens[u"TForm41"_qs] = [&](QDialog& orders) {
        size = orders.size();
        width = child<DbGrid>(orders, u"grid"_qs).columnWidth(1);
    };
    program->menu(u"Маркетинг"_qs, u"Заявки"_qs);
    QCOMPARE(size, QSize(700, 420));
    QCOMPARE(width, 333);
}

QTEST_MAIN(TestComfort)
#include "tst_comfort.moc"
