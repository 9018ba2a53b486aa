// What each reference book writes: departments, positions, kinds, counterparties,
// roles; and the counterparty picker.

#include "CounterpartiesScreen.h"
#include "CounterpartyEditor.h"
#include "DataModule.h"
#include "Dataset.h"
#include "DbGrid.h"
#include "DepartmentEditor.h"
#include "DepartmentsScreen.h"
#include "NomenclatureKindEditor.h"
#include "NomenclatureKindsScreen.h"
#include "PositionEditor.h"
#include "PositionsScreen.h"
#include "RoleAdministrationScreen.h"
#include "RoleEditor.h"
#include "RolesScreen.h"
#include "ScriptedInteraction.h"
#include "TestDatabase.h"
#include "Widgets.h"

#include <QCheckBox>
#include <QComboBox>
#include <QPushButton>
#include <QTest>

#include <memory>

// Tests the reference-book screens: departments, positions, nomenclature kinds, counterparties and
// roles. Each test builds a list screen with its editor over a fresh demo database. It scripts the
// editor dialog through person.screens, keyed by screen name, then clicks a list button: "add"
// edits a new row and "second" edits the current one, or hands it back in pick mode. Results are
// checked in the database through row() and in the list's Dataset. person records messages and
// shown screens, so checks that no message appeared rely on cleanup resetting it.
class TestReference : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup();

    void addDepartment_data();
    void addDepartment();
    void changeDepartmentShowsItsType();
    void aSaveDoesNotOverwriteAnotherUsersChange();
    void positionAndKindWithoutDepartment();
    void counterpartyKeepsTextAsTyped();
    void roleDates_data();
    void roleDates();
    void rolesListLeadsToTheAdministration();
    void counterpartyPick_data();
    void counterpartyPick();
    void counterpartiesSortByTheirTitles();

private:
    // Returns the first value as text. Queries join several fields with || so that one comparison
    // checks them all.
    QString row(const QString& query) { return db->scalar(query).toString(); }

    std::unique_ptr<DataModule> dm;
    std::unique_ptr<TestDatabase> db;
    // A member rather than a pointer, so cleanup must reset it by assignment. init does not touch
    // it.
    ScriptedInteraction person;
};

void TestReference::init()
{
    dm = std::make_unique<DataModule>();
    db = std::make_unique<TestDatabase>(*dm, TestDatabase::Content::Demo);
}

void TestReference::cleanup()
{
    db.reset();
    dm.reset();
    person = ScriptedInteraction();
}

void TestReference::addDepartment_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<bool>("tick");
    QTest::addColumn<QString>("type");
    QTest::addColumn<QString>("parent");
    // Expected stored values in the form type|s_type|parent's caption, with an empty s_type
    // written as nothing.
    QTest::addColumn<QString>("stored");   // type | s_type | parent's name
    // The single quotes in the name test the quoting in the check below. An unticked box stores
    // type -1 and no s_type. A department with no parent chosen joins to a parent captioned (нет).
    QTest::newRow("not a warehouse, no parent") << "Цех 'Север'" << false << ""
                                                << ""
                                                << "-1||(нет)";
    // A ticked box with no type chosen stores type 0 together with that s_type.
    QTest::newRow("ticked only") << "Склад №2" << true << ""
                                 << ""
                                 << "0|Склад ГП|(нет)";
    // Choosing a type gives type 2, and the chosen parent is stored.
    QTest::newRow("raw materials of a shop") << "Склад цеха" << true << "Склад сырья"
                                             << "Цех металлообработки"
                                             << "2|Склад сырья|Цех металлообработки";
}

