#include "OdbcIni.h"

#include <QDir>
#include <QFile>

#include <odbcinst.h>

#include <stdexcept>

// The data sources are read and written through unixODBC's installer library,
// which also forgets what it had cached of the file, so that the program finds
// a data source it has just written.
namespace odbc_ini {

namespace {

constexpr char Ini[] = "odbc.ini";
constexpr char Driver[] = "PostgreSQL Unicode";

// The user's data sources while it lives (or both the user's and the system's);
// both again after.
class UserDataSources {
public:
    explicit UserDataSources(bool only = true) { SQLSetConfigMode(only ? ODBC_USER_DSN : ODBC_BOTH_DSN); }
    ~UserDataSources() { SQLSetConfigMode(ODBC_BOTH_DSN); }
    UserDataSources(const UserDataSources&) = delete;
    UserDataSources& operator=(const UserDataSources&) = delete;
};

QString valueOf(const QByteArray& dsn, const char* key)
{
    char buffer[1024] = {};
    SQLGetPrivateProfileString(dsn.constData(), key, "", buffer, int(sizeof buffer), Ini);
    return QString::fromUtf8(buffer);
}

// The installer's own words for what went wrong.
std::runtime_error failure(const QString& file)
{
    DWORD code = 0;
    char message[512] = {};
    WORD length = 0;
    SQLInstallerError(1, &code, message, sizeof message, &length);
    return std::runtime_error(QStringLiteral("Не удалось записать настройку подключения в %1: %2")
                                  .arg(file, QString::fromUtf8(message))
                                  .toStdString());
}

}   // namespace

QString userFile()
{
    const QString set = qEnvironmentVariable("ODBCINI");
    return set.isEmpty() ? QDir::home().filePath(QStringLiteral(".odbc.ini")) : set;
}

DataSourceSettings read(const QString& name, bool userOnly)
{
    const UserDataSources user(userOnly);
    const QByteArray dsn = name.toUtf8();
    DataSourceSettings s;
    s.server = valueOf(dsn, "Servername");
    s.port = valueOf(dsn, "Port").toInt();
    s.database = valueOf(dsn, "Database");
    s.login = valueOf(dsn, "Username");
    s.password = valueOf(dsn, "Password");
    return s;
}

void write(const QString& name, const DataSourceSettings& s)
{
    const UserDataSources user;
    const QByteArray dsn = name.toUtf8();
    const QString file = userFile();
    // The file holds a password: only its owner may read it, from its start.
    if (!QFile::exists(file)) {
        QFile created(file);
        if (!created.open(QIODevice::WriteOnly))
            throw std::runtime_error(("Не удалось создать " + file).toStdString());
    }
    QFile::setPermissions(file, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    SQLRemoveDSNFromIni(dsn.constData());
    if (!SQLWriteDSNToIni(dsn.constData(), Driver))
        throw failure(file);
    const std::pair<const char*, QString> values[] = {{"Description", QStringLiteral("VIZODI.ERP")},
                                                      {"Servername", s.server},
                                                      {"Port", QString::number(s.port)},
                                                      {"Database", s.database},
                                                      {"Username", s.login},
                                                      {"Password", s.password},
                                                      {"SSLmode", QStringLiteral("prefer")}};
    for (const auto& [key, value] : values)
        if (!SQLWritePrivateProfileString(dsn.constData(), key, value.toUtf8().constData(), Ini))
            throw failure(file);
}

}   // namespace odbc_ini
