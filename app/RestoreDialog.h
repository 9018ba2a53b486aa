#pragma once

#include <QDialog>

class Connection;
class Interaction;
class QLineEdit;

// "Восстановление из копии": a backup restored into a new database of the
// program's server.  Making a database takes a login of the server that may
// create databases, whose name and password the person types here.
class RestoreDialog : public QDialog {
    Q_OBJECT
public:
    RestoreDialog(Connection& connection, Interaction& interaction, const QString& file, QWidget* parent = nullptr);

    // The database restored into, once the restore has run.
    QString database() const;

private:
    void restore();

    Connection& m_connection;
    Interaction& m_interaction;
    QString m_file;
    QLineEdit* m_database = nullptr;
    QLineEdit* m_admin = nullptr;
    QLineEdit* m_password = nullptr;
};
