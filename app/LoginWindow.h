#pragma once

#include "LoginTarget.h"

#include <QDialog>
#include <QStringList>

class Interaction;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QTimer;
class DataModule;
class MainWindow;
class Screens;

// The login window, the first thing a person sees: it connects the program with
// the person's own database account, decides what the account may use, and
// shows the main window.  Closing it ends the program.
class LoginWindow : public QDialog {
    Q_OBJECT
public:
    LoginWindow(DataModule& dm, Interaction& interaction, MainWindow& mainWindow, Screens& screens,
                const QStringList& arguments, QWidget* parent = nullptr);

    // What happens each time the window becomes active: the version check, the
    // top line, the caption with the build stamp, the style in use selected.
    void activate();
    // "Вход".
    void logIn();
    // "Настройка подключения…".
    void setUpConnection();
    // The version check's way of making sure the program ends even when nobody
    // answers its message.
    void armShutdown();

protected:
    bool event(QEvent* event) override;
    void reject() override;

private:
    void chooseStyle(const QString& name);

    DataModule& m_dm;
    Interaction& m_interaction;
    MainWindow& m_main;
    Screens& m_screens;
    QStringList m_arguments;
    QLabel* m_topLine = nullptr;
    QLineEdit* m_login = nullptr;
    QLineEdit* m_password = nullptr;
    QPushButton* m_setup = nullptr;
    QComboBox* m_style = nullptr;
    QTimer* m_shutdown = nullptr;
    bool m_ending = false;
    bool m_activated = false;   // since it was last shown
};
