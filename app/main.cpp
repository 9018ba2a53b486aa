#include "DataModule6.h"
#include "Errors.h"
#include "Interaction.h"
#include "TForm1.h"

#include <QApplication>

int main(int argc, char* argv[])
{
    // With TZ unset every local date and time read from the database looks the
    // time zone up again; naming the system's zone once keeps long lists fast.
    if (qEnvironmentVariableIsEmpty("TZ"))
        qputenv("TZ", ":/etc/localtime");

    QApplication app(argc, argv);
    WidgetInteraction interaction;
    TDataModule6 dm;
    try {
        dm.openStartup();
    } catch (const DbError& e) {
        interaction.error(nullptr, e.message());
        return 1;
    }

    TForm1 mainWindow(dm, interaction);
    interaction.showModal(mainWindow);
    return 0;
}
