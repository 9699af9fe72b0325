// Start-up: one running program, the program folder, the Qt seams, the user's locale, the worked
// example on the first start, the main window with its shared windows.

#include "f_main.h"
#include "u_application.h"
#include "u_fbclient.h"
#include "u_firststart.h"
#include "u_openprobe.h"
#include "u_paths.h"
#include "u_qtseams.h"
#include "u_singleinstance.h"

#include <QLocale>
#include <QScreen>

int main(int argc, char** argv)
{
    // A second start ends at once, silently.
    aeris::SingleInstance instance;
    if (!instance.acquired()) return 0;

    aeris::AerisApplication app(argc, argv);
    aeris::AppPaths& paths = aeris::AppPaths::current();
    paths.setProgramDir(QCoreApplication::applicationDirPath());
    // Every database file is first opened by the batch tool beside the program (see u_openprobe).
    aeris::db::setOpenProbe(aeris::db::batchToolProbe(paths.programFile(QStringLiteral("aeris-batch"))));
    aeris::installQtSeams();
    QLocale::setDefault(QLocale::system());
    // The first start puts the worked example on the project page.
    aeris::installSamplesOnFirstStart(paths, aeris::defaultDocumentsDir());

    int rc = 0;
    {
        aeris::TMainForm window(paths);
        window.resize(window.defaultSize(window.screen()->availableGeometry().size()));
        window.move(window.screen()->availableGeometry().center() - window.rect().center());
        window.show();
        rc = app.exec();
    }
    aeris::db::shutdownClient();
    return rc;
}
