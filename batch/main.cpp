// aeris-batch: the program's operations without windows.

#include "u_batchcommands.h"
#include "u_fbclient.h"
#include "u_openprobe.h"
#include "u_paths.h"

#include <QCoreApplication>
#include <QGuiApplication>
#include <QLocale>
#include <cstdio>
#include <cstring>
#include <memory>
#include <sys/stat.h>
#include <unistd.h>

int main(int argc, char** argv)
{
    // A run's maps are captioned with the system's fonts, which only a GUI application reaches
    // (without a display: the tool shows no window). The other commands keep the plain
    // application, whose start says nothing on the error stream.
    const bool drawsMaps = argc > 1 && (std::strcmp(argv[1], "calc") == 0 || std::strcmp(argv[1], "calc-results") == 0);
    if (drawsMaps && qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    if (drawsMaps && qEnvironmentVariableIsEmpty("XDG_RUNTIME_DIR")) {
        // Outside a desktop session there is no runtime folder: Qt would take one of its own and
        // say so on the error stream, which is the tool's own message channel.
        const QByteArray dir = QByteArray("/tmp/aeris-runtime-") + QByteArray::number(qulonglong(::getuid()));
        ::mkdir(dir.constData(), 0700);
        qputenv("XDG_RUNTIME_DIR", dir);
    }
    const std::unique_ptr<QCoreApplication> app =
        drawsMaps ? std::make_unique<QGuiApplication>(argc, argv) : std::make_unique<QCoreApplication>(argc, argv);
    QLocale::setDefault(QLocale::system());
    aeris::AppPaths& paths = aeris::AppPaths::current();
    paths.setProgramDir(QCoreApplication::applicationDirPath());
    // A damaged database takes down a child of this tool, never the tool itself (see u_openprobe).
    aeris::db::setOpenProbe(aeris::db::batchToolProbe(QCoreApplication::applicationFilePath()));
    QTextStream out(stdout);
    QTextStream err(stderr);
    aeris::batch::Context ctx{paths, out, err};
    const int rc = aeris::batch::run(ctx, app->arguments().mid(1));
    out.flush();
    err.flush();
    aeris::db::shutdownClient();
    return rc;
}