void TestReference::addDepartment()
{
    QFETCH(QString, name);
    QFETCH(bool, tick);
    QFETCH(QString, type);
    QFETCH(QString, parent);
    QFETCH(QString, stored);
    DepartmentEditor editor(*dm, person);
    DepartmentsScreen list(*dm, person, editor);
    list.dataset().open();
    person.screens[u"TForm31"_qs] = [&](QDialog& screen) {
        // A new department opens unticked, with its type combo disabled.
        QVERIFY2(!child<QCheckBox>(screen, u"warehouse"_qs).isChecked(), "a new department starts as no warehouse");
        QVERIFY(!child<QComboBox>(screen, u"type"_qs).isEnabled());
        ::type(screen, u"name"_qs, name);
        if (tick)
            click(screen, u"warehouse"_qs);
        if (!type.isEmpty())
            choose(screen, u"type"_qs, type);
        // Called even with an empty parent, which leaves the department without a chosen parent.
        choose(screen, u"parent"_qs, parent);
        click(screen, u"save"_qs);
    };
    click(list, u"add"_qs);
    // No message means the save was not refused; lastText explains a failure.
    QVERIFY2(person.messages.empty(), qPrintable(person.lastText()));
    // Single quotes are doubled for the SQL literal, so Цех 'Север' becomes 'Цех ''Север'''. The
    // inner join needs a parent row to exist.
    QCOMPARE(
        row(u"select d.type || '|' || coalesce(d.s_type, '') || '|' || p.s_caption from cmn_department.department d "
            "join cmn_department.department p on p.id = d.id_parent where d.s_caption = %1"_qs.arg(
                u"'"_qs + QString(name).replace(u"'"_qs, u"''"_qs) + u"'"_qs)),
        stored);
    QVERIFY(list.dataset().locate(u"s_caption"_qs, name));   // listed, the placeholder parent included
}

void TestReference::changeDepartmentShowsItsType()
{
    DepartmentEditor editor(*dm, person);
    DepartmentsScreen list(*dm, person, editor);
    list.dataset().open();
    QStringList seen;
    // The dialog opens twice. Each time it records the warehouse box, the type text, whether the
    // type combo is enabled, and the parent. QString::arg writes each bool as 1 or 0.
    person.screens[u"TForm31"_qs] = [&](QDialog& screen) {
        seen << u"%1 %2 %3 %4"_qs.arg(child<QCheckBox>(screen, u"warehouse"_qs).isChecked())
                    .arg(child<QComboBox>(screen, u"type"_qs).currentText())
                    .arg(child<QComboBox>(screen, u"type"_qs).isEnabled())
                    .arg(child<QComboBox>(screen, u"parent"_qs).currentText());
        // On the first opening it unticks the warehouse and saves. The check below expects type -1
        // and an empty s_type.
        if (seen.size() == 1) {   // the raw-material warehouse becomes an ordinary department
            click(screen, u"warehouse"_qs);
            click(screen, u"save"_qs);
        } else {
            click(screen, u"cancel"_qs);
        }
    };
    QVERIFY(list.dataset().locate(u"s_caption"_qs, u"Склад сырья"_qs));
    click(list, u"second"_qs);
    QCOMPARE(row(u"select type || '|' || coalesce(s_type, '') from cmn_department.department where id = 4"_qs),
             u"-1|"_qs);
    QVERIFY(list.dataset().locate(u"s_caption"_qs, u"Участок покраски"_qs));
    click(list, u"second"_qs);
    // The warehouse opens ticked with its type enabled. The ordinary department opens with an
    // empty, disabled type and shows its parent.
    QCOMPARE(seen, QStringList({u"1 Склад сырья 1 (нет)"_qs, u"0  0 Цех металлообработки"_qs}));
}

void TestReference::aSaveDoesNotOverwriteAnotherUsersChange()
{
    DepartmentEditor editor(*dm, person);
    DepartmentsScreen list(*dm, person, editor);
    list.dataset().open();
    // db->exec changes the row while the dialog is open. The first save must be refused and the
    // dialog must stay open with the stored values reloaded. The second save, made over those
    // values, succeeds.
    person.screens[u"TForm31"_qs] = [&](QDialog& screen) {
        // Another workstation renames the department while it is open here.
        db->exec(u"update cmn_department.department set s_caption = 'Участок окраски' where id = 3"_qs);
        type(screen, u"name"_qs, u"Малярный участок"_qs);
        click(screen, u"save"_qs);
        QVERIFY(screen.isVisible());
        QCOMPARE(child<QLineEdit>(screen, u"name"_qs).text(), u"Участок окраски"_qs);   // what is stored now
        type(screen, u"name"_qs, u"Малярный участок"_qs);
        click(screen, u"save"_qs);   // now over the current values: saved
        QVERIFY(!screen.isVisible());
    };
    QVERIFY(list.dataset().locate(u"s_caption"_qs, u"Участок покраски"_qs));
    click(list, u"second"_qs);
    // Exactly one message: the refusal of the first save.
    QCOMPARE(person.messages.size(), size_t(1));
    QVERIFY(person.lastText().startsWith(u"Данные изменил другой пользователь"_qs));
    QCOMPARE(row(u"select s_caption from cmn_department.department where id = 3"_qs), u"Малярный участок"_qs);
}

