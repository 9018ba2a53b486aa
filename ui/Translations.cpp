/*
 * Installs Qt's Russian translations and makes Russian the default locale, but only when the
 * qtbase catalogue loads.
 */
#include "Translations.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QLocale>
#include <QTranslator>

bool installRussianTranslations(QCoreApplication& app)
{
    // Parented to app so it lives as long as the application; deleted by hand when loading fails.
    auto* translator = new QTranslator(&app);
    if (!translator->load(QLocale(QLocale::Russian, QLocale::Russia), QStringLiteral("qtbase"), QStringLiteral("_"),
                          QLibraryInfo::path(QLibraryInfo::TranslationsPath))) {
        delete translator;
        return false;
    }
    QLocale::setDefault(QLocale(QLocale::Russian, QLocale::Russia));
    return QCoreApplication::installTranslator(translator);
}
