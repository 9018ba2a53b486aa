#include "LoginWindow.h"

#include "ConnectionSetupDialog.h"
#include "DataModule.h"
#include "Dataset.h"
#include "Errors.h"
#include "Interaction.h"
#include "MainWindow.h"
#include "ProductionJournal.h"
#include "ScreenSetup.h"
#include "Screens.h"
#include "Session.h"
#include "Styles.h"

#include <QComboBox>
#include <QEvent>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>

LoginWindow::LoginWindow(DataModule& dm, Interaction& interaction, MainWindow& mainWindow, Screens& screens,
                         const QStringList& arguments, QWidget* parent)
    : QDialog(parent), m_dm(dm), m_interaction(interaction), m_main(mainWindow), m_screens(screens),
      m_arguments(arguments)
{
    setupScreen(*this, QStringLiteral("TForm23"), QStringLiteral("Авторизация"));

    m_topLine = new QLabel(this);
    m_topLine->setObjectName(QStringLiteral("topLine"));
    m_login = new QLineEdit(this);
    m_login->setObjectName(QStringLiteral("login"));
    m_password = new QLineEdit(this);
    m_password->setObjectName(QStringLiteral("password"));
    m_password->setEchoMode(QLineEdit::Password);
    m_style = new QComboBox(this);
    m_style->setObjectName(QStringLiteral("style"));
    m_style->addItems(styles::names());
    m_style->setCurrentIndex(-1);
    m_style->setFocusPolicy(Qt::ClickFocus);   // Tab goes from the password to the buttons

    auto* enter = new QPushButton(QStringLiteral("Вход"), this);
    enter->setObjectName(QStringLiteral("enter"));
    enter->setDefault(true);
    auto* cancel = new QPushButton(QStringLiteral("Отмена"), this);
    cancel->setObjectName(QStringLiteral("cancel"));
    m_setup = new QPushButton(QStringLiteral("Настройка подключения…"), this);
    m_setup->setObjectName(QStringLiteral("setup"));
    m_setup->setAutoDefault(false);

    auto* form = new QFormLayout;
    form->addRow(QStringLiteral("Логин"), m_login);
    form->addRow(QStringLiteral("Пароль"), m_password);
    form->addRow(QStringLiteral("Стиль"), m_style);
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(m_setup);
    buttons->addStretch();
    buttons->addWidget(enter);
    buttons->addWidget(cancel);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(m_topLine);
    layout->addLayout(form);
    layout->addLayout(buttons);
    resize(380, 180);
    fixBorder(*this);

    m_shutdown = new QTimer(this);
    m_shutdown->setObjectName(QStringLiteral("shutdown"));
    m_shutdown->setInterval(5500);
    m_shutdown->setSingleShot(true);
    connect(m_shutdown, &QTimer::timeout, this, [this] { m_interaction.quit(1); });

    connect(enter, &QPushButton::clicked, this, &LoginWindow::logIn);
    connect(cancel, &QPushButton::clicked, this, &LoginWindow::reject);
    connect(m_setup, &QPushButton::clicked, this, &LoginWindow::setUpConnection);
    connect(m_style, &QComboBox::textActivated, this, &LoginWindow::chooseStyle);
}

// The workstation's data source, the one the command line names or the
// default; once saved, the start-up connection is opened on it anew.
void LoginWindow::setUpConnection()
{
    const QString dataSource = LoginTarget::fromArguments(m_arguments).settingsName();
    ConnectionSetupDialog setup(m_interaction, dataSource, this);
    if (!setup.edit())
        return;
    m_interaction.perform(this, [&] { m_dm.openStartup(dataSource); });
    m_login->setFocus();
}

bool LoginWindow::event(QEvent* event)
{
    if (event->type() == QEvent::WindowActivate && !m_ending)
        activate();
    if (event->type() == QEvent::Show) {
        // Where no window manager activates the window, showing it counts as its
        // activation.
        m_activated = false;
        QTimer::singleShot(0, this, [this] {
            if (!m_activated && !m_ending)
                activate();
        });
    }
    return QDialog::event(event);
}

void LoginWindow::activate()
{
    m_activated = true;
    m_main.checkProgramVersion();
    m_topLine->setText(LoginTarget::fromArguments(m_arguments).topLine());
    setWindowTitle(QStringLiteral("Авторизация (build: %1.%2)").arg(m_main.BuildDate).arg(m_main.BuildTime));
    m_style->setCurrentIndex(m_style->findText(styles::current()));
}

void LoginWindow::armShutdown()
{
    m_shutdown->start();
}

void LoginWindow::chooseStyle(const QString& name)
{
    styles::apply(name);
    styles::writeFile(styles::filePath(), name);
}

void LoginWindow::logIn()
{
    ProductionJournal& journal = m_screens.get<ProductionJournal>();
    journal.currentShift = 1;
    // A login is named: an empty one would connect as the data source's own
    // start-up account.
    if (m_login->text().trimmed().isEmpty()) {
        m_interaction.error(this, QStringLiteral("Введите имя пользователя."));
        m_login->setFocus();
        return;
    }
    Session& session = m_dm.session;
    session = Session{m_login->text().trimmed()};

    const LoginTarget target = LoginTarget::fromArguments(m_arguments);
    m_dm.connection.close();
    m_main.setWindowTitle(target.mainCaption());
    try {
        // The password as typed: a space at either end is part of it.
        m_dm.connection.open(target.connectionString(session.login, m_password->text()));
    } catch (const DbError& e) {
        // A mistyped login or password is typed again; a server, port or
        // database that cannot be reached is checked and set up from here: the
        // program never ends on a workstation's set-up.
        const bool retype = e.kind() == DbError::Kind::WrongLogin;
        QString said = target.failureMessage() + u'\n' + e.message();
        if (!retype)
            said += u"\nПодключение: %1. Проверьте его в «Настройка подключения…»."_qs.arg(target.where());
        m_interaction.error(this, said, e.details());
        if (retype) {
            m_password->clear();
            m_password->setFocus();
        } else {
            m_setup->setFocus();
        }
        return;
    }

    // The account is looked up on the person's own connection, so that the ids
    // come from the database named on the command line.
    const bool ready = m_interaction.perform(this, [&] {
        Dataset user(m_dm.connection, u"user"_qs,
                     u"select id, id_person from adm_user.users where s_name = :s_name"_qs);
        user.setParam(u"s_name"_qs, session.login);
        user.open();
        session.account = user.isEmpty() ? 0 : user.integer(u"id"_qs);
        session.person = user.isEmpty() ? 0 : user.integer(u"id_person"_qs);

        m_main.setCaption(target.mainCaption());

        const AccountRules rules = session.rules = AccountRules::ofSession(m_dm.connection);
        m_main.applyAccountRules(rules);
        journal.setRecordCommandsEnabled(!rules.journalView && !rules.journalLocked);
        journal.setBrowsingEnabled(!rules.journalLocked);
    });
    if (!ready)
        return;

    m_ending = true;
    hide();
    m_interaction.showModal(m_main);
    reject();
}

void LoginWindow::reject()
{
    // "Отмена", Esc, the close button, or the main window closed: the program ends.
    m_ending = true;
    QDialog::reject();
    m_interaction.quit(0);
}
