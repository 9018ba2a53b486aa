// Renders every screen of the program, filled from the demo database, to PNG
// files: vizodi_erp_screenshots OUTPUT_FOLDER.  Run under the offscreen platform.

#include "DataModule6.h"
#include "Errors.h"
#include "Interaction.h"
#include "TForm1.h"

#include <QApplication>
#include <QDir>
#include <QPixmap>
#include <QTextStream>
#include <QWidget>

#include <functional>
#include <memory>

namespace {

bool save(QWidget& screen, const QDir& folder)
{
    screen.show();
    QApplication::processEvents();
    const QString file = folder.filePath(screen.objectName() + QStringLiteral(".png"));
    const bool ok = screen.grab().save(file);
    QTextStream(stdout) << (ok ? "wrote " : "could not write ") << file << Qt::endl;
    screen.hide();
    return ok;
}

} // namespace

int main(int argc, char* argv[])
{
    QApplication app(argc, argv);
    if (argc < 2) {
        QTextStream(stderr) << "usage: vizodi_erp_screenshots OUTPUT_FOLDER" << Qt::endl;
        return 2;
    }
    QDir folder(QString::fromLocal8Bit(argv[1]));
    folder.mkpath(QStringLiteral("."));

    WidgetInteraction interaction;
    TDataModule6 dm;
    try {
        dm.openStartup();
    } catch (const DbError& e) {
        QTextStream(stderr) << e.message() << Qt::endl;
        return 1;
    }

    bool ok = true;
    TForm1 mainWindow(dm, interaction);
    ok &= save(mainWindow, folder);
    return ok ? 0 : 1;
}
