#include "MainWindow.h"

#include "Session.h"
#include "BuildStamp.h"
#include "ClearDatabase.h"
#include "DataModule.h"
#include "Errors.h"
#include "Interaction.h"
#include "ScreenSetup.h"
#include "Screens.h"
#include "LoginWindow.h"
#include "PositionsScreen.h"
#include "ItemsScreen.h"
#include "ProcessesScreen.h"
#include "OperationTypesScreen.h"
#include "NomenclatureKindsScreen.h"
#include "DepartmentsScreen.h"
#include "RolesScreen.h"
#include "CounterpartiesScreen.h"
#include "RoleAdministrationScreen.h"
#include "RawStockScreen.h"
#include "FinishedGoodsStockScreen.h"
#include "StockCountsScreen.h"
#include "TransfersScreen.h"
#include "CustomerOrdersScreen.h"
#include "ProductionJournal.h"
#include "CurrentProductionScreen.h"
#include "ProductionOrdersScreen.h"
#include "ReportsScreen.h"
#include "PurchaseRequirementScreen.h"
#include "TimeSheetScreen.h"
#include "PurchaseRequestsScreen.h"
#include "WorkersScreen.h"
#include "OrganizationEditor.h"
#include "ChangeLogScreen.h"
#include "Backups.h"
#include "RestoreDialog.h"
#include <QDateTime>

#include <QKeyEvent>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QSet>
#include <QShortcut>
#include <QTimer>
#include <QVBoxLayout>

namespace {

// The caption with "&" before its first letter that no other entry beside it
// uses yet, so that Alt and that letter choose it.
QString withAccelerator(const QString& caption, QSet<QChar>& used)
{
    for (qsizetype i = 0; i < caption.size(); ++i) {
        const QChar letter = caption[i].toLower();
        if (letter.isLetter() && !used.contains(letter)) {
            used.insert(letter);
            return caption.left(i) + u'&' + caption.mid(i);
        }
    }
    return caption;
}

QString plain(QString caption)
{
    return caption.remove(u'&');
}

} // namespace

MainWindow::MainWindow(DataModule& dm, Interaction& interaction, QWidget* parent)
    : QDialog(parent), m_dm(dm), m_interaction(interaction)
{
    setupScreen(*this, QStringLiteral("TForm1"), QStringLiteral("VIZODI.ERP"));
    m_menuBar = new QMenuBar(this);
    m_menuBar->setNativeMenuBar(false);
    addReferenceMenu();
    addWorkMenus();

    auto* layout = new QVBoxLayout(this);
    layout->setMenuBar(m_menuBar);
    layout->addStretch();
    addEmblem(*layout);
    layout->addStretch();
    resize(820, 520);
    fixBorder(*this);

    // Esc asks before it ends the program, also when the menu had the keyboard
    // last: a key pressed once too often loses no one's place.
    auto* escape = new QShortcut(QKeySequence(Qt::Key_Escape), this);
    connect(escape, &QShortcut::activated, this, &MainWindow::askToQuit);
    m_versionTimer = new QTimer(this);
    m_versionTimer->setObjectName(QStringLiteral("Timer1"));
    m_versionTimer->setInterval(30000);
    connect(m_versionTimer, &QTimer::timeout, this, &MainWindow::CheckProgramVersion);
    m_versionTimer->start();
}

void MainWindow::askToQuit()
{
    if (m_interaction.question(this, QStringLiteral("Выйти из программы?"), QStringLiteral("Выход")))
        reject();
}

void MainWindow::keyPressEvent(QKeyEvent* event)
{
    if (event->key() == Qt::Key_Escape && event->modifiers() == Qt::NoModifier) {
        askToQuit();
        return;
    }
    QDialog::keyPressEvent(event);
}

