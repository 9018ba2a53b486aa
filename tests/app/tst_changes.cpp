// The change history as the person sees it: "История изменений" on a row of
// the journal, and the administrator's change log with its filters.

#include "DemoProgram.h"
#include "Widgets.h"

#include <QAction>
#include <QComboBox>
#include <QTest>

#include <memory>

class TestChanges : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup();

    void aRowsHistoryShowsCaptionsAndValues();
    void theLogFiltersByBookLoginAndText();

private:
    // Runs statements as a demo login (its password is its name).
    void as(const QString& login, const QString& statements);
    // The rows of a screen's grid, each as "field|field|…".
    static QStringList rowsOf(QDialog& screen, const QStringList& fields);

    std::unique_ptr<DemoProgram> program;
};

void TestChanges::init()
{
    program = std::make_unique<DemoProgram>();
}

void TestChanges::cleanup()
{
    program.reset();
}

void TestChanges::as(const QString& login, const QString& statements)
{
    Connection connection(u"as_"_qs + login);
    connection.open(program->db.connectionString(login, login));
    connection.write(statements);
}

QStringList TestChanges::rowsOf(QDialog& screen, const QStringList& fields)
{
    const Dataset& rows = child<DbGrid>(screen, u"grid"_qs).datasetModel()->dataset();
    QStringList lines;
    for (int row = 0; row < rows.rowCount(); ++row) {
        QStringList values;
        for (const QString& field : fields)
            values << rows.text(row, rows.columnIndex(field));
        lines << values.join(u'|');
    }
    return lines;
}

// The foreman changes Кузнецов's hours today; the journal's row shows who
// did, as the screens name the field and show its values.
void TestChanges::aRowsHistoryShowsCaptionsAndValues()
{
    as(u"director"_qs, u"select accounts_dep.change_work_record(4, 4, 5, 0)"_qs);
    QStringList lines;
    program->person.screens[u"RowHistory"_qs] = [&](QDialog& history) {
        QCOMPARE(history.windowTitle(), u"История изменений: Запись журнала № 4"_qs);
        lines = rowsOf(history, {u"login"_qs, u"s_person"_qs, u"s_action"_qs, u"caption"_qs, u"was"_qs, u"became"_qs});
    };
    program->person.screens[u"TForm45"_qs] = [&](QDialog& journal) {
        auto& grid = child<DbGrid>(journal, u"grid"_qs);
        QVERIFY(grid.datasetModel()->dataset().locate(u"fio"_qs, u"Кузнецов Дмитрий Андреевич"_qs));
        child<QAction>(grid, u"history"_qs).trigger();
    };
    program->menu(u"Производство"_qs, u"Табель"_qs);
    QVERIFY2(program->person.messages.empty(), qPrintable(program->person.lastText()));
    QVERIFY2(lines.contains(u"director|Иванов Иван Иванович|Изменение|Часы|4|5"_qs), qPrintable(lines.join(u'\n')));
    // The newest first: the change above the record's entry.
    QVERIFY2(lines.last().contains(u"|Добавление|"_qs), qPrintable(lines.last()));
}

// The storekeeper's changes of the stock, found by book and login, then by a
// word of what changed; a double click opens the row's whole history.
void TestChanges::theLogFiltersByBookLoginAndText()
{
    as(u"sklad"_qs, u"select stk_stocks.accept_receipt_line(6)"_qs);
    as(u"director"_qs, u"select accounts_dep.change_work_record(4, 4, 5, 0)"_qs);
    QStringList all, stock, accepted;
    program->person.screens[u"ChangeLog"_qs] = [&](QDialog& log) {
        all = rowsOf(log, {u"login"_qs, u"book"_qs});
        choose(log, u"book"_qs, u"Склад"_qs);
        choose(log, u"login"_qs, u"sklad"_qs);
        click(log, u"show"_qs);
        stock = rowsOf(log, {u"login"_qs, u"book"_qs, u"s_action"_qs});
        typeKeys(log.findChild<QLineEdit*>(u"search"_qs), u"Принято"_qs);
        accepted = rowsOf(log, {u"s_table"_qs, u"row_id"_qs, u"s_changes"_qs});
        auto& grid = child<DbGrid>(log, u"grid"_qs);
        emit grid.doubleClicked(grid.model()->index(0, 0));
    };
    program->menu(u"База"_qs, u"Журнал изменений"_qs);
    QVERIFY2(program->person.messages.empty(), qPrintable(program->person.lastText()));
    QVERIFY(all.contains(u"director|Журнал работ"_qs) && all.contains(u"sklad|Склад"_qs));
    QVERIFY(!stock.isEmpty());
    for (const QString& line : stock)
        QVERIFY2(line.startsWith(u"sklad|Склад|"_qs), qPrintable(line));
    QCOMPARE(accepted, QStringList{u"Строка прихода|6|Принято на склад: Нет → Да"_qs});
    QCOMPARE(program->person.shown.back(), u"RowHistory"_qs);
}

QTEST_MAIN(TestChanges)
#include "tst_changes.moc"
