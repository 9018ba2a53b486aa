/*
 * Offers to restore a backup file into a new database on the server the program is connected to.
 * The dialog fills in a suggested database name, a server login of "postgres" and a hidden
 * password field. Its button runs restore through the interaction's command wrapper. restore keeps
 * the connection's server, swaps in the typed login and password, restores the file into
 * database(), and only then accepts. A caller such as MainWindow::restore reads database() after
 * the dialog is accepted.
 */
#include "RestoreDialog.h"

#include "Backups.h"
#include "Connection.h"
#include "Interaction.h"
#include "ScreenSetup.h"

#include <QDate>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

RestoreDialog::RestoreDialog(Connection& connection, Interaction& interaction, const QString& file, QWidget* parent)
    : QDialog(parent), m_connection(connection), m_interaction(interaction), m_file(file)
{
    setupScreen(*this, u"Restore"_qs, u"Восстановление из копии"_qs);
    const ServerAddress here = ServerAddress::of(connection);
    // The suggestion is the current database's name, "_copy_", and today's date as yyyyMMdd, so
    // each day suggests a different name.
    m_database =
        new QLineEdit(u"%1_copy_%2"_qs.arg(here.database, QDate::currentDate().toString(u"yyyyMMdd"_qs)), this);
    m_database->setObjectName(u"database"_qs);
    m_admin = new QLineEdit(u"postgres"_qs, this);
    m_admin->setObjectName(u"admin"_qs);
    m_password = new QLineEdit(this);
    m_password->setObjectName(u"password"_qs);
    m_password->setEchoMode(QLineEdit::Password);
    auto* form = new QFormLayout;
    form->addRow(u"Копия:"_qs, new QLabel(file, this));
    form->addRow(u"Сервер:"_qs, new QLabel(u"%1:%2"_qs.arg(here.host).arg(here.port), this));
    form->addRow(u"Новая база:"_qs, m_database);
    form->addRow(u"Администратор сервера:"_qs, m_admin);
    form->addRow(u"Пароль:"_qs, m_password);
    QPushButton* restore = layOutDialog(*this, form, u"restore"_qs, u"Восстановить"_qs);
    connect(restore, &QPushButton::clicked, this, m_interaction.command(this, &RestoreDialog::restore));
}

QString RestoreDialog::database() const
{
    return m_database->text().trimmed();
}

void RestoreDialog::restore()
{
    ServerAddress admin = ServerAddress::of(m_connection);
    admin.login = m_admin->text().trimmed();
    admin.password = m_password->text();
    // accept is reached only after restoreBackup returns without throwing, so a failed restore
    // leaves the dialog open.
    restoreBackup(admin, m_file, database(), this);
    accept();
}
