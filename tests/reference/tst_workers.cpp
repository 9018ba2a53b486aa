// The workers list and editor, and the ways other screens pick a worker.

#include "DataModule.h"
#include "Dataset.h"
#include "ScriptedInteraction.h"
#include "WorkerEditor.h"
#include "WorkersScreen.h"
#include "TestDatabase.h"
#include "Widgets.h"

#include <QPushButton>
#include <QTest>

#include <memory>

class TestWorkers : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup();

    void listsOnlyWorkersWithPositionDepartmentAndRole();
    void addAndChangeAWorker();
    void editorNeedsEveryField();
    void personnelNumbersAreUnique();
    void deleteAsksAboutTheWorker();
    void pickForTheWorkRecord_data();
    void pickForTheWorkRecord();
    void pickForAnotherScreen_data();
    void pickForAnotherScreen();
    void afterAPickTheMenuStillChangesWorkers();

private:
    std::unique_ptr<DataModule> dm;
    std::unique_ptr<TestDatabase> db;
    ScriptedInteraction person;
    std::unique_ptr<WorkerEditor> editor;
    std::unique_ptr<WorkersScreen> list;
};

void TestWorkers::init()
{
    dm = std::make_unique<DataModule>();
    db = std::make_unique<TestDatabase>(*dm, TestDatabase::Content::Demo);
    editor = std::make_unique<WorkerEditor>(*dm, person);
    list = std::make_unique<WorkersScreen>(*dm, person, *editor);
    list->prepareBrowse();
    list->dataset().open();
}

void TestWorkers::cleanup()
{
    list.reset();
    editor.reset();
    db.reset();
    dm.reset();
    person = ScriptedInteraction();
}

void TestWorkers::listsOnlyWorkersWithPositionDepartmentAndRole()
{
    db->exec(u"insert into cmn_contractor.person (s_caption, id_staffpos, id_department, id_role) values "
             "('Без роли', 3, 2, null), ('Уволенный', 3, 2, 3)"_qs);
    db->exec(u"update cmn_contractor.person set b_employee = false where s_caption = 'Уволенный'"_qs);
    list->dataset().reopen();
    QCOMPARE(list->dataset().rowCount(), 12);
    QVERIFY(!list->dataset().locate(u"s_caption"_qs, u"Без роли"_qs));
    QCOMPARE(list->dataset().text(u"s_caption"_qs), u"Васильев Михаил Юрьевич"_qs);
    QCOMPARE(list->dataset().text(u"s_staffpos"_qs), u"Слесарь"_qs);
}

void TestWorkers::addAndChangeAWorker()
{
    person.screens[u"TForm2"_qs] = [](QDialog& screen) {
        QCOMPARE(screen.windowTitle(), u"Заведение данных нового работника"_qs);
        type(screen, u"surname"_qs, u" О'Брайен "_qs);
        type(screen, u"firstName"_qs, u"Патрик"_qs);
        type(screen, u"patronymic"_qs, u"Иванович"_qs);
        choose(screen, u"department"_qs, u"Участок покраски"_qs);
        choose(screen, u"position"_qs, u"Маляр"_qs);
        choose(screen, u"role"_qs, u"Рабочий"_qs);
        click(screen, u"save"_qs);
    };
    click(*list, u"add"_qs);
    QVERIFY2(person.messages.empty(), qPrintable(person.lastText()));
    QVERIFY(list->dataset().locate(u"s_caption"_qs, u"О'Брайен Патрик Иванович"_qs));   // listed at once
    QCOMPARE(list->dataset().text(u"s_department"_qs), u"Участок покраски"_qs);
    const int row = list->dataset().currentRow();

    person.screens[u"TForm2"_qs] = [](QDialog& screen) {
        QCOMPARE(screen.windowTitle(), u"Изменение данных работника"_qs);
        QCOMPARE(child<QLineEdit>(screen, u"surname"_qs).text(), u"О'Брайен"_qs);
        QCOMPARE(child<QComboBox>(screen, u"position"_qs).currentText(), u"Маляр"_qs);
        QCOMPARE(child<QComboBox>(screen, u"role"_qs).currentText(), u"Рабочий"_qs);
        choose(screen, u"position"_qs, u"Слесарь"_qs);
        type(screen, u"firstName"_qs, u"Пётр"_qs);
        click(screen, u"save"_qs);
    };
    click(*list, u"second"_qs);
    QCOMPARE(db->scalar(u"select s_caption || '|' || s_first_name || '|' || id_staffpos from cmn_contractor.person "
                        "where s_second_name = 'О''Брайен'"_qs)
                 .toString(),
             u"О'Брайен Пётр Иванович|Пётр|3"_qs);
    QVERIFY(!editor->adding());
    QCOMPARE(list->dataset().currentRow(), row);
}