// "Справочники": the reference books, technology and the administration of roles.
void MainWindow::addReferenceMenu()
{
    QMenu* reference = addMenu(QStringLiteral("Справочники"));
    addCommand(reference, QStringLiteral("Подразделения"),
               [this] { m_screens->departmentsScreen->showList(); });
    addCommand(reference, QStringLiteral("Персонал"), [this] {
        m_screens->workersScreen->prepareBrowse();
        m_screens->workersScreen->showList();
    });
    addCommand(reference, QStringLiteral("Должности"), [this] { m_screens->positionsScreen->showList(); });
    addCommand(reference, QStringLiteral("Роли"), [this] { m_screens->rolesScreen->showList(); });
    addCommand(reference, QStringLiteral("Контрагенты"), [this] {
        m_screens->counterpartiesScreen->prepareBrowse();
        m_screens->counterpartiesScreen->showList();
    });
    reference->addSeparator();
    addCommand(reference, QStringLiteral("Вид номенклатуры"),
               [this] { m_screens->nomenclatureKindsScreen->showList(); });
    addCommand(reference, QStringLiteral("ТМЦ"), [this] {
        m_screens->itemsScreen->prepareBrowse();   // the list opens its dataset itself
        showScreen(*m_screens->itemsScreen);
        m_dm.inventory_items.close();
    });
    addCommand(reference, QStringLiteral("Операции"), [this] {
        m_screens->operationTypesScreen->prepareBrowse();
        m_screens->operationTypesScreen->showList();
    });
    addCommand(reference, QStringLiteral("Техпроцессы"), [this] {
        m_screens->processesScreen->prepareBrowse();
        m_screens->processesScreen->showList();
    });
    reference->addSeparator();
    addCommand(reference, QStringLiteral("Администрирование"), [this] {
        m_screens->roleAdministrationScreen->prepareBrowse();
        m_screens->roleAdministrationScreen->showList();
    });
}

// Supply, the warehouses, production, orders, the reports, the database and "Выход".
void MainWindow::addWorkMenus()
{
    QMenu* supply = addMenu(QStringLiteral("Снабжение"));
    addCommand(supply, QStringLiteral("Потребность"), [this] { m_screens->purchaseRequirementScreen->open(); });
    addCommand(supply, QStringLiteral("Закупка"), [this] { m_screens->purchaseRequestsScreen->open(); });

    QMenu* warehouses = addMenu(QStringLiteral("Склады"));
    addCommand(warehouses, QStringLiteral("Склад сырья и заготовок"), [this] { m_screens->rawStockScreen->open(); });
    addCommand(warehouses, QStringLiteral("Склад ГП и заготовок"), [this] { m_screens->finishedGoodsStockScreen->open(); });
    addCommand(warehouses, QStringLiteral("Перемещения"), [this] { m_screens->transfersScreen->open(); });
    addCommand(warehouses, QStringLiteral("Инвентаризации"), [this] { m_screens->stockCountsScreen->open(); });

    QMenu* production = addMenu(QStringLiteral("Производство"));
    addCommand(production, QStringLiteral("Номенклатура"), [this] { m_screens->currentProductionScreen->open(); });
    addCommand(production, QStringLiteral("Заявки"), [this] { m_screens->productionOrdersScreen->open(false); });
    addCommand(production, QStringLiteral("Табель"), [this] { showScreen(*m_screens->productionJournal); });

    QMenu* marketing = addMenu(QStringLiteral("Маркетинг"));
    addCommand(marketing, QStringLiteral("Заявки"), [this] {
        m_screens->customerOrdersScreen->open();   // the orders read afresh, newest first
        showScreen(*m_screens->customerOrdersScreen);
        m_dm.app_doc.close();
    });

    // The reports; the account rules switch them with the reference books.
    QAction* timeSheet =
        m_menuBar->addAction(withAccelerator(QStringLiteral("Табель по времени"), m_usedLetters[m_menuBar]));
    connect(timeSheet, &QAction::triggered, this,
            [this] { m_interaction.perform(this, [this] { m_screens->timeSheet->open(); }); });
    QMenu* reports = addMenu(QStringLiteral("Отчеты"));
    addCommand(reports, QStringLiteral("Сводные отчеты"), [this] { m_screens->reports->open(); });

    QMenu* base = addMenu(QStringLiteral("База"));
    addCommand(base, QStringLiteral("Организация…"), [this] {
        OrganizationEditor editor(m_dm.connection, m_interaction, this);
        editor.open();
    });
    addCommand(base, QStringLiteral("Журнал изменений"), [this] {
        ChangeLogScreen log(m_dm, m_interaction, this);
        log.open();
    });
    addCommand(base, QStringLiteral("Резервная копия…"), [this] { backUp(); });
    addCommand(base, QStringLiteral("Восстановить…"), [this] { restore(); });
    addCommand(base, QStringLiteral("Очистить базу"), [this] { clearDatabase(); });

    QAction* exit = m_menuBar->addAction(withAccelerator(QStringLiteral("Выход"), m_usedLetters[m_menuBar]));
    connect(exit, &QAction::triggered, this, &QDialog::reject);
}