void TestReference::positionAndKindWithoutDepartment()
{
    PositionEditor positionEditor(*dm, person);
    PositionsScreen positions(*dm, person, positionEditor);
    NomenclatureKindEditor kindEditor(*dm, person);
    NomenclatureKindsScreen kinds(*dm, person, kindEditor);
    positions.dataset().open();
    kinds.dataset().open();
    // Registers a script that saves the given name with an empty department choice.
    const auto addNamed = [&](const QString& editorName, const QString& name) {
        person.screens[editorName] = [name](QDialog& screen) {
            type(screen, u"name"_qs, name);
            choose(screen, u"department"_qs, QString());
            click(screen, u"save"_qs);
        };
    };
    addNamed(u"TForm27"_qs, u"Контролер ОТК"_qs);
    click(positions, u"add"_qs);
    addNamed(u"TForm29"_qs, u"Упаковка"_qs);
    click(kinds, u"add"_qs);

    // No department is stored as id_department 0.
    QCOMPARE(row(u"select id_department from hrms_staffpos.staffpos where s_caption = 'Контролер ОТК'"_qs), u"0"_qs);
    QCOMPARE(row(u"select id_department from cmn_inventory_items.nomenclature where s_caption = 'Упаковка'"_qs),
             u"0"_qs);
    QVERIFY(positions.dataset().locate(u"s_caption"_qs, u"Контролер ОТК"_qs));
    QVERIFY(kinds.dataset().locate(u"s_caption"_qs, u"Упаковка"_qs));

    // Changing a kind shows and stores its warehouse.
    person.screens[u"TForm29"_qs] = [](QDialog& screen) {
        // A stored 0 shows as (нет) when the row is edited.
        QCOMPARE(child<QComboBox>(screen, u"department"_qs).currentText(), u"(нет)"_qs);
        choose(screen, u"department"_qs, u"Склад заготовок"_qs);
        click(screen, u"save"_qs);
    };
    click(kinds, u"second"_qs);
    // The id of the warehouse just chosen replaces the 0.
    QCOMPARE(row(u"select id_department from cmn_inventory_items.nomenclature where s_caption = 'Упаковка'"_qs),
             u"5"_qs);
}

void TestReference::counterpartyKeepsTextAsTyped()
{
    CounterpartyEditor editor(*dm, person);
    CounterpartiesScreen list(*dm, person, editor);
    list.prepareBrowse();
    list.dataset().open();
    person.screens[u"TForm14"_qs] = [](QDialog& screen) {
        // An empty short name is accepted. The full name keeps its surrounding spaces when stored.
        type(screen, u"caption"_qs, QString());
        type(screen, u"fullCaption"_qs, u"  ООО \"Вектор\"  "_qs);
        type(screen, u"inn"_qs, u"7701234567"_qs);
        type(screen, u"ogrn"_qs, u"1027700000000"_qs);
        click(screen, u"save"_qs);
    };
    click(list, u"add"_qs);
    QCOMPARE(row(u"select s_caption || '|' || s_full_caption || '|' || s_inn || '|' || s_ogrn from "
                 "cmn_contractor.jur_person where s_inn = '7701234567'"_qs),
             u"|  ООО \"Вектор\"  |7701234567|1027700000000"_qs);
    // The new row is current and first, because its empty short name sorts first.
    QCOMPARE(list.dataset().currentRow(), 0);
    QCOMPARE(list.dataset().text(u"s_caption"_qs), QString());   // an empty short name sorts first

    // Changing another counterparty changes that one only; its fields come trimmed.
    QVERIFY(list.dataset().locate(u"s_caption"_qs, u"Уралпрофиль"_qs));
    person.screens[u"TForm14"_qs] = [](QDialog& screen) {
        // Edited fields are loaded trimmed.
        QCOMPARE(child<QLineEdit>(screen, u"fullCaption"_qs).text(), u"АО \"Уралпрофиль\""_qs);
        type(screen, u"fullCaption"_qs, QString());
        // An empty full name is refused. Only the first line of that message is compared.
        click(screen, u"save"_qs);   // refused: the full name is required
        type(screen, u"fullCaption"_qs, u"АО «Уралпрофиль»"_qs);
        click(screen, u"save"_qs);
    };
    click(list, u"second"_qs);
    QCOMPARE(person.lastText().section(u'\n', 0, 0), u"Все поля должны быть заполнены!"_qs);
    QCOMPARE(row(u"select s_full_caption from cmn_contractor.jur_person where id = 3"_qs), u"АО «Уралпрофиль»"_qs);
    // Counting rows shows that the edit inserted nothing and only the new counterparty was added.
    QCOMPARE(row(u"select count(*) from cmn_contractor.jur_person"_qs), u"6"_qs);
}

