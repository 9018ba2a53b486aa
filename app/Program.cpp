#include "Program.h"

#include "ConnectionSetupDialog.h"
#include "Errors.h"
#include "Interaction.h"
#include "LoginTarget.h"
#include "LoginWindow.h"
#include "MainWindow.h"
#include "Screens.h"

Program::Program(Interaction& interaction, const QStringList& arguments) : m_interaction(interaction)
{
    // The data source the command line names serves the start-up connection
    // as it serves the login; a server and database named there, the
    // workstation's own start-up data source.
    const LoginTarget target = LoginTarget::fromArguments(arguments);
    m_dataSource = target.dataSource.isEmpty() ? QString::fromLatin1(DataModule::StartupDataSource) : target.dataSource;
    mainWindow = std::make_unique<MainWindow>(dm, interaction);
    screens = std::make_unique<Screens>(dm, interaction);
    login = std::make_unique<LoginWindow>(dm, interaction, *mainWindow, *screens, arguments);
    mainWindow->setLoginWindow(login.get());
    mainWindow->setScreens(screens.get());
}

Program::~Program()
{
    // The windows refer to each other and to the data module: the login first.
    login.reset();
    mainWindow.reset();
    screens.reset();
}

void Program::start()
{
    try {
        try {
            dm.openStartup(m_dataSource);
        } catch (const DbError& e) {
            // A workstation not set up yet: the person sets it up, and it starts.
            if (e.kind() != DbError::Kind::NoDataSource)
                throw;
            ConnectionSetupDialog setup(m_interaction, m_dataSource);
            if (!setup.edit())
                throw;
            dm.openStartup(m_dataSource);
        }
    } catch (const DbError& e) {
        m_interaction.error(nullptr,
                            u"%1\nПодключение: %2. Проверьте его в «Настройка подключения…» окна входа."_qs.arg(
                                e.message(), LoginTarget::fromArguments({m_dataSource}).where()),
                            e.details());
    }
    login->show();
}
