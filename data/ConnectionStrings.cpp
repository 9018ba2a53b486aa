/*
 * Writes and reads connection strings made of semicolon-separated KEY=value options, and turns a
 * data source name, a libpq service or a server's options into a ServerAddress. value() and
 * options() undo each other for a single value: value() braces a value when it must, and options()
 * strips the braces and reads "}}" back as "}". address() parses a string with options(), resolves
 * a DSN through dataSourceConnectionString() and odbc_ini::read(), then parses the resolved string
 * again.
 */
#include "ConnectionStrings.h"

#include "Connection.h"
#include "Errors.h"
#include "OdbcIni.h"

#include <algorithm>

namespace odbc {

QString value(const QString& text)
{
    static const QString special = QStringLiteral(";={}");
    // Leading or trailing whitespace also forces braces, so that it is kept as written; for
    // example "a;b" becomes "{a;b}" and "x}y" becomes "{x}}y}".
    const bool needsBraces =
        std::any_of(text.begin(), text.end(), [](QChar c) { return special.contains(c); }) || text.trimmed() != text;
    if (!needsBraces)
        return text;
    QString escaped = text;
    escaped.replace(u'}', QStringLiteral("}}"));
    return u'{' + escaped + u'}';
}

// The key is the text up to the next "=", trimmed and upper-cased; a later duplicate key replaces
// an earlier one, and the scan stops when no "=" is left.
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
        // A braced value runs to the first single "}", with "}}" read as one "}"; text after the
        // closing brace up to the next ";" is skipped, and an unclosed brace takes the rest of the
        // text.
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
            // An unbraced value is taken as written, untrimmed, up to the next ";" or the end.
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
    return QStringLiteral("SERVER=") + value(server) + QStringLiteral(";PORT=") + QString::number(port)
           + QStringLiteral(";DATABASE=") + value(database) + QStringLiteral(";UID=") + value(login)
           + QStringLiteral(";PWD=") + value(password) + u';';
}

QString dataSourceConnectionString(const QString& dataSource, const QString& login, const QString& password)
{
    // A libpq service stands where a data source would.
    static const QLatin1String service("SERVICE=");
    if (dataSource.trimmed().startsWith(service, Qt::CaseInsensitive)) {
        const QString name = dataSource.trimmed().mid(service.size());
        return QStringLiteral("SERVICE=") + value(name)
               + (login.isEmpty() ? QString()
                                  : QStringLiteral(";UID=") + value(login) + QStringLiteral(";PWD=") + value(password));
    }
    // An empty or blank name is not looked up: its empty settings fail the check below and throw.
    const DataSourceSettings s = dataSource.trimmed().isEmpty() ? DataSourceSettings{} : odbc_ini::read(dataSource);
    if (s.server.isEmpty() || s.database.isEmpty())
        throw DbError(QString::fromUtf8(DataSourceMissing), QStringLiteral("Источник данных: %1").arg(dataSource), {},
                      DbError::Kind::NoDataSource);
    // With no login, the data source's own login and password are used and any password given is
    // ignored.
    const bool own = login.isEmpty();
    return driverConnectionString(s.server, s.database, own ? s.login : login, own ? s.password : password,
                                  s.port > 0 ? s.port : 5432);
}

ServerAddress address(const QString& connectionString)
{
    // A data source's name comes first and alone, as in "vizodi_erp;UID=...".
    const QString head = connectionString.section(u';', 0, 0).trimmed();
    // For example "NAME;UID=u;PWD=p" parses "UID=u;PWD=p" and adds DSN=NAME, while
    // "DSN=NAME;UID=u" is parsed whole.
    auto found = options(head.contains(u'=') ? connectionString : connectionString.section(u';', 1));
    if (!head.contains(u'='))
        found.insert(QStringLiteral("DSN"), head);
    // The DSN's options are replaced by those of its resolved string, giving SERVER, PORT,
    // DATABASE, UID and PWD, or SERVICE; an empty string becomes DSN "" and throws.
    if (found.contains(QStringLiteral("DSN"))) {
        found =
            options(dataSourceConnectionString(found.value(QStringLiteral("DSN")), found.value(QStringLiteral("UID")),
                                               found.value(QStringLiteral("PWD"))));
    }
    ServerAddress a;
    a.server = found.value(QStringLiteral("SERVER"));
    // A missing or non-numeric PORT gives 0.
    a.port = found.value(QStringLiteral("PORT")).toInt();
    a.database = found.value(QStringLiteral("DATABASE"));
    a.login = found.value(QStringLiteral("UID"));
    a.password = found.value(QStringLiteral("PWD"));
    a.service = found.value(QStringLiteral("SERVICE"));
    return a;
}

}   // namespace odbc
