#pragma once

#include "DataModule.h"

#include <QStringList>

#include <memory>

class Interaction;
class MainWindow;
class LoginWindow;
class Screens;

// The whole program: the data module with its start-up connection, the main
// window, the login window and every screen.
class Program {
public:
    Program(Interaction& interaction, const QStringList& arguments);
    ~Program();

    // Opens the start-up connection (a workstation not set up yet is set up
    // first) and shows the login window.  When the connection cannot be opened
    // the person is told why and where it points, and the login window comes up
    // all the same: its "Настройка подключения…" mends the set-up.
    void start();

    DataModule dm;
    std::unique_ptr<MainWindow> mainWindow;
    std::unique_ptr<Screens> screens;
    std::unique_ptr<LoginWindow> login;

private:
    Interaction& m_interaction;
    QString m_dataSource;   // where the program connects before anyone logs in
};
