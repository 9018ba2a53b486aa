// Renders every screen of the program, filled from the demo database, to PNG
// files: vizodi_erp_screenshots OUTPUT_FOLDER.  Run under the offscreen platform
// with the demo data source registered (scripts/screenshots does both).

#include "ConnectionStrings.h"
#include "Errors.h"
#include "Interaction.h"
#include "Program.h"
#include "Screens.h"
#include "TForm1.h"
#include "TForm23.h"
#include "TForm45.h"

#include <QApplication>
#include <QDate>
#include <QDir>
#include <QPixmap>
#include <QTextStream>

namespace {

bool save(QDialog& screen, const QDir& folder)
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
    Program program(interaction, {});
    TDataModule6& dm = program.dm;
    try {
        dm.openStartup();
        program.login->activate();
        bool ok = save(*program.login, folder);

        // The rest as the demo's unrestricted user sees it.
        dm.ADO_DB.open(odbc::dataSourceConnectionString(QString::fromLatin1(TDataModule6::StartupDataSource),
                                                        QStringLiteral("director"), QStringLiteral("director")));
        program.mainWindow->setWindowTitle(QStringLiteral("VIZODI.ERP (Data Source: vizodi_erp_dev)"));
        ok &= save(*program.mainWindow, folder);

        for (int shift = 1; shift <= 4; ++shift) {
            dm.smenaDataset(shift).setParam(QStringLiteral("data"), QDate::currentDate());
            dm.smenaDataset(shift).setParam(QStringLiteral("OK"), QStringLiteral("ta"));
        }
        dm.Smena1.open();
        ok &= save(*program.screens->form45, folder);
        return ok ? 0 : 1;
    } catch (const DbError& e) {
        QTextStream(stderr) << e.message() << Qt::endl;
        return 1;
    }
}
