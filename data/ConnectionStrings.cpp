#include "ConnectionStrings.h"

#include "Connection.h"
#include "Errors.h"
#include "OdbcIni.h"

#include <algorithm>

namespace odbc {

QString value(const QString& text)
{
    static const QString special = QStringLiteral(";={}");
    const bool needsBraces = std::any_of(text.begin(), text.end(), [](QChar c) { return special.contains(c); })
                             || text.trimmed() != text;
    if (!needsBraces)
        return text;
    QString escaped = text;
    escaped.replace(u'}', QStringLiteral("}}"));
    return u'{' + escaped + u'}';
}

QHash<QString, QString> options(const QString& text)
{
    QHash<QString, QString> found;
    qsizetype i = 0;
    while (i < text.size()) {
        const qsizetype eq = text.indexOf(u'=', i);
        if (eq < 0)
            break;
        const QString key = text.mid(i, eq - i).trimmed().toUpper();
        QString value;
        i = eq + 1;
        if (i < text.size() && text[i] == u'{') {
            for (++i; i < text.size(); ++i) {
                if (text[i] == u'}') {
                    if (i + 1 < text.size() && text[i + 1] == u'}') {
                        value += u'}';
                        ++i;
                        continue;
                    }
                    ++i;
                    break;
                }
                value += text[i];
            }
            const qsizetype end = text.indexOf(u';', i);
            i = end < 0 ? text.size() : end + 1;
        } else {
            const qsizetype end = text.indexOf(u';', i);
            value = text.mid(i, (end < 0 ? text.size() : end) - i);
            i = end < 0 ? text.size() : end + 1;
        }
        found.insert(key, value);
    }
    return found;
}

QString driverConnectionString(const QString& server, const QString& database, const QString& login,
                               const QString& password, int port)
{
    return QStringLiteral("DRIVER={PostgreSQL UNICODE};DATABASE=") + value(database)
           + QStringLiteral(";SERVER=") + value(server) + QStringLiteral(";PORT=") + QString::number(port)
           + QStringLiteral(";UID=") + value(login) + QStringLiteral(";PWD=") + value(password)
           + QStringLiteral(";SSLmode=allow;"
                            "ReadOnly=0;Protocol=7.4-1;FakeOidIndex=0;ShowOidColumn=0;RowVersioning=0;"
                            "ShowSystemTables=0;Fetch=100;UnknownSizes=0;MaxVarcharSize=255;"
                            "MaxLongVarcharSize=8190;"
                            "Debug=0;CommLog=0;UseDeclareFetch=0;TextAsLongVarchar=1;UnknownsAsLongVarchar=0;"
                            "BoolsAsChar=1;Parse=0;ExtraSysTablePrefixes=;LFConversion=0;UpdatableCursors=1;"
                            "TrueIsMinus1=0;BI=0;ByteaAsLongVarBinary=1;UseServerSidePrepare=1;"
                            "LowerCaseIdentifier=0;D6=-101;OptionalErrors=0;XaOpt=1");
}

QString dataSourceConnectionString(const QString& dataSource, const QString& login, const QString& password)
{
    const DataSourceSettings s = dataSource.trimmed().isEmpty() ? DataSourceSettings{} : odbc_ini::read(dataSource);
    if (s.server.isEmpty() || s.database.isEmpty())
        throw DbError(QString::fromUtf8(DataSourceMissing),
                      QStringLiteral("Data source name not found: %1").arg(dataSource));
    const bool own = login.isEmpty();
    return driverConnectionString(s.server, s.database, own ? s.login : login, own ? s.password : password,
                                  s.port > 0 ? s.port : 5432);
}

} // namespace odbc
