// Reference books filled from spreadsheets: a workbook made by a spreadsheet
// library and a CSV file of a Russian office, read through the books' own
// screens; a row that would be refused is shown with its reason and nothing is
// written; a good file is written whole, or not at all.

#include "DataModule.h"
#include "OutsideProgram.h"
#include "Screens.h"
#include "ScriptedInteraction.h"
#include "TestDatabase.h"
#include "Widgets.h"

#include "CounterpartiesScreen.h"
#include "DepartmentsScreen.h"
#include "ItemsScreen.h"
#include "PositionsScreen.h"
#include "RawStockScreen.h"
#include "WorkersScreen.h"

#include <QPushButton>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

class TestImport : public QObject {
    Q_OBJECT
private slots:
    // Runs before each test: the demo database is built over the fresh DataModule, and the screens
    // are built over both the module and the scripted person, so each test starts from the same
    // demo data.
    void init();
    void cleanup();
    void itemsFromAWorkbook();
    void aRefusedRowWritesNothing();
    void workersFromACsvFile();
    void workersByFullNameAndOneRole();
    // Supplies one row per reference book; QtTest runs eachBookTakesItsRows once for each row,
    // under that row's name.
    void eachBookTakesItsRows_data();
    void eachBookTakesItsRows();
    void openingStockIsReceivedAndTaken();

private:
    // An .xlsx written by openpyxl: the rows given, titles first.
    QString workbook(const QString& name, const QList<QStringList>& rows);
    // A text file of the test's folder with `contents`: its path, empty when
    // it could not be written.
    QString textFile(const QString& name, const QByteArray& contents);
    // The preview's reasons, row by row (empty for a row that loads).
    static QStringList reasons(QDialog& dialog);

    std::unique_ptr<DataModule> dm;
    std::unique_ptr<TestDatabase> db;
    // Held by value, so it lives across tests. The tests put in `files` the paths that file
    // prompts are answered with, and in `screens["Import"]` what is done with the import dialog.
    // After an action, `lastText()` gives what the person was told.
    ScriptedInteraction person;
    std::unique_ptr<Screens> screens;
    // One folder for all the tests of the object. Writing a file of the same name again gives back
    // the same path, which the worker and stock tests compare against.
    QTemporaryDir dir;
};

void TestImport::init()
{
    dm = std::make_unique<DataModule>();
    db = std::make_unique<TestDatabase>(*dm, TestDatabase::Content::Demo);
    screens = std::make_unique<Screens>(*dm, person);
}

// Frees in the reverse order of init, screens before the database and the database before the
// module they were built on. Resetting the person clears the files, dialog callbacks and messages
// one test leaves, so the next test does not see them.
void TestImport::cleanup()
{
    screens.reset();
    db.reset();
    dm.reset();
    person = ScriptedInteraction();
}

QString TestImport::workbook(const QString& name, const QList<QStringList>& rows)
{
    QString script = u"import openpyxl, sys\nbook = openpyxl.Workbook()\nsheet = book.active\n"_qs;
    for (const QStringList& row : rows) {
        QStringList cells;
        for (const QString& cell : row) {
            bool number = false;
            cell.toDouble(&number);
            // A single quote in the text is written as \' so the Python string literal is not cut
            // short.
            cells << (number ? cell : u"'%1'"_qs.arg(QString(cell).replace(u'\'', u"\\'"_qs)));
        }
        script += u"sheet.append([%1])\n"_qs.arg(cells.join(u", "_qs));
    }
    const QString path = dir.filePath(name);
    script += u"book.save(sys.argv[1])\n"_qs;
    // Debian's own Python, where its spreadsheet library is installed.
    const auto python = OutsideProgram::run(u"/usr/bin/python3"_qs, {u"-c"_qs, script, path});
    // A failed run only logs a warning. The path is returned either way, and a missing workbook
    // then shows up in the test's own checks.
    if (!python.succeeded())
        qWarning().noquote() << python.failure();
    return path;
}

