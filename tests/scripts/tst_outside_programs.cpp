// Everything the program, its tests and its scripts start comes from a package
// that scripts/install-deps installs, so that the test command and the demo
// work on a fresh Debian machine and not only on one where a package was left
// behind.  The programs are read from the sources (the QProcess calls of the
// C++ code, the commands of the shell scripts), the ODBC driver from a data
// source the program writes; each is traced to its package with dpkg, and the
// package must be one of the list in scripts/install-deps, a package those depend on,
// or one of Debian's required ones, which every machine has.

#include "OdbcIni.h"
#include "OutsideProgram.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QRegularExpression>
#include <QSet>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

#include <map>

using namespace Qt::StringLiterals;

class TestOutsidePrograms : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void theSourcesAreRead();
    void everyProgramComesFromAListedPackage_data();
    void everyProgramComesFromAListedPackage();
    void theDataSourcesDriverComesFromAListedPackage();

private:
    // The package that holds `file`, as dpkg says; empty when none does.
    QString packageOf(const QString& file) const;
    // Why `package` is not sure to be on a fresh machine after install-deps;
    // empty when it is.
    QString whyNotInstalled(const QString& package) const;

    QStringList m_listed;
    QSet<QString> m_installedByTheList;
};

namespace {

QString sourceFile(const QString& path)
{
    return QStringLiteral(VZ_SOURCE_DIR "/") + path;
}

QString read(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
}

// The files of the tree, by path relative to its top, that `keep` accepts;
// the build and the demo's own folders left out.
QStringList filesOfTheTree(const std::function<bool(const QString& path, const QString& text)>& keep)
{
    QStringList found;
    const QDir top(QStringLiteral(VZ_SOURCE_DIR));
    QDirIterator it(top.path(), QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = top.relativeFilePath(it.next());
        if (path.startsWith(u"build"_s) || path.startsWith(u'.'))
            continue;
        if (keep(path, read(it.filePath())))
            found << path;
    }
    return found;
}

// What a shell script's lines say once comments, the bodies of here-documents
// (SQL, configuration), single-quoted texts and double-quoted sentences (its
// messages) are taken out: what is left are its commands and their arguments.
QString commandsOf(const QString& script)
{
    static const QRegularExpression hereDocument(uR"(<<-?\s*['"]?(\w+)['"]?)"_s);
    static const QRegularExpression comment(uR"((^|\s)#.*$)"_s);
    static const QRegularExpression singleQuoted(uR"('[^']*')"_s);
    static const QRegularExpression sentence(uR"("(?:[^"\\]|\\.)*\s(?:[^"\\]|\\.)*")"_s);
    QStringList kept;
    QString endOfHereDocument;
    for (QString line : script.split(u'\n')) {
        if (!endOfHereDocument.isEmpty()) {
            if (line.trimmed() == endOfHereDocument)
                endOfHereDocument.clear();
            continue;
        }
        if (const auto m = hereDocument.match(line); m.hasMatch())
            endOfHereDocument = m.captured(1);
        line.remove(singleQuoted).remove(sentence).remove(comment);
        kept << line;
    }
    return kept.join(u'\n');
}

// Where a command of a script or a program the C++ code starts is found: on
// PATH, or, written as a folder in a variable and its name ("$bin/pg_ctl"),
// among the PostgreSQL server's programs.  Empty when it is not a program.
QString located(const QString& name, bool inServerFolder)
{
    if (inServerFolder) {
        QStringList versions = QDir(u"/usr/lib/postgresql"_s).entryList(QDir::Dirs | QDir::NoDotAndDotDot);
        std::sort(versions.begin(), versions.end(),
                  [](const QString& a, const QString& b) { return a.toInt() < b.toInt(); });
        for (auto v = versions.crbegin(); v != versions.crend(); ++v)
            if (const QFileInfo program(u"/usr/lib/postgresql/%1/bin/%2"_s.arg(*v, name)); program.isExecutable())
                return program.filePath();
        return {};
    }
    return QStandardPaths::findExecutable(name);
}

struct Use {
    QString program;       // as the sources name it
    bool inServerFolder;   // "$bin/NAME"
    QStringList where;     // the files that start it
};

// Every outside program the sources start, by name.
std::map<QString, Use> programsTheSourcesStart()
{
    std::map<QString, Use> uses;
    const auto add = [&](const QString& name, bool inServerFolder, const QString& file) {
        auto& use = uses[name];
        use.program = name;
        use.inServerFolder = inServerFolder;
        if (!use.where.contains(file))
            use.where << file;
    };

    // The C++ code names its programs as the first argument of a start.
    static const QRegularExpression started(
        uR"re(\b(?:start|run|startDetached|execute|setProgram)\(\s*(?:u|QStringLiteral\()?"([A-Za-z0-9_.+-]+)")re"_s);
    const auto cpp = [](const QString& path, const QString& text) {
        return (path.endsWith(u".cpp"_s) || path.endsWith(u".h"_s))
               && (text.contains(u"QProcess"_s) || text.contains(u"OutsideProgram::run"_s));
    };
    for (const QString& file : filesOfTheTree(cpp))
        for (const auto& m : started.globalMatch(read(sourceFile(file))))
            add(m.captured(1), false, file);

    // A script's words that are programs on this machine: its commands, and
    // some arguments that happen to name one (all the same to the check).
    static const QStringList shellsOwn = [] {
        const auto words = OutsideProgram::run(u"bash"_s, {u"-c"_s, u"compgen -b -k"_s});
        return QString::fromUtf8(words.output).split(u'\n', Qt::SkipEmptyParts);
    }();
    static const QRegularExpression word(uR"((?:(\$\{?\w+\}?/)|(?<![\w$.=/-]))([A-Za-z][\w.+-]*)(?![\w=]))"_s);
    const auto script = [](const QString&, const QString& text) {
        return text.startsWith(u"#!/usr/bin/env bash"_s) || text.startsWith(u"#!/bin/sh"_s)
               || text.startsWith(u"#!/bin/bash"_s);
    };
    for (const QString& file : filesOfTheTree(script)) {
        const QString text = read(sourceFile(file));
        QSet<QString> functions;
        for (const auto& m : QRegularExpression(uR"((?m)^\s*(\w[\w-]*)\s*\(\))"_s).globalMatch(text))
            functions << m.captured(1);
        for (const auto& m : word.globalMatch(commandsOf(text))) {
            const QString name = m.captured(2);
            const bool inServerFolder = !m.captured(1).isEmpty();
            if (shellsOwn.contains(name) || functions.contains(name))
                continue;
            // The program's own commands, which its package puts on PATH where
            // it is installed: the tree makes them, no package of the list.
            if (name.startsWith(u"vizodi_erp"_s) || name.startsWith(u"vizodi-erp"_s))
                continue;
            if (!located(name, inServerFolder).isEmpty())
                add(name, inServerFolder, file);
        }
    }
    return uses;
}

struct InstalledPackage {
    bool required = false;   // Essential, or of required priority: on every Debian machine
    QStringList provides;
    QStringList dependsOn;   // every alternative of every dependency, by name
};

QStringList packageNames(const QString& field)
{
    QStringList names;
    for (const QString& dependency : field.split(QRegularExpression(uR"([,|])"_s), Qt::SkipEmptyParts)) {
        QString name = dependency.trimmed().section(u' ', 0, 0);
        names << name.section(u':', 0, 0);
    }
    return names;
}

}   // namespace

void TestOutsidePrograms::initTestCase()
{
    // The list is the here-document PACKAGES of scripts/install-deps.
    const QString script = read(sourceFile(u"scripts/install-deps"_s));
    const qsizetype from = script.indexOf(u"<<'PACKAGES'"_s), to = script.indexOf(u"\nPACKAGES\n"_s);
    QVERIFY(from > 0 && to > from);
    for (const QString& line : script.mid(from, to - from).split(u'\n').mid(1)) {
        const QString package = line.section(u' ', 0, 0, QString::SectionSkipEmpty);
        if (!package.isEmpty())
            m_listed << package;
    }
    QVERIFY(m_listed.size() > 10);

    const auto dpkg = OutsideProgram::run(
        u"dpkg-query"_s,
        {u"-W"_s,
         u"-f=${Package}\t${db:Status-Status}\t${Essential}\t${Priority}\t${Provides}\t${Pre-Depends}, ${Depends}\n"_s});
    QVERIFY2(dpkg.succeeded(), qPrintable(dpkg.failure()));
    QHash<QString, InstalledPackage> installed;
    QHash<QString, QStringList> providers;
    for (const QString& line : QString::fromUtf8(dpkg.output).split(u'\n', Qt::SkipEmptyParts)) {
        const QStringList f = line.split(u'\t');
        if (f.size() < 6 || f[1] != u"installed"_s)
            continue;
        InstalledPackage& p = installed[f[0]];
        p.required = f[2] == u"yes"_s || f[3] == u"required"_s;
        p.provides = packageNames(f[4]);
        p.dependsOn = packageNames(f[5]);
        for (const QString& name : p.provides)
            providers[name] << f[0];
    }
    // The listed packages, the required ones and all they depend on.
    QStringList toVisit = m_listed;
    for (auto it = installed.cbegin(); it != installed.cend(); ++it)
        if (it->required)
            toVisit << it.key();
    while (!toVisit.isEmpty()) {
        const QString name = toVisit.takeLast();
        QStringList packages = providers.value(name);
        if (installed.contains(name))
            packages << name;
        for (const QString& package : packages)
            if (!m_installedByTheList.contains(package)) {
                m_installedByTheList << package;
                toVisit << installed[package].dependsOn;
            }
    }
}

// The reading of the sources finds the programs known to be started; were it
// to find none, the check below would pass for nothing.
void TestOutsidePrograms::theSourcesAreRead()
{
    const auto uses = programsTheSourcesStart();
    for (const char* program : {"pg_dump", "pg_restore", "psql", "isql", "unzip", "pg_ctl", "initdb", "cpack",
                                "dpkg-deb", "apt-get", "dpkg-query"})
        QVERIFY2(uses.count(QString::fromLatin1(program)), program);
    QVERIFY(uses.at(u"pg_ctl"_s).inServerFolder);
    QVERIFY(uses.at(u"pg_dump"_s).where.contains(u"app/Backups.cpp"_s));
}

void TestOutsidePrograms::everyProgramComesFromAListedPackage_data()
{
    QTest::addColumn<QString>("program");
    QTest::addColumn<bool>("inServerFolder");
    QTest::addColumn<QStringList>("where");
    for (const auto& [name, use] : programsTheSourcesStart())
        QTest::newRow(qPrintable(name)) << use.program << use.inServerFolder << use.where;
}

void TestOutsidePrograms::everyProgramComesFromAListedPackage()
{
    QFETCH(QString, program);
    QFETCH(bool, inServerFolder);
    QFETCH(QStringList, where);
    const QString startedBy = u"%1, started by %2"_s.arg(program, where.join(u", "_s));
    QString file = located(program, inServerFolder);
    QVERIFY2(!file.isEmpty(), qPrintable(startedBy + u": not on this machine"_s));
    // psql and its kin are one wrapper that runs the newest client's program.
    if (QFileInfo(file).canonicalFilePath().endsWith(u"/pg_wrapper"_s))
        file = located(program, true);
    QVERIFY2(!file.isEmpty(), qPrintable(startedBy + u": the wrapper finds no PostgreSQL client"_s));
    const QString package = packageOf(file);
    QVERIFY2(!package.isEmpty(), qPrintable(startedBy + u": "_s + file + u" comes from no package"_s));
    const QString why = whyNotInstalled(package);
    QVERIFY2(why.isEmpty(), qPrintable(startedBy + u": "_s + why));
}

// A data source the program writes names an ODBC driver, so that other ODBC
// programs on the workstation reach the database through it: the driver is
// installed by the list and registered with the driver manager.
void TestOutsidePrograms::theDataSourcesDriverComesFromAListedPackage()
{
    QTemporaryDir home;
    const QString ini = home.filePath(u"odbc.ini"_s);
    qputenv("ODBCINI", ini.toLocal8Bit());
    odbc_ini::write(u"vizodi_probe"_s, {u"localhost"_s, 5432, u"probe"_s, u"probe"_s, u"probe"_s});
    static const QRegularExpression driverLine(uR"((?m)^Driver\s*=\s*(.+?)\s*$)"_s);
    QSet<QString> drivers;
    for (const auto& m : driverLine.globalMatch(read(ini)))
        drivers << m.captured(1);
    QCOMPARE(drivers.size(), 1);
    // The demo's data source and the tests' name their driver too.
    for (const QString& file : filesOfTheTree([](const QString&path, const QString&text) {
             return !path.endsWith(u".md"_s) && driverLine.match(text).hasMatch();
         }))
        for (const auto& m : driverLine.globalMatch(read(sourceFile(file))))
            if (!m.captured(1).contains(u'%'))
                drivers << m.captured(1);

    for (const QString& driver : drivers) {
        const auto registered = OutsideProgram::run(u"odbcinst"_s, {u"-q"_s, u"-d"_s, u"-n"_s, driver});
        QVERIFY2(registered.succeeded(),
                 qPrintable(u"the ODBC driver \"%1\" is not registered: "_s.arg(driver) + registered.failure()));
        const auto library = driverLine.match(QString::fromUtf8(registered.output));
        QVERIFY2(library.hasMatch(), registered.output.constData());
        QString file = library.captured(1);
        if (QFileInfo(file).isRelative()) {
            const QStringList found = QDir(u"/usr/lib"_s).entryList({u"*-linux-gnu"_s}, QDir::Dirs);
            for (const QString& multiarch : found)
                if (QFileInfo::exists(u"/usr/lib/%1/odbc/%2"_s.arg(multiarch, file)))
                    file = u"/usr/lib/%1/odbc/%2"_s.arg(multiarch, file);
        }
        const QString package = packageOf(file);
        QVERIFY2(!package.isEmpty(), qPrintable(u"the driver \"%1\", %2, comes from no package"_s.arg(driver, file)));
        const QString why = whyNotInstalled(package);
        QVERIFY2(why.isEmpty(), qPrintable(u"the driver \"%1\": %2"_s.arg(driver, why)));
    }
}

QString TestOutsidePrograms::packageOf(const QString& file) const
{
    // A merged /usr: dpkg may know the file by its /bin or /lib name, or by
    // the link's name rather than the file's.
    const QString canonical = QFileInfo(file).canonicalFilePath();
    for (const QString& candidate : {canonical, QString(canonical).remove(QRegularExpression(u"^/usr"_s)), file,
                                     QString(file).remove(QRegularExpression(u"^/usr"_s))}) {
        const auto dpkg = OutsideProgram::run(u"dpkg"_s, {u"-S"_s, candidate});
        if (dpkg.succeeded())
            return QString::fromUtf8(dpkg.output).section(u':', 0, 0).section(u',', 0, 0).trimmed();
    }
    return {};
}

QString TestOutsidePrograms::whyNotInstalled(const QString& package) const
{
    if (m_installedByTheList.contains(package))
        return {};
    return u"its package %1 is neither in the list in scripts/install-deps nor a dependency of one there: install-deps "
           "does not install it"_s.arg(package);
}

QTEST_GUILESS_MAIN(TestOutsidePrograms)
#include "tst_outside_programs.moc"
