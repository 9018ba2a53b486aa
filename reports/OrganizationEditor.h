#pragma once

#include <QDialog>

class Connection;
class Interaction;
class QLineEdit;

// "Организация": the firm's name as the printed forms carry it at their head.
// A setting of the database that only an administrator may change (the server
// refuses the others).
class OrganizationEditor : public QDialog {
    Q_OBJECT
public:
    OrganizationEditor(Connection& connection, Interaction& interaction, QWidget* parent = nullptr);

    // Shows the name kept now and saves what the person confirms.
    void open();

private:
    void save();

    Connection& m_connection;
    Interaction& m_interaction;
    QLineEdit* m_name = nullptr;
};
