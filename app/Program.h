#pragma once

#include "DataModule6.h"

#include <QStringList>

#include <memory>

class Interaction;
class TForm1;
class TForm23;
struct Screens;

// The whole program: the data module with its start-up connection, the main
// window, the login window and every screen.
class Program {
public:
    Program(Interaction& interaction, const QStringList& arguments);
    ~Program();

    // Opens the start-up connection and shows the login window.  When the
    // connection cannot be opened the person is told why and false comes back:
    // the program ends.
    bool start();

    TDataModule6 dm;
    std::unique_ptr<TForm1> mainWindow;
    std::unique_ptr<Screens> screens;
    std::unique_ptr<TForm23> login;

private:
    Interaction& m_interaction;
};