// Gives an empty string when the file cannot be opened or fewer bytes were written than given.
// Otherwise it gives the file's full name in the test folder.
QString TestImport::textFile(const QString& name, const QByteArray& contents)
{
    QFile file(dir.filePath(name));
    if (!file.open(QIODevice::WriteOnly) || file.write(contents) != contents.size())
        return {};
    return file.fileName();
}

// Reads column 0 of the dialog's "preview" table, one entry per table row. In these tests there is
// one entry per data row of the file, and the titles get none.
QStringList TestImport::reasons(QDialog& dialog)
{
    auto& preview = child<QTableWidget>(dialog, u"preview"_qs);
    QStringList said;
    for (int row = 0; row < preview.rowCount(); ++row)
        said << preview.item(row, 0)->text();
    return said;
}

// Titles in an order of the file's own; a bad row of each kind is red with its
// reason and "Загрузить" waits; the file mended, every row is written.
void TestImport::itemsFromAWorkbook()
{
    // Titles come first, in an order unlike the book's. The data rows are, in turn: a good row; a
    // good row with a comma decimal and the unit in capitals; a mass that is not a number; a unit
    // the book lacks; a name already in the book; a repeat of the first data row differing in case
    // and a trailing space; and a missing name.
    const QList<QStringList> rows = {
        {u"Масса"_qs, u"Наименование"_qs, u"Ед. изм."_qs, u"Тип"_qs, u"Вид номенклатуры"_qs, u"Расход краски"_qs},
        {u"2.5"_qs, u"Швеллер 10П"_qs, u"м"_qs, u"Сырье и материалы"_qs, u"Металлопрокат"_qs, u""_qs},
        {u"1,2"_qs, u"Кронштейн КР-200"_qs, u"ШТ"_qs, u"Готовая продукция"_qs, u""_qs, u"0.05"_qs},
        {u"много"_qs, u"Полоса 40х4"_qs, u"м"_qs, u"Сырье и материалы"_qs, u""_qs, u""_qs},
        {u"1"_qs, u"Пруток 12"_qs, u"бухта"_qs, u"Сырье и материалы"_qs, u""_qs, u""_qs},
        {u"1"_qs, u"Лист 2 мм Ст3"_qs, u"кг"_qs, u"Сырье и материалы"_qs, u""_qs, u""_qs},
        {u"1"_qs, u"швеллер 10п "_qs, u"м"_qs, u"Сырье и материалы"_qs, u""_qs, u""_qs},
        {u"1"_qs, u""_qs, u"м"_qs, u"Сырье и материалы"_qs, u""_qs, u""_qs},
    };
    const int before = db->scalar(u"select count(*) from cmn_inventory_items.inventory_items"_qs).toInt();
    ItemsScreen& items = screens->get<ItemsScreen>();
    items.prepareBrowse();
    // The second entry of person.files answers the prompt opened by the dialog's "template"
    // button, after the first has answered the import's own prompt.
    const QString blank = dir.filePath(u"template.xlsx"_qs);
    person.files = {workbook(u"bad.xlsx"_qs, rows), blank};
    QStringList said;
    // Starts true, so the check below passes only if the callback actually found "load" disabled.
    bool loadOffered = true;
    person.screens[u"Import"_qs] = [&](QDialog& dialog) {
        said = reasons(dialog);
        loadOffered = child<QPushButton>(dialog, u"load"_qs).isEnabled();
        click(dialog, u"template"_qs);   // an empty workbook with the book's titles
    };
    click(items, u"import"_qs);
    QCOMPARE(said, (QStringList{QString(), QString(), u"«много» в поле «Масса» — не число"_qs,
                                u"«бухта» в поле «Ед. изм.» нет в справочнике; есть: кг, л, м, м2, т, шт"_qs,
                                u"«Лист 2 мм Ст3» уже есть в справочнике"_qs, u"повторяет строку 2 файла"_qs,
                                u"не заполнено «Наименование»"_qs}));
    QVERIFY(!loadOffered);
    // An .xlsx is a zip archive, and its text cells are kept in xl/sharedStrings.xml. Finding the
    // two titles there shows the template carries the book's columns, including those the file put
    // in another order.
    const auto titles = OutsideProgram::run(u"unzip"_qs, {u"-p"_qs, blank, u"xl/sharedStrings.xml"_qs});
    QVERIFY2(titles.succeeded() && titles.output.contains("Вид номенклатуры")
                 && titles.output.contains("Расход краски"),
             titles.output.constData());
    // The count is unchanged, so the refused preview wrote nothing.
    QCOMPARE(db->scalar(u"select count(*) from cmn_inventory_items.inventory_items"_qs).toInt(), before);

    // The titles and the first two data rows, both of which had no reason, so "load" can be
    // pressed.
    person.files = {workbook(u"good.xlsx"_qs, rows.mid(0, 3))};
    person.screens[u"Import"_qs] = [&](QDialog& dialog) { click(dialog, u"load"_qs); };
    click(items, u"import"_qs);
    QCOMPARE(person.lastText(), u"Загружено строк в «ТМЦ»: 2."_qs);
    // The expected text shows "ШТ" stored as the book's "шт", "1,2" stored as 1.20, and '-' where
    // a row gave no kind of nomenclature.
    QCOMPARE(
        db->scalar(u"select string_agg(i.marka || '|' || m.s_identification || '|' || i.massa::numeric(8,2) || '|' "
                   "|| coalesce(n.s_caption, '-') || '|' || i.ral, ', ' order by i.marka) "
                   "from cmn_inventory_items.inventory_items i join cmn_msm.msm m on m.id = i.id_msm "
                   "left join cmn_inventory_items.nomenclature n on n.id = i.id_nom where i.id > 0 "
                   "and i.marka in ('Швеллер 10П', 'Кронштейн КР-200')"_qs)
            .toString(),
        u"Кронштейн КР-200|шт|1.20|-|true, Швеллер 10П|м|2.50|Металлопрокат|false"_qs);
}

