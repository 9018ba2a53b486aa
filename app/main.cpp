#include "Interaction.h"
#include "Program.h"
#include "Styles.h"

#include "ScreenMemory.h"
#include "Translations.h"

#include <QApplication>
#include <QTimer>

int main(int argc, char* argv[])
{
    // With TZ unset every local date and time read from the database looks the
    // time zone up again; naming the system's zone once keeps long lists fast.
    if (qEnvironmentVariableIsEmpty("TZ"))
        qputenv("TZ", ":/etc/localtime");

    QApplication app(argc, argv);
    installRussianTranslations(app);
    screen_memory::enable(true);
    styles::apply(styles::readFile(styles::filePath()));

    WidgetInteraction interaction;
    Program program(interaction, app.arguments().mid(1));
    program.start();
    // For measuring start-up (scripts/bench): gone as soon as the login window is up.
    if (qEnvironmentVariableIsSet("VIZODI_EXIT_AT_LOGIN"))
        QTimer::singleShot(0, &app, &QApplication::quit);
    return app.exec();
}
