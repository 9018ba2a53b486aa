#pragma once

#include "GridScreen.h"
#include "NewLoginEditor.h"

class DataModule;

// "Входы": the program's logins with their worker, groups and state; an
// administrator adds one or disables one here.
class LoginsScreen : public GridScreen {
    Q_OBJECT
public:
    LoginsScreen(DataModule& dm, Interaction& interaction, QWidget* parent = nullptr);

    void open();

private:
    void add();
    void disable();

    Connection& m_connection;
    NewLoginEditor m_editor;
};