// A row the database refuses while the file is written: nothing of the file
// stays, and the person reads the database's reason.
void TestImport::aRefusedRowWritesNothing()
{
    // The trigger lets "Первая" and "Вторая" through and raises only on "Третья". The file
    // therefore passes the preview and is refused only while it is written.
    db->execAsOwner(u"create function test_refuse() returns trigger language plpgsql as $$ begin "
                    "if new.marka = 'Третья' then raise exception 'Третья не принята'; end if; return new; end $$; "
                    "create trigger test_refuse before insert on cmn_inventory_items.inventory_items "
                    "for each row execute function test_refuse()"_qs);
    const int before = db->scalar(u"select count(*) from cmn_inventory_items.inventory_items"_qs).toInt();
    person.files = {workbook(u"three.xlsx"_qs, {{u"Наименование"_qs, u"Ед. изм."_qs, u"Тип"_qs},
                                                {u"Первая"_qs, u"м"_qs, u"Сырье и материалы"_qs},
                                                {u"Вторая"_qs, u"м"_qs, u"Сырье и материалы"_qs},
                                                {u"Третья"_qs, u"м"_qs, u"Сырье и материалы"_qs}})};
    // Read right after "load". The dialog staying visible means a refused write leaves the person
    // on the preview.
    bool stillOpen = false;
    person.screens[u"Import"_qs] = [&](QDialog& dialog) {
        click(dialog, u"load"_qs);
        stillOpen = dialog.isVisible();
    };
    ItemsScreen& items = screens->get<ItemsScreen>();
    items.prepareBrowse();
    click(items, u"import"_qs);
    QVERIFY(stillOpen);
    QVERIFY2(person.lastText().contains(u"Третья не принята"_qs), qPrintable(person.lastText()));
    // The count equals the one taken before, so the two rows inserted ahead of the refused one
    // were not kept either.
    QCOMPARE(db->scalar(u"select count(*) from cmn_inventory_items.inventory_items"_qs).toInt(), before);
}