void TestReference::roleDates_data()
{
    // An empty role name means a new role is created, captioned Контролер.
    QTest::addColumn<QString>("role");   // empty: a new role
    QTest::addColumn<bool>("active");
    // The first three parts are compared with the database. The fourth is compared with the list's
    // yesno column.
    QTest::addColumn<QString>("stored");   // b_active | begins today | ended today | yesno
    QTest::newRow("new active role") << "" << true << "true|true|null|+";
    QTest::newRow("new inactive role") << "" << false << "false|true|null|-";
    // The existing role Мастер stays active, so its start date is not reset to today.
    QTest::newRow("active role renamed keeps its start") << "Мастер" << true << "true|false|null|+";
    QTest::newRow("made inactive ends today") << "Мастер" << false << "false|false|true|-";
    // Making the inactive role Практикант active sets its start date to today.
    QTest::newRow("made active again") << "Практикант" << true << "true|true|null|+";
    // It stays inactive, and its end date is not moved to today.
    QTest::newRow("inactive role renamed keeps its end") << "Практикант" << false << "false|false|false|-";
}

void TestReference::roleDates()
{
    QFETCH(QString, role);
    QFETCH(bool, active);
    QFETCH(QString, stored);
    RoleEditor editor(*dm, person);
    RoleAdministrationScreen list(*dm, person, editor);
    list.prepareBrowse();
    list.dataset().open();
    const QString name = role.isEmpty() ? u"Контролер"_qs : role;
    person.screens[u"TForm58"_qs] = [&](QDialog& screen) {
        type(screen, u"caption"_qs, name);
        // The name qc is typed in every case, renames included.
        type(screen, u"name"_qs, u"qc"_qs);
        child<QCheckBox>(screen, u"active"_qs).setChecked(active);
        click(screen, u"save"_qs);
    };
    if (role.isEmpty()) {
        click(list, u"add"_qs);
    } else {
        QVERIFY(list.dataset().locate(u"s_caption"_qs, role));
        click(list, u"second"_qs);
    }
    QVERIFY2(person.messages.empty(), qPrintable(person.lastText()));
    QCOMPARE(row(u"select b_active || '|' || (d_begin = current_date) || '|' || coalesce((d_end = current_date)::text, "
                 "'null') from adm_role.roles where s_caption = '%1'"_qs.arg(name)),
             stored.section(u'|', 0, 2));
    QVERIFY(list.dataset().locate(u"s_caption"_qs, name));   // the list re-read itself
    QCOMPARE(list.dataset().text(u"yesno"_qs), stored.section(u'|', 3));
    // One more role after an add. An edit leaves the count unchanged.
    QCOMPARE(row(u"select count(*) from adm_role.roles"_qs), role.isEmpty() ? u"7"_qs : u"6"_qs);
    // The administration list never enables deletion.
    QVERIFY(!child<QPushButton>(list, u"delete"_qs).isEnabled());
}