// The program's icon and name in the middle of the window.
void MainWindow::addEmblem(QVBoxLayout& layout)
{
    auto* logo = new QLabel(this);
    logo->setObjectName(QStringLiteral("Image1"));
    logo->setAlignment(Qt::AlignCenter);
    logo->setPixmap(applicationIcon().pixmap(96, 96));
    auto* name = new QLabel(QStringLiteral("VIZODI.ERP"), this);
    name->setAlignment(Qt::AlignCenter);
    QFont font = name->font();
    font.setPointSize(24);
    font.setBold(true);
    name->setFont(font);
    layout.addWidget(logo);
    layout.addWidget(name);
}


QMenu* MainWindow::addMenu(const QString& title)
{
    return m_menuBar->addMenu(withAccelerator(title, m_usedLetters[m_menuBar]));
}

QAction* MainWindow::addCommand(QMenu* menu, const QString& item, std::function<void()> run)
{
    QAction* action = menu->addAction(withAccelerator(item, m_usedLetters[menu]));
    if (run)
        connect(action, &QAction::triggered, this, [this, run] { m_interaction.perform(this, run); });
    return action;
}

QMenu* MainWindow::menu(const QString& title) const
{
    QAction* action = topCommand(title);
    return action ? action->menu() : nullptr;
}

QAction* MainWindow::topCommand(const QString& title) const
{
    for (QAction* action : m_menuBar->actions())
        if (plain(action->text()) == title)
            return action;
    return nullptr;
}

QAction* MainWindow::command(const QString& menuTitle, const QString& item) const
{
    if (QMenu* m = menu(menuTitle))
        for (QAction* action : m->actions())
            if (plain(action->text()) == item)
                return action;
    return nullptr;
}

void MainWindow::showScreen(QDialog& screen)
{
    m_interaction.showModal(screen);
}

void MainWindow::clearDatabase()
{
    // One click must not destroy the firm's records: "Нет" is the default answer.
    if (!m_interaction.question(this,
                                QStringLiteral("Очистить базу? Будут удалены все заявки и их строки, работы журнала и "
                                               "бригады, табель, остатки складов, приходы, расходы и закупки. "
                                               "Справочники и техпроцессы останутся. Отменить очистку нельзя."),
                                QStringLiteral("Очистка базы")))
        return;
    // Never without a way back: a fresh backup first (the database insists).
    const QString file = m_interaction.saveFileName(this, QStringLiteral("Резервная копия перед очисткой"),
                                                    suggestedBackupName(QStringLiteral("перед очисткой")),
                                                    QStringLiteral("Резервная копия (*.backup)"));
    if (file.isEmpty()) {
        m_interaction.warning(this, QStringLiteral("Без резервной копии база не очищается."),
                              QStringLiteral("Очистка базы"));
        return;
    }
    const Backup backup = writeBackup(m_dm.connection, file, this);
    ::clearDatabase(m_dm);
    m_interaction.inform(this, QStringLiteral("База очищена.\n") + backup.said(), QStringLiteral("Очистка базы"));
}

QString MainWindow::suggestedBackupName(const QString& what) const
{
    return QStringLiteral("%1 %2 %3.backup")
        .arg(ServerAddress::of(m_dm.connection).database, what,
             QDateTime::currentDateTime().toString(QStringLiteral("yyyy-MM-dd HH-mm")));
}