// A number another worker has is refused and nothing is written; workers
// without a number are many.
void TestWorkers::personnelNumbersAreUnique()
{
    const auto add = [this](const QString& surname, const QString& number) {
        person.screens[u"TForm2"_qs] = [=](QDialog& screen) {
            type(screen, u"surname"_qs, surname);
            type(screen, u"firstName"_qs, u"Иван"_qs);
            type(screen, u"patronymic"_qs, u"Иванович"_qs);
            type(screen, u"tabNumber"_qs, number);
            choose(screen, u"department"_qs, u"Участок покраски"_qs);
            choose(screen, u"position"_qs, u"Маляр"_qs);
            choose(screen, u"role"_qs, u"Рабочий"_qs);
            click(screen, u"save"_qs);
        };
        click(*list, u"add"_qs);
    };
    const QString count = u"select count(*) from cmn_contractor.person"_qs;
    const int before = db->scalar(count).toInt();
    add(u"Первый"_qs, u" 0003 "_qs);   // Сидоров's
    QCOMPARE(person.lastText(), u"Такой табельный номер уже есть у другого работника."_qs);
    QCOMPARE(db->scalar(count).toInt(), before);
    person.messages.clear();
    add(u"Второй"_qs, u""_qs);
    add(u"Третий"_qs, u" 0101 "_qs);
    add(u"Четвертый"_qs, u""_qs);
    QVERIFY2(person.messages.empty(), qPrintable(person.lastText()));
    QCOMPARE(db->scalar(u"select string_agg(s_second_name || ':' || coalesce(s_tab_number, '-'), ' ' order by id) from "
                        "cmn_contractor.person where id > 12"_qs)
                 .toString(),
             u"Второй:- Третий:0101 Четвертый:-"_qs);
}

void TestWorkers::editorNeedsEveryField()
{
    person.screens[u"TForm2"_qs] = [](QDialog& screen) {
        type(screen, u"surname"_qs, u"Орлов"_qs);
        type(screen, u"firstName"_qs, u"Олег"_qs);
        type(screen, u"patronymic"_qs, u"Олегович"_qs);
        choose(screen, u"role"_qs, QString());
        click(screen, u"save"_qs);
        QVERIFY(screen.isVisible());
        click(screen, u"cancel"_qs);
    };
    click(*list, u"add"_qs);
    QCOMPARE(person.lastText(), u"Все поля должны быть заполнены!"_qs);
    QCOMPARE(db->scalar(u"select count(*) from cmn_contractor.person"_qs).toInt(), 12);
}

void TestWorkers::deleteAsksAboutTheWorker()
{
    db->exec(u"insert into cmn_contractor.person (s_caption, id_staffpos, id_department, id_role) values "
             "('Аксенов Ян Ильич', 3, 2, 3)"_qs);
    list->dataset().reopen();
    person.answers = {true};
    click(*list, u"delete"_qs);
    QCOMPARE(person.messages[0].text, u"Удалить работника?"_qs);
    QCOMPARE(list->dataset().rowCount(), 12);
    QCOMPARE(list->dataset().currentRow(), 0);
}