// A CSV file as a Russian office saves it: ";" between the fields, quotes
// around a field that holds one.
void TestImport::workersFromACsvFile()
{
    // Starts with the UTF-8 byte order mark and uses CRLF line ends. It has an empty patronymic
    // and a quoted surname that holds the ";" separator.
    const QString path =
        textFile(u"workers.csv"_qs, "\xEF\xBB\xBF"
                                    "Фамилия;Имя;Отчество;Табельный номер;Подразделение;Должность;Роль\r\n"
                                    "Лебедев;Олег;;501;Участок покраски;Слесарь;Рабочий\r\n"
                                    "\"Иванова; мл.\";Анна;Петровна;502;Участок покраски;Слесарь;Рабочий\r\n");
    QVERIFY(!path.isEmpty());
    // A precondition on the demo data: the role named in the file must exist, or both rows would
    // be refused.
    const QString roles = db->scalar(u"select string_agg(s_caption, ',') from adm_role.roles"_qs).toString();
    QVERIFY2(roles.contains(u"Рабочий"_qs), qPrintable(roles));
    person.files = {path};
    QStringList said;
    person.screens[u"Import"_qs] = [&](QDialog& dialog) {
        said = reasons(dialog);
        click(dialog, u"load"_qs);
    };
    WorkersScreen& workers = screens->get<WorkersScreen>();
    workers.prepareBrowse();
    click(workers, u"import"_qs);
    QCOMPARE(said, (QStringList{QString(), QString()}));
    QCOMPARE(person.lastText(), u"Загружено строк в «Персонал»: 2."_qs);
    // The caption is the three name parts joined by spaces, so the empty patronymic leaves a
    // trailing space after "Олег".
    QCOMPARE(db->scalar(u"select string_agg(s_caption || '|' || s_tab_number, ', ' order by s_tab_number) "
                        "from cmn_contractor.person where s_tab_number in ('501', '502')"_qs)
                 .toString(),
             u"Лебедев Олег |501, Иванова; мл. Анна Петровна|502"_qs);
}

// An office's list of workers: the full name in one column, no role (one
// chosen for every row), and a name that cannot be taken apart refused.
void TestImport::workersByFullNameAndOneRole()
{
    // No role column. The rows hold a double space inside a name, a name of two words, and a name
    // of one word that cannot be taken apart.
    const QString path = textFile(u"staff.csv"_qs, "ФИО;Табельный номер;Подразделение;Должность\n"
                                                   "Соколов  Пётр Ильич;601;Участок покраски;Слесарь\n"
                                                   "Ким Ден;602;Участок покраски;Слесарь\n"
                                                   "Мадонна;603;Участок покраски;Слесарь\n");
    QVERIFY(!path.isEmpty());
    person.files = {path};
    QStringList said, afterwards;
    person.screens[u"Import"_qs] = [&](QDialog& dialog) {
        said = reasons(dialog);
        // Choosing the combo's "for all rows" item gives every row the role. The reasons are then
        // read again to see what is left.
        auto& role = child<QComboBox>(dialog, u"map_id_role"_qs);
        role.setCurrentIndex(role.findText(u"для всех строк: Рабочий"_qs));
        afterwards = reasons(dialog);
    };
    WorkersScreen& workers = screens->get<WorkersScreen>();
    workers.prepareBrowse();
    click(workers, u"import"_qs);
    // `value(0)` gives an empty string if the preview had no rows, so this also fails when the
    // preview is empty.
    QCOMPARE(said.value(0), u"не заполнено «Роль»"_qs);
    QCOMPARE(afterwards, (QStringList{QString(), QString(), u"не заполнено «Имя»"_qs}));

    // Without the refused line, the rows are written as the worker editor writes them.
    QVERIFY(textFile(u"staff.csv"_qs, "ФИО;Табельный номер;Подразделение;Должность;Роль\n"
                                      "Соколов  Пётр Ильич;601;Участок покраски;Слесарь;Рабочий\n"
                                      "Ким Ден;602;Участок покраски;Слесарь;Рабочий\n")
            == path);
    person.files = {path};
    person.screens[u"Import"_qs] = [&](QDialog& dialog) { click(dialog, u"load"_qs); };
    click(workers, u"import"_qs);
    QCOMPARE(person.lastText(), u"Загружено строк в «Персонал»: 2."_qs);
    // The expected text shows the double space collapsed in the caption and "Ильич" kept as the
    // third name. "Ким Ден" has no third name (null) and a trailing space in the caption.
    QCOMPARE(db->scalar(u"select string_agg(s_caption || '|' || coalesce(s_third_name, 'null'), ', ' order by "
                        "s_tab_number) from cmn_contractor.person where s_tab_number in ('601', '602')"_qs)
                 .toString(),
             u"Соколов Пётр Ильич|Ильич, Ким Ден |null"_qs);
}

