/*
 * Edits one ODBC data source through odbc_ini. fill reads its current settings into the fields.
 * check opens a throwaway connection built from the fields and reads the version table. save
 * writes the fields back and accepts the dialog. Both buttons run through m_interaction.command,
 * and connectionString is the shared test that the server, database and login are filled.
 */
#include "ConnectionSetupDialog.h"

#include "Connection.h"
#include "ConnectionStrings.h"
#include "Errors.h"
#include "Interaction.h"
#include "OdbcIni.h"
#include "ScreenSetup.h"

#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>

ConnectionSetupDialog::ConnectionSetupDialog(Interaction& interaction, const QString& dataSource, QWidget* parent)
    : QDialog(parent), m_interaction(interaction), m_dataSource(dataSource)
{
    setupScreen(*this, u"ConnectionSetup"_qs, u"Настройка подключения"_qs);
    const auto field = [this](const QString& name) {
        auto* edit = new QLineEdit(this);
        edit->setObjectName(name);
        return edit;
    };
    m_server = field(u"server"_qs);
    m_port = new QSpinBox(this);
    m_port->setObjectName(u"port"_qs);
    // Only valid TCP port numbers can be entered.
    m_port->setRange(1, 65535);
    m_database = field(u"database"_qs);
    m_login = field(u"login"_qs);
    m_password = field(u"password"_qs);
    m_password->setEchoMode(QLineEdit::Password);
    auto* form = new QFormLayout;
    form->addRow(u"Источник данных:"_qs, new QLabel(dataSource, this));
    m_server->setToolTip(u"Несколько серверов (основной и резервный) — через запятую: db1, db2. "
                         "Программа работает с тем, что принимает записи."_qs);
    form->addRow(u"Сервер БД:"_qs, m_server);
    form->addRow(u"Порт:"_qs, m_port);
    form->addRow(u"База данных:"_qs, m_database);
    form->addRow(u"Вход при запуске:"_qs, m_login);
    form->addRow(u"Пароль:"_qs, m_password);
    auto* check = namedButton(this, u"check"_qs, u"Проверить"_qs);
    QPushButton* save = layOutDialog(*this, form, u"save"_qs, u"Сохранить"_qs, check);
    connect(check, &QPushButton::clicked, this, m_interaction.command(this, &ConnectionSetupDialog::check));
    connect(save, &QPushButton::clicked, this, m_interaction.command(this, &ConnectionSetupDialog::save));
}

bool ConnectionSetupDialog::edit()
{
    fill();
    return m_interaction.showModal(*this) == QDialog::Accepted;
}

void ConnectionSetupDialog::fill()
{
    const DataSourceSettings now = odbc_ini::read(m_dataSource, true);
    m_server->setText(now.server);
    // A data source with no port, or port 0, shows PostgreSQL's default 5432.
    m_port->setValue(now.port > 0 ? now.port : 5432);
    m_database->setText(now.database);
    m_login->setText(now.login);
    m_password->setText(now.password);
}

QString ConnectionSetupDialog::connectionString() const
{
    // Only the password may be empty; the other fields are tested trimmed, so spaces alone count
    // as empty.
    for (QLineEdit* needed : {m_server, m_database, m_login})
        if (needed->text().trimmed().isEmpty())
            throw InputError(u"Заполните сервер, базу данных и вход при запуске."_qs);
    // The password is passed untrimmed: spaces at either end are part of it.
    return odbc::driverConnectionString(m_server->text().trimmed(), m_database->text().trimmed(),
                                        m_login->text().trimmed(), m_password->text(), m_port->value());
}

// Connects as a workstation will at start: the start-up login reads the
// program's version.
void ConnectionSetupDialog::check()
{
    // A local connection that ends with this call; the workstation's own connection is not
    // touched.
    Connection probe(u"setup_check"_qs);
    probe.open(connectionString());
    // The start-up login must be able to read ver, so a check that passes here means a workstation
    // start-up gets past that read too.
    probe.read(u"select 1 from ver"_qs);
    m_interaction.inform(this,
                         u"Подключение к базе %1 на сервере %2 установлено."_qs.arg(m_database->text().trimmed(),
                                                                                    m_server->text().trimmed()),
                         u"Проверка подключения"_qs);
}

void ConnectionSetupDialog::save()
{
    // The result is discarded; the call is made for its throw, which stops save before anything is
    // written.
    connectionString();   // the fields a data source needs are there
    odbc_ini::write(m_dataSource, {m_server->text().trimmed(), m_port->value(), m_database->text().trimmed(),
                                   m_login->text().trimmed(), m_password->text()});
    // accept comes only after the write, so edit() returns true only when the settings were saved.
    accept();
}
