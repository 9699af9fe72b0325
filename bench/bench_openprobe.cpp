// What the first opening of a database file costs with the probe in a child of the batch tool,
// against an opening in this process alone: the object, inventory and dispersion databases of a
// new project, each opened anew (a fresh copy, so the probe runs every time).
// Usage: bench_openprobe [rounds]

#include "u_fbclient.h"
#include "u_openprobe.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <algorithm>
#include <cstdio>
#include <vector>

using namespace aeris;

namespace {

double openOnce(const QString& file)
{
    QElapsedTimer t;
    t.start();
    db::Connection c;
    c.setDatabaseName(file);
    c.connect();
    db::Transaction tr(c, db::TxReadOnly | db::TxReadCommitted | db::TxRecVersion);
    tr.start();
    db::Statement(tr, QStringLiteral("select count(*) from rdb$relations")).scalar();
    tr.commit();
    c.disconnect();
    return t.nsecsElapsed() / 1e9;
}

double median(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    const int rounds = argc > 1 ? std::max(1, atoi(argv[1])) : 15;
    QTemporaryDir dir;
    for (const char* name : {"OBJ.FDB", "INVENT.FDB", "CALC.FDB"}) {
        const QString from = QStringLiteral(AERIS_PROGRAM_DIR "/Data/") + QLatin1String(name);
        std::vector<double> plain, probed;
        for (int i = 0; i < rounds; ++i) {
            // A new file (new inode) each time: the probe never knows it yet.
            const QString file = dir.filePath(QStringLiteral("%1.%2").arg(QLatin1String(name)).arg(i));
            QFile::copy(from, file);
            db::setOpenProbe(std::nullopt);
            plain.push_back(openOnce(file));
            const QString second = file + QStringLiteral(".p");
            QFile::copy(from, second);
            db::setOpenProbe(db::batchToolProbe(QStringLiteral(AERIS_PROGRAM_DIR "/aeris-batch")));
            probed.push_back(openOnce(second));
        }
        std::printf("%-10s in-process %.3f s, with the probe %.3f s, the probe costs %.3f s (median of %d)\n", name, median(plain),
                    median(probed), median(probed) - median(plain), rounds);
    }
    db::shutdownClient();
    return 0;
}