void TestWorkers::pickForTheWorkRecord_data()
{
    QTest::addColumn<long long>("savedWorker");
    QTest::addColumn<QString>("search");
    QTest::addColumn<bool>("handedBack");
    QTest::addColumn<QString>("target");   // worker name | worker | brigade pick
    QTest::addColumn<QString>("said");
    QTest::addColumn<bool>("brigade");   // picked for the brigade, else for the record's worker
    QTest::newRow("first pick names the worker") << 0LL << "Сидоров" << true << "Сидоров Алексей Петрович|3|3" << "" << false;
    QTest::newRow("brigade member after the record") << 3LL << "Кузнецов" << true << "Прежний|4|4" << "" << true;
    QTest::newRow("the record's own worker is not handed back") << 3LL << "Сидоров" << false << "Прежний|0|0" << ""
                                                                 << false;
    QTest::newRow("the record's own worker as a brigade member")
        << 3LL << "Сидоров" << false << "Прежний|0|0" << "Это работник самой записи: выберите другого." << true;
    QTest::newRow("empty list") << 0LL << "Ъ" << false << "Прежний|0|0" << "" << false;
}

void TestWorkers::pickForTheWorkRecord()
{
    QFETCH(long long, savedWorker);
    QFETCH(QString, search);
    QFETCH(bool, handedBack);
    QFETCH(QString, target);
    QFETCH(QString, said);
    QFETCH(bool, brigade);
    WorkerPickTarget record{savedWorker, u"Прежний"_qs, 0, 0};
    list->preparePickForRecord(record, brigade);
    list->show();
    QCOMPARE(child<QPushButton>(*list, u"add"_qs).isHidden(), !brigade);
    QCOMPARE(child<QPushButton>(*list, u"second"_qs).text(), u"Выбрать"_qs);
    type(*list, u"search"_qs, search);
    click(*list, u"second"_qs);
    QCOMPARE(list->handedBack, handedBack);
    QCOMPARE(u"%1|%2|%3"_qs.arg(record.workerName).arg(record.worker).arg(record.brigadePick), target);
    QCOMPARE(person.lastText(), said);   // a pick that hands nothing back says why
    QVERIFY(!list->isVisible());
}

void TestWorkers::pickForAnotherScreen_data()
{
    QTest::addColumn<int>("mode");
    QTest::addColumn<QString>("search");
    QTest::addColumn<QString>("handedBack");
    QTest::newRow("order header") << int(PickFor::OrderHeader) << "Петров" << "2 Петров Сергей Николаевич";
    QTest::newRow("purchase request") << int(PickFor::PurchaseRequest) << "Новикова" << "10 Новикова Ольга Игоревна";
    QTest::newRow("empty list") << int(PickFor::PurchaseRequest) << "Ъ" << "";
}

void TestWorkers::pickForAnotherScreen()
{
    QFETCH(int, mode);
    QFETCH(QString, search);
    QFETCH(QString, handedBack);
    QString got;
    list->preparePick(PickFor(mode), [&](const Dataset& row) {
        got = row.text(u"id"_qs) + u' ' + row.text(u"s_caption"_qs).trimmed();
    });
    type(*list, u"search"_qs, search);
    click(*list, u"second"_qs);
    QCOMPARE(got, handedBack);
    QCOMPARE(list->result(), int(QDialog::Accepted));
}

void TestWorkers::afterAPickTheMenuStillChangesWorkers()
{
    WorkerPickTarget record;
    list->preparePickForRecord(record, true);
    QVERIFY(!child<QPushButton>(*list, u"add"_qs).isHidden());   // the brigade's "Добавить" keeps it
    click(*list, u"second"_qs);

    list->prepareBrowse();
    QVERIFY(!child<QPushButton>(*list, u"add"_qs).isHidden());
    QVERIFY(!child<QPushButton>(*list, u"delete"_qs).isHidden());
    QCOMPARE(child<QPushButton>(*list, u"second"_qs).text(), u"Выбрать"_qs);
    click(*list, u"second"_qs);
    QCOMPARE(person.shown, std::vector<QString>{u"TForm2"_qs});
}

QTEST_MAIN(TestWorkers)
#include "tst_workers.moc"
