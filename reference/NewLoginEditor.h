#pragma once

#include <QDialog>

class Connection;
class Interaction;
class QCheckBox;
class QComboBox;
class QLineEdit;

// "Новый вход": a login of the program for a person, with its password typed
// twice and the groups that restrict it (or make it an administrator).  The
// database makes the login; it refuses anyone but an administrator.
class NewLoginEditor : public QDialog {
    Q_OBJECT
public:
    NewLoginEditor(Connection& connection, Interaction& interaction, QWidget* parent = nullptr);

    // Empty fields, the workers listed afresh; whether a login was made.
    bool add();

private:
    void save();

    Connection& m_connection;
    Interaction& m_interaction;
    QLineEdit* m_login = nullptr;
    QLineEdit* m_password = nullptr;
    QLineEdit* m_again = nullptr;
    QComboBox* m_person = nullptr;
    std::vector<std::pair<QCheckBox*, QString>> m_groups;
};