// The roles' look-up changes nothing itself, and leads whoever looks for a way
// to add a role to the administration screen; the role made there is in the
// look-up when it is back.
void TestReference::rolesListLeadsToTheAdministration()
{
    // The roles look-up hides add, edit and delete.
    RolesScreen list(*dm, person);
    list.dataset().open();
    for (const QString& button : {u"add"_qs, u"second"_qs, u"delete"_qs})
        QVERIFY(child<QPushButton>(list, button).isHidden());
    // Down in the search box moves the current row from 0 to 1.
    QTest::keyClick(&child<QLineEdit>(list, u"search"_qs), Qt::Key_Down);
    QCOMPARE(list.dataset().currentRow(), 1);

    // TForm35 is opened by the list's administration button. Its add opens TForm58, so the role is
    // created inside that one click.
    person.screens[u"TForm35"_qs] = [&](QDialog& administration) { click(administration, u"add"_qs); };
    person.screens[u"TForm58"_qs] = [&](QDialog& editor) {
        type(editor, u"caption"_qs, u"Контролер ОТК"_qs);
        type(editor, u"name"_qs, u"otk"_qs);
        click(editor, u"save"_qs);
    };
    click(list, u"administration"_qs);
    QVERIFY2(person.messages.empty(), qPrintable(person.lastText()));
    QCOMPARE(person.shown, (std::vector<QString>{u"TForm35"_qs, u"TForm58"_qs}));
    // The look-up re-read itself after the administration screen closed.
    QVERIFY(list.dataset().locate(u"s_caption"_qs, u"Контролер ОТК"_qs));
}

void TestReference::counterpartyPick_data()
{
    // Stored as int because the data column holds a plain int. PickFor(mode) converts it back.
    QTest::addColumn<int>("mode");
    QTest::addColumn<QString>("search");
    QTest::addColumn<QString>("handedBack");   // "id caption", or empty
    QTest::newRow("order header") << int(PickFor::OrderHeader) << "Строй"
                                  << "2 ООО \"Стройметалл\"";
    QTest::newRow("purchase request") << int(PickFor::PurchaseRequest) << "Тех"
                                      << "4 ООО \"ТехноКраска\"";
    // The search matches nothing, so the callback never runs and got stays empty, yet the dialog
    // still ends accepted.
    QTest::newRow("empty list hands back nothing") << int(PickFor::OrderHeader) << "Ъ"
                                                   << "";
}

void TestReference::counterpartyPick()
{
    QFETCH(int, mode);
    QFETCH(QString, search);
    QFETCH(QString, handedBack);
    CounterpartyEditor editor(*dm, person);
    CounterpartiesScreen list(*dm, person, editor);
    list.dataset().open();
    QString got;
    // The callback builds "id caption" from the picked row and trims the full caption.
    list.preparePick(PickFor(mode), [&](const Dataset& row) {
        got = row.text(u"id"_qs) + u' ' + row.text(u"s_full_caption"_qs).trimmed();
    });
    // Pick mode relabels "second" and hides add and delete.
    QCOMPARE(child<QPushButton>(list, u"second"_qs).text(), u"Выбрать"_qs);
    QVERIFY(child<QPushButton>(list, u"add"_qs).isHidden());
    QVERIFY(child<QPushButton>(list, u"delete"_qs).isHidden());
    list.show();
    type(list, u"search"_qs, search);
    click(list, u"second"_qs);
    QCOMPARE(got, handedBack);
    QVERIFY(!list.isVisible());
    QCOMPARE(list.result(), int(QDialog::Accepted));
}

void TestReference::counterpartiesSortByTheirTitles()
{
    CounterpartyEditor editor(*dm, person);
    CounterpartiesScreen list(*dm, person, editor);
    Dataset& rows = list.dataset();
    rows.open();
    const auto first = [&] {
        rows.setCurrentRow(0);
        return rows.text(u"s_inn"_qs);
    };
    auto& grid = child<DbGrid>(list, u"grid"_qs);
    // The first click on a title sorts from the highest value down.
    emit grid.titleClicked(u"s_inn"_qs);   // the first click: highest first
    QCOMPARE(first(), db->scalar(u"select max(s_inn) from cmn_contractor.jur_person"_qs).toString());
    emit grid.titleClicked(u"s_inn"_qs);   // and back
    // A second click reverses the order. The test checks only that the maximum is no longer first.
    QVERIFY(first() != db->scalar(u"select max(s_inn) from cmn_contractor.jur_person"_qs).toString());
}

QTEST_MAIN(TestReference)
#include "tst_reference.moc"
