#pragma once

#include "Session.h"

#include <QDialog>
#include <QHash>
#include <QList>
#include <QSet>
#include <QString>

#include <functional>

class Dataset;
class Interaction;
class QAction;
class QMenu;
class QMenuBar;
class QVBoxLayout;
class QTimer;
class DataModule;
class LoginWindow;
struct ScreenEntry;
class FirstSteps;
class Overview;
class Screens;

// The main window: the main menu from which every working screen is opened,
// over the overview of the shop (and, in an empty database, its first steps).
// It also checks every 30 seconds that no newer copy of the program has worked
// with the database.
class MainWindow : public QDialog {
    Q_OBJECT
public:
    MainWindow(DataModule& dm, Interaction& interaction, QWidget* parent = nullptr);

    void setLoginWindow(LoginWindow* login) { m_login = login; }
    // The screens the menu and the overview open.
    void setScreens(Screens* screens);
    // The overview, made when first needed: the program starts without it.
    Overview& overview();

    // This program's build stamp, filled by each version check.
    int BuildDate = 0;
    int BuildTime = 0;
    // Refuses a copy older than one that has already worked with the database,
    // and stamps the database with this copy when it is the newest.
    void checkProgramVersion();

    QMenu* menu(const QString& title) const;                            // a top-level entry's menu
    QAction* command(const QString& menu, const QString& item) const;   // an entry, by captions
    QAction* topCommand(const QString& title) const;                    // a top-level entry itself

    void applyAccountRules(const AccountRules& rules);
    // The caption of the login (its data source or server), followed by the
    // firm and the database it is on, read now and again after the firm's
    // name is changed.
    void setCaption(const QString& caption);
    void showCaption();
    // Whether the login may use an entry of the table of screens.
    bool allowed(const ScreenEntry& entry) const;

    // "База": the whole database to a file; a backup into a new database; the
    // day-to-day tables emptied after a fresh backup.
    void backUp();
    void restore();
    void clearDatabase();

protected:
    void keyPressEvent(QKeyEvent* event) override;
    // The first steps of an empty database are read each time the window shows.
    void showEvent(QShowEvent* event) override;

private:
    void askToQuit();
    void addMenus();
    // Runs an entry's command through the seam.
    void run(const ScreenEntry& entry);
    void refreshFirstSteps();
    QString suggestedBackupName(const QString& what) const;

    DataModule& m_dm;
    QString m_caption;
    Interaction& m_interaction;
    LoginWindow* m_login = nullptr;
    Screens* m_screens = nullptr;
    QMenuBar* m_menuBar = nullptr;
    QHash<QWidget*, QSet<QChar>> m_usedLetters;   // accelerator letters taken, per menu
    QTimer* m_versionTimer = nullptr;
    FirstSteps* m_firstSteps = nullptr;
    Overview* m_overview = nullptr;
    QVBoxLayout* m_layout = nullptr;
    AccountRules m_rules;
};
