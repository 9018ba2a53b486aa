#include "MainWindow.h"

#include "Backups.h"
#include "BuildStamp.h"
#include "ClearDatabase.h"
#include "DataModule.h"
#include "Errors.h"
#include "FirstSteps.h"
#include "Interaction.h"
#include "LoginTarget.h"
#include "LoginWindow.h"
#include "Overview.h"
#include "RestoreDialog.h"
#include "Rows.h"
#include "ScreenSetup.h"
#include "Screens.h"
#include "Session.h"
#include <QDateTime>

#include <QKeyEvent>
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

}   // namespace

MainWindow::MainWindow(DataModule& dm, Interaction& interaction, QWidget* parent)
    : QDialog(parent), m_dm(dm), m_interaction(interaction)
{
    setupScreen(*this, QStringLiteral("TForm1"), QStringLiteral("VIZODI.ERP"));
    m_menuBar = new QMenuBar(this);
    m_menuBar->setNativeMenuBar(false);
    addMenus();

    auto* layout = m_layout = new QVBoxLayout(this);
    layout->setMenuBar(m_menuBar);
    m_firstSteps = new FirstSteps(
        dm.connection, [this](const ScreenEntry& entry) { run(entry); }, this);
    layout->addWidget(m_firstSteps, 0, Qt::AlignHCenter);
    // Room for the overview, made at the first showing (the charts are not
    // built before the login window comes up).
    layout->addStretch(1);
    resize(1000, 690);
    fixBorder(*this, true);   // the overview's tiles are grids

    // Esc asks before it ends the program, also when the menu had the keyboard
    // last: a key pressed once too often loses no one's place.
    auto* escape = new QShortcut(QKeySequence(Qt::Key_Escape), this);
    connect(escape, &QShortcut::activated, this, &MainWindow::askToQuit);
    m_versionTimer = new QTimer(this);
    m_versionTimer->setObjectName(QStringLiteral("versionCheck"));
    m_versionTimer->setInterval(30000);
    connect(m_versionTimer, &QTimer::timeout, this, &MainWindow::checkProgramVersion);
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

// The menu bar, entry by entry as the table of screens lists them: a menu
// where an entry first names it, and a command of the bar itself where an
// entry names no item.
void MainWindow::addMenus()
{
    QHash<QString, QMenu*> menus;
    for (const ScreenEntry& entry : screenTable()) {
        if (entry.menu.isEmpty())
            continue;
        QAction* action = nullptr;
        if (entry.item.isEmpty()) {
            action = m_menuBar->addAction(withAccelerator(entry.menu, m_usedLetters[m_menuBar]));
        } else {
            QMenu*& menu = menus[entry.menu];
            if (!menu)
                menu = m_menuBar->addMenu(withAccelerator(entry.menu, m_usedLetters[m_menuBar]));
            if (entry.separatorBefore)
                menu->addSeparator();
            action = menu->addAction(withAccelerator(entry.item, m_usedLetters[menu]));
        }
        connect(action, &QAction::triggered, this, [this, &entry] { run(entry); });
    }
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

void MainWindow::setScreens(Screens* screens)
{
    m_screens = screens;
}

Overview& MainWindow::overview()
{
    if (!m_overview) {
        m_overview = new Overview(m_dm.connection, m_interaction, this);
        m_overview->setRules(m_rules);
        if (m_screens)
            m_overview->setWays(overviewWays(*m_screens));
        // In the stretch's place.
        delete m_layout->takeAt(m_layout->count() - 1);
        m_layout->addWidget(m_overview, 1);
    }
    return *m_overview;
}

void MainWindow::run(const ScreenEntry& entry)
{
    m_interaction.perform(this, [this, &entry] {
        Shell shell{m_dm, m_interaction, *m_screens, *this};
        entry.open(shell);
    });
    // What the screen made may be a first step done, and shows in the overview.
    if (m_firstSteps->isVisible())
        refreshFirstSteps();
    overview().read();
}

void MainWindow::showEvent(QShowEvent* event)
{
    const bool made = m_overview;
    overview();
    if (!made)
        m_overview->show();   // it reads itself once shown
    QDialog::showEvent(event);
    refreshFirstSteps();
}

void MainWindow::setCaption(const QString& caption)
{
    m_caption = caption;
    showCaption();
}

void MainWindow::showCaption()
{
    setWindowTitle(LoginTarget::connectedCaption(m_caption, m_dm.connection));
}

void MainWindow::refreshFirstSteps()
{
    // A database that cannot be read now shows no steps; its screens say why.
    try {
        m_firstSteps->refresh([this](const ScreenEntry& entry) { return allowed(entry); });
    } catch (const DbError&) {
        m_firstSteps->hide();
    }
    // A firm still making its first steps has nothing to overview; the steps
    // alone keep the window within a 1024×768 desktop.
    if (m_overview)
        m_overview->setVisible(!m_firstSteps->isVisible());
}

bool MainWindow::allowed(const ScreenEntry& entry) const
{
    switch (entry.allowed) {
    case Allowed::ReferenceBooks:
        return !m_rules.noReference;
    case Allowed::Storekeepers:
        return !m_rules.journalView && !m_rules.journalLocked;
    case Allowed::Administrators:
        return m_rules.administrator;
    case Allowed::Everyone:
        break;
    }
    return true;
}

void MainWindow::applyAccountRules(const AccountRules& rules)
{
    m_rules = rules;
    if (m_overview)
        m_overview->setRules(rules);
    // A menu none of whose entries the login may use is greyed itself.
    QHash<QString, bool> anyAllowed;
    for (const ScreenEntry& entry : screenTable()) {
        if (entry.menu.isEmpty())
            continue;
        const bool enabled = allowed(entry);
        anyAllowed[entry.menu] |= enabled;
        if (!entry.item.isEmpty())
            command(entry.menu, entry.item)->setEnabled(enabled);
    }
    for (auto menu = anyAllowed.cbegin(); menu != anyAllowed.cend(); ++menu)
        topCommand(menu.key())->setEnabled(menu.value());
}

void MainWindow::checkProgramVersion()
{
    const BuildStamp stamp = BuildStamp::ofThisProgram();
    BuildDate = stamp.date;
    BuildTime = stamp.time;
    bool refused = false;
    // A check that cannot reach the database waits for the next one: the person
    // hears of a lost connection from what they do, not from a timer.
    try {
        long long d = 0, t = 0;
        const auto readStamp = [&] {
            Rows kept = m_dm.connection.read(u"select d, t from ver"_qs);
            if (!kept.next())
                return false;
            d = kept.value(0).toLongLong();
            t = kept.value(1).toLongLong();
            return true;
        };
        if (!readStamp())
            return;
        if (d < BuildDate || (d == BuildDate && t < BuildTime)) {
            // The database only ever moves the stamp forward, whatever another
            // copy wrote meanwhile.
            m_dm.connection.call(u"select ver_stamp(:d, :t)"_qs, {{u"d"_qs, BuildDate}, {u"t"_qs, BuildTime}});
            if (!readStamp())
                return;
        }
        refused = d > BuildDate || (d == BuildDate && t > BuildTime);
    } catch (const DbError&) {
        return;
    }
    if (!refused)
        return;
    if (m_login)
        m_login->armShutdown();
    m_interaction.error(this, u"Версия программы не соответствует БД! Запустите программу через 5 мин."_qs);
    m_interaction.quit(1);
}
