/*
 * Turns the command-line arguments into where a login connects and into the texts the login and
 * main windows show about it. fromArguments fills the fields once. The other methods read them and
 * choose between the server form and the data-source form, except connectedCaption, which asks the
 * open connection for its database and firm name.
 */
#include "LoginTarget.h"

#include "Connection.h"
#include "ConnectionStrings.h"
#include "DataModule.h"
#include "OdbcIni.h"

LoginTarget LoginTarget::fromArguments(const QStringList& arguments)
{
    LoginTarget target;
    target.firstArgument = arguments.value(0);
    target.secondArgument = arguments.value(1);
    // With two or more arguments, the first two are the server and the database and the rest are
    // ignored; with one, it is a data source; with none, the start-up data source is used.
    target.namesServer = arguments.size() >= 2;
    if (target.namesServer) {
        target.server = arguments[0];
        target.database = arguments[1];
    } else {
        target.dataSource = arguments.size() == 1 ? arguments[0] : QString::fromLatin1(DataModule::StartupDataSource);
    }
    // With two arguments of which one is empty, namesServer is set but serverForm is not, and
    // dataSource stays empty.
    target.serverForm = !target.server.isEmpty() && !target.database.isEmpty();
    return target;
}

QString LoginTarget::topLine() const
{
    return namesServer ? QStringLiteral("Сервер: ") + firstArgument + QStringLiteral(", БД: ") + secondArgument
                       : QStringLiteral("Источник данных: ") + dataSource;
}

QString LoginTarget::mainCaption() const
{
    return serverForm ? QStringLiteral("VIZODI.ERP (сервер: ") + server + QStringLiteral(", БД: ") + database + u')'
                      : QStringLiteral("VIZODI.ERP (Data Source: ") + dataSource + u')';
}

QString LoginTarget::connectedCaption(const QString& caption, Connection& connection)
{
    // The second column is null when the firm has no organisation setting; toString then gives an
    // empty text, and the firm part is left out of the caption.
    Rows firm = connection.read(u"select current_database(),"
                                u" (select btrim(s_value) from public.firm_setting where s_name = 'organization')"_qs);
    firm.next();
    const QString database = firm.value(0).toString();
    const QString organization = firm.value(1).toString();
    // An empty host reads as this computer: "… на этом компьютере".
    const QString host = connection.serverHost();
    return caption + (organization.isEmpty() ? QString() : u" — "_qs + organization)
           + u" — %1 на %2"_qs.arg(database, host.isEmpty() ? u"этом компьютере"_qs : host);
}

QString LoginTarget::failureMessage() const
{
    return serverForm ? QStringLiteral("Подключение к БД отсутствует (сервер: ") + server + QStringLiteral(", БД: ")
                            + database + u')'
                      : QStringLiteral("Подключение к БД отсутствует (Data Source: ") + dataSource + u')';
}

QString LoginTarget::where() const
{
    // The port is always shown as 5432 here, since the server form passes no port to the
    // connection string.
    if (namesServer)
        return u"сервер %1, порт 5432, база %2"_qs.arg(server, database);
    // A data source whose server and database are both empty in the workstation's settings counts
    // as not set up.
    const DataSourceSettings settings = odbc_ini::read(dataSource);
    if (settings.server.isEmpty() && settings.database.isEmpty())
        return u"источник данных %1 не настроен"_qs.arg(dataSource);
    return u"сервер %1, порт %2, база %3"_qs.arg(settings.server).arg(settings.port).arg(settings.database);
}

QString LoginTarget::settingsName() const
{
    return dataSource.isEmpty() ? QString::fromLatin1(DataModule::StartupDataSource) : dataSource;
}

QString LoginTarget::connectionString(const QString& login, const QString& password) const
{
    // The server form passes no port; the data-source form leaves the server, port and database to
    // the workstation's ODBC settings.
    return serverForm ? odbc::driverConnectionString(server, database, login, password)
                      : odbc::dataSourceConnectionString(dataSource, login, password);
}