// The other books: what a row of each becomes in the book.
void TestImport::eachBookTakesItsRows_data()
{
    QTest::addColumn<QString>("book");
    QTest::addColumn<QByteArray>("csv");
    QTest::addColumn<QString>("query");
    QTest::addColumn<QString>("written");
    // An empty parent is stored as 0, and "склад сырья" is stored with the book's own capital
    // letter.
    QTest::newRow("departments")
        << "Подразделения"
        << QByteArray("Наименование;Род. подразделение;Тип склада\nСклад метизов;;склад сырья\n"
                      "Участок сборки;Цех металлообработки;\n")
        << "select string_agg(d.s_caption || '|' || d.id_parent || '|' || d.type || '|' || coalesce(d.s_type, '-'), "
           "', ' order by d.s_caption) from cmn_department.department d "
           "where d.s_caption in ('Склад метизов', 'Участок сборки')"
        << "Склад метизов|0|2|Склад сырья, Участок сборки|2|-1|-";
    // Commas instead of semicolons between the fields. An empty department is stored as 0.
    QTest::newRow("positions") << "Должности"
                               << QByteArray("Наименование,Подразделение\nНаладчик,Участок покраски\nУпаковщик,\n")
                               << "select string_agg(s.s_caption || '|' || s.id_department, ', ' order by s.s_caption) "
                                  "from hrms_staffpos.staffpos s where s.s_caption in ('Наладчик', 'Упаковщик')"
                               << "Наладчик|3, Упаковщик|0";
    // A doubled quote inside a quoted field is read as one quote.
    QTest::newRow("counterparties")
        << "Контрагенты" << QByteArray("Полное наименование;ИНН\n\"ООО \"\"Вектор\"\"\";7701234567\n")
        << "select s_full_caption || '|' || s_inn from cmn_contractor.jur_person where s_inn = '7701234567'"
        << "ООО \"Вектор\"|7701234567";
}

void TestImport::eachBookTakesItsRows()
{
    QFETCH(QString, book);
    QFETCH(QByteArray, csv);
    QFETCH(QString, query);
    QFETCH(QString, written);
    const QString path = textFile(book + u".csv"_qs, csv);
    QVERIFY(!path.isEmpty());
    person.files = {path};
    person.screens[u"Import"_qs] = [&](QDialog& dialog) { click(dialog, u"load"_qs); };
    // Any book name other than the first two falls to the counterparties screen.
    ListScreen* list = nullptr;
    if (book == u"Подразделения")
        list = &screens->get<DepartmentsScreen>();
    else if (book == u"Должности")
        list = &screens->get<PositionsScreen>();
    else
        list = &screens->get<CounterpartiesScreen>();
    list->prepareBrowse();
    click(*list, u"import"_qs);
    QCOMPARE(db->scalar(query).toString(), written);
}

