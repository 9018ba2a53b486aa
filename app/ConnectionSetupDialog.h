#pragma once

#include <QDialog>

class Interaction;
class QLineEdit;
class QSpinBox;

// "Настройка подключения": the workstation's data source, written into the
// user's ODBC configuration: the server, port and database of the firm and the
// start-up login with its password.  "Проверить" connects with them and says
// what is wrong in Russian; nobody edits a file by hand.
class ConnectionSetupDialog : public QDialog {
    Q_OBJECT
public:
    ConnectionSetupDialog(Interaction& interaction, const QString& dataSource, QWidget* parent = nullptr);

    // Fills the fields from the data source as it is now, and shows the dialog;
    // whether the person saved it.
    bool edit();
    // The fields from the data source as it is now.
    void fill();

private:
    void check();
    void save();
    QString connectionString() const;

    Interaction& m_interaction;
    QString m_dataSource;
    QLineEdit* m_server = nullptr;
    QSpinBox* m_port = nullptr;
    QLineEdit* m_database = nullptr;
    QLineEdit* m_login = nullptr;
    QLineEdit* m_password = nullptr;
};
