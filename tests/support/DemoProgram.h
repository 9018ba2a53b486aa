#pragma once

#include "DataModule.h"
#include "MainWindow.h"
#include "Screens.h"
#include "ScriptedInteraction.h"
#include "TestDatabase.h"

#include <QAction>

// The program's screens and main window on a fresh demo database, with the
// person played by the test.  For tests that link the shell.
struct DemoProgram {
    DemoProgram() : db(dm, TestDatabase::Content::Demo), screens(dm, person), main(dm, person)
    {
        main.setScreens(&screens);
    }

    // Chooses an entry of the main menu.
    void menu(const QString& top, const QString& item) { main.command(top, item)->trigger(); }

    DataModule dm;
    TestDatabase db;
    ScriptedInteraction person;
    Screens screens;
    MainWindow main;
};