// The opening stock: one receipt per raw-material warehouse, dated the day the
// firm starts, its lines in stock at once; a warehouse that takes no raw
// material, or a day that does not read, is refused.
void TestImport::openingStockIsReceivedAndTaken()
{
    // The item's summed stock in the warehouse with id 4, as text with two places, or "0.00" when
    // there is none. The name is put straight into the SQL text.
    const auto stockOf = [&](const QString& item) {
        return db
            ->scalar(u"select coalesce(sum(s.count), 0)::numeric(12,2) from stk_stocks.stock s "
                     "join cmn_inventory_items.inventory_items i on i.id = s.id_ii "
                     "where s.id_stock = 4 and i.marka = '%1'"_qs.arg(item))
            .toString();
    };
    // Stock before the import, so the checks at the end can compare increases rather than totals.
    const QString sheet = stockOf(u"Лист 2 мм Ст3"_qs), paint = stockOf(u"RAL 9005 Черный"_qs);
    const int receipts = db->scalar(u"select count(*) from stk_stocks.stock_in"_qs).toInt();
    // The first row's date does not exist, since November has 30 days. The second row has no date,
    // and the third names a warehouse that takes no raw material.
    const QString path =
        textFile(u"stock.csv"_qs, "Склад;ТМЦ;Количество;Цена;Дата\nСклад сырья;Лист 2 мм Ст3;100;55,5;31.11.2026\n"
                                  "Склад сырья;RAL 9005 Черный;20;300;\nСклад готовой продукции;Лист 2 мм Ст3;5;55;\n");
    QVERIFY(!path.isEmpty());
    RawStockScreen& stock = screens->get<RawStockScreen>();
    // The path is listed twice, and the later import below sets no files of its own.
    person.files = {path, path};
    QStringList said;
    person.screens[u"Import"_qs] = [&](QDialog& dialog) { said = reasons(dialog); };
    click(stock, u"import"_qs);
    QCOMPARE(said.value(0), u"«31.11.2026» в поле «Дата» — не дата"_qs);
    QCOMPARE(said.value(1), QString());
    QCOMPARE(said.value(2), u"«Склад готовой продукции» в поле «Склад» нет в справочнике; есть: Склад сырья"_qs);
    // With refused rows nothing is received, not even the good second row.
    QCOMPARE(db->scalar(u"select count(*) from stk_stocks.stock_in"_qs).toInt(), receipts);

    // The day the firm starts, in either form a spreadsheet writes it.
    const QDate start = QDate::currentDate().addDays(-3);
    // The second row's date is written as a count of days from the origin in the code, the way
    // spreadsheets keep dates. A start ten days after that origin would be written as 10.
    QVERIFY(textFile(u"stock.csv"_qs, u"Склад;ТМЦ;Количество;Цена;Дата\nСклад сырья;Лист 2 мм Ст3;100;55,5;%1\n"
                                      "Склад сырья;RAL 9005 Черный;20;300;%2\n"_qs.arg(start.toString(u"dd.MM.yyyy"_qs))
                                          .arg(QDate(1899, 12, 30).daysTo(start))
                                          .toUtf8())
            == path);
    person.screens[u"Import"_qs] = [&](QDialog& dialog) { click(dialog, u"load"_qs); };
    click(stock, u"import"_qs);
    QCOMPARE(person.lastText(), u"Загружено строк в «Начальные остатки»: 2."_qs);
    // One receipt holds both lines.
    QCOMPARE(db->scalar(u"select count(*) from stk_stocks.stock_in"_qs).toInt(), receipts + 1);
    // The new receipt: of the day given, the raw-material warehouse's, every line in stock.
    QCOMPARE(db->scalar(u"select r.date_in = current_date - 3 and r.id_department = 4 and bool_and(l.accept) "
                        "and count(*) = 2 from stk_stocks.stock_in r join stk_stocks.spec_in l on l.id_stock_in = r.id "
                        "where r.id = (select max(id) from stk_stocks.stock_in) group by r.id"_qs)
                 .toBool(),
             true);
    // Compared as two-place text, so 100 and 20 must have been added exactly.
    QCOMPARE(stockOf(u"Лист 2 мм Ст3"_qs), QString::number(sheet.toDouble() + 100, 'f', 2));
    QCOMPARE(stockOf(u"RAL 9005 Черный"_qs), QString::number(paint.toDouble() + 20, 'f', 2));
}

QTEST_MAIN(TestImport)
#include "tst_import.moc"