// "Резервная копия…": the whole database to a file the person chooses.
void MainWindow::backUp()
{
    const QString file = m_interaction.saveFileName(this, QStringLiteral("Резервная копия"),
                                                    suggestedBackupName(QStringLiteral("копия")),
                                                    QStringLiteral("Резервная копия (*.backup)"));
    if (file.isEmpty())
        return;
    m_interaction.inform(this, writeBackup(m_dm.connection, file, this).said(), QStringLiteral("Резервная копия"));
}

// "Восстановить…": a backup into a new database; the workstations are pointed
// at it from their login windows.
void MainWindow::restore()
{
    const QString file = m_interaction.openFileName(this, QStringLiteral("Восстановить из копии"),
                                                    QStringLiteral("Резервная копия (*.backup)"));
    if (file.isEmpty())
        return;
    RestoreDialog dialog(m_dm.connection, m_interaction, file, this);
    if (m_interaction.showModal(dialog) != QDialog::Accepted)
        return;
    m_interaction.inform(this,
                         QStringLiteral("Копия восстановлена в новую базу %1. Чтобы рабочее место работало с ней, "
                                        "откройте в окне входа «Настройка подключения…» и укажите базу %1.")
                             .arg(dialog.database()),
                         QStringLiteral("Восстановление из копии"));
}

void MainWindow::applyAccountRules(const AccountRules& rules)
{
    for (const QString& entry : {QStringLiteral("Справочники"), QStringLiteral("Табель по времени"),
                                 QStringLiteral("Отчеты")})
        topCommand(entry)->setEnabled(!rules.noReference);
    for (const QString& entry : {QStringLiteral("Организация…"), QStringLiteral("Журнал изменений"),
                                 QStringLiteral("Резервная копия…"), QStringLiteral("Восстановить…")})
        command(QStringLiteral("База"), entry)->setEnabled(rules.administrator);
    // Moves and counts are the storekeepers' and administrators' work.
    for (const QString& entry : {QStringLiteral("Перемещения"), QStringLiteral("Инвентаризации")})
        command(QStringLiteral("Склады"), entry)->setEnabled(!rules.journalView && !rules.journalLocked);
}

void MainWindow::CheckProgramVersion()
{
    const BuildStamp stamp = BuildStamp::ofThisProgram();
    BuildDate = stamp.date;
    BuildTime = stamp.time;
    bool refused = false;
    // A check that cannot reach the database waits for the next one: the person
    // hears of a lost connection from what they do, not from a timer.
    try {
        Dataset& ver = m_dm.ver;
        ver.close();
        ver.open();
        if (ver.isEmpty())
            return;
        ver.first();
        // Numbers are written with "," or "."; anything else stored there is ignored.
        if (const QString delim = ver.text(QStringLiteral("delim")); delim == u"," || delim == u".")
            m_dm.Delim = delim;
        const auto older = [&](long long d, long long t) { return d < BuildDate || (d == BuildDate && t < BuildTime); };
        if (older(ver.integer(QStringLiteral("d")), ver.integer(QStringLiteral("t")))) {
            // The database only ever moves the stamp forward, whatever another copy wrote meanwhile.
            m_dm.connection.call(QStringLiteral("select ver_stamp(:d, :t)"), {{QStringLiteral("d"), BuildDate},
                                                                          {QStringLiteral("t"), BuildTime}});
            ver.reopen();
        }
        const long long d = ver.integer(QStringLiteral("d"));
        const long long t = ver.integer(QStringLiteral("t"));
        ver.close();
        refused = d > BuildDate || (d == BuildDate && t > BuildTime);
    } catch (const DbError&) {
        return;
    }
    if (!refused)
        return;
    if (m_login)
        m_login->armShutdown();
    m_interaction.error(this, QStringLiteral("Версия программы не соответствует БД! Запустите программу через 5 мин."));
    m_interaction.quit(1);
}
