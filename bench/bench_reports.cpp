// The table viewer and the document engine with a 20 000-row table: filling the grid, saving
// it unchanged, and producing an RTF document of all rows, once with the table at the end of
// the template and once with 50 KB of text after it (every search inside a row must stop at
// the row's end, not read the rest of the template); prints times and peak memory.
//   QT_QPA_PLATFORM=offscreen build/bench/bench_reports

#include "genrtf.h"
#include "u_dataset.h"
#include "u_paths.h"
#include "u_tablegrid.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QHash>
#include <QTemporaryDir>
#include <cstdio>
#include <sys/resource.h>

using namespace aeris;

namespace {

// Report module over table R: it gives the grid its dataset and columns, finds a dataset row from
// the two key texts of a grid row, and reloads the data through its own transaction.
class Module : public reports::ReportModule {
public:
    db::Connection conn;
    db::Transaction tra{conn};
    db::Dataset ds;
    // Maps the text "SITE;ID" to a 1-based record number. It is built on the first LocateRow call
    // and cleared by Reload, so record numbers from a previous opening are never reused.
    QHash<QString, int> index;

    void DefineTable(int, reports::TableGrid& g) override
    {
        g.dataset = &ds;
        // Fields SITE, ID, NAME and V get group columns 0, 1, 1, 1.
        g.setShape(2, 1, 4);
        const char* fields[] = {"SITE", "ID", "NAME", "V"};
        for (int c = 0; c < 4; ++c) {
            g.fieldNames[size_t(c)] = QString::fromLatin1(fields[c]);
            g.groupColumn[size_t(c)] = c < 2 ? c : 1;
        }
    }
    // Returns -1 when the first key text is empty, -2 when the second is empty, 1 when the row is
    // found (the dataset is then on it), and 0 otherwise. Numbers are stored as r + 1, so the
    // default 0 from value() means "absent" and the stored number fits setRecNo. Example: SITE 3,
    // ID 5 is row 204, so the key "3;5" gives 205, and setRecNo(205) makes row 204 current.
    int LocateRow(int, const QStringList& t) override
    {
        if (t[0].isEmpty()) return -1;
        if (t[1].isEmpty()) return -2;
        if (index.isEmpty())
            for (int r = 0; r < ds.recordCount(); ++r)
                index.insert(ds.valueAt(r, 0).toString() + u';' + ds.valueAt(r, 1).toString(), r + 1);
        const int rec = index.value(t[0] + u';' + t[1], 0);
        if (rec > 0) ds.setRecNo(rec);
        return rec > 0 ? 1 : 0;
    }
    void Reload(int) override
    {
        // The transaction is rolled back and started again so that the reopened dataset reads from
        // a fresh transaction.
        if (tra.active()) tra.rollback();
        tra.start();
        ds.close();
        ds.open();
        index.clear();
    }
    db::Transaction* transaction() override { return &tra; }
};

// Restarts the timer after reading it, so consecutive calls time consecutive phases.
double ms(QElapsedTimer& t)
{
    const double v = double(t.nsecsElapsed()) / 1e6;
    t.restart();
    return v;
}

// ru_maxrss is a peak, in kilobytes on Linux; it only grows, so a difference between two readings
// shows only growth beyond the earlier peak.
long peakKb()
{
    rusage u{};
    getrusage(RUSAGE_SELF, &u);
    return u.ru_maxrss;
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    QTemporaryDir program, project;
    AppPaths paths(program.path());
    paths.setProjectDir(project.path());
    const QString file = program.filePath(QStringLiteral("r.fdb"));
    db::Connection::createDatabase(file, 4096, QStringLiteral("WIN1251"), db::standardConnectParams());
    Module m;
    m.conn.setDatabaseName(file);
    m.conn.connect();
    m.conn.executeImmediate(QStringLiteral("create table R (SITE integer not null, ID integer not null, NAME varchar(80),"
                                           " V double precision, constraint PK_R primary key (SITE, ID))"));
    m.tra.start();
    {
        db::Statement ins(m.tra, QStringLiteral("insert into R values (:s, :i, :n, :v)"));
        // SITE = i / 100 + 1 and ID = i % 100 + 1 give 200 × 100 distinct pairs, as the primary
        // key requires. Example: i = 12345 gives SITE 124, ID 46.
        for (int i = 0; i < 20000; ++i) {
            ins.setParam(QStringLiteral("s"), i / 100 + 1);
            ins.setParam(QStringLiteral("i"), i % 100 + 1);
            ins.setParam(QStringLiteral("n"), QStringLiteral("Джерело викиду номер %1").arg(i));
            ins.setParam(QStringLiteral("v"), i * 0.25);
            ins.execute();
        }
    }
    // Retaining keeps the transaction active, so the dataset can open on it.
    m.tra.commitRetaining();
    m.ds.setTransaction(&m.tra);
    m.ds.setSql(QStringLiteral("select * from R order by SITE, ID"));
    // The key fields SITE;ID let SaveTable find the stored rows.
    m.ds.setUpdateTable(QStringLiteral("R"), QStringLiteral("SITE;ID"));
    std::printf("peak memory after loading 20000 rows:  %ld KiB\n", peakKb());

    reports::TableGrid grid;
    m.DefineTable(1, grid);
    QElapsedTimer t;
    t.start();
    grid.FillGrid();
    std::printf("fill the grid (20000 rows):            %8.1f ms\n", ms(t));
    grid.SaveTable(m, 1);
    std::printf("save the grid unchanged:               %8.1f ms\n", ms(t));
    std::printf("peak memory:                           %ld KiB\n", peakKb());

    const QByteArray table = "{\\rtf1\\ansi\\ansicpg1251 Table *TABLE*\\par \\trowd\\clbrdrt\\brdrs\\clbrdrb\\brdrs\\cellx1000"
                             "\\clbrdrt\\brdrs\\clbrdrb\\brdrs\\cellx2000\\clbrdrt\\brdrs\\clbrdrb\\brdrs\\cellx6000"
                             "\\clbrdrt\\brdrs\\clbrdrb\\brdrs\\cellx8000 \\pard\\intbl \\cell \\cell \\cell \\cell\\row *TABLE*\\par ";
    QByteArray after;
    while (after.size() < 50 * 1024) after += "\\pard \\'cf\\'b3\\'e4\\'EF\\'e8\\'f1 (signature) and remarks after the table\\par\r\n";
    QDir().mkpath(program.filePath(QStringLiteral("Template")));
    // "big" ends right after the table; "bigtail" has the long text after it.
    for (const auto& [name, text] : {std::pair{"big", table + "}"}, std::pair{"bigtail", table + after + "}"}}) {
        QFile templ(program.filePath(QStringLiteral("Template/") + QString::fromLatin1(name) + QStringLiteral(".rtf")));
        templ.open(QIODevice::WriteOnly);
        templ.write(text);
    }
    m.ds.close();
    m.ds.setTag(1);
    // The tags are 1, 2, 2, 2 for SITE, ID, NAME and V, that is, the group column set by
    // DefineTable plus one.
    for (int c = 0; c < 4; ++c) m.ds.declareField(grid.fieldNames[size_t(c)]).setTag(c < 2 ? c + 1 : 2);
    rtf::DocumentEngine engine(paths);
    engine.datasets().set(0, &m.ds);
    // The peak is taken before printing, so the printed figure is only what printing adds.
    const long before = peakKb();
    for (const auto& [name, title] : {std::pair{"big", "RTF document of 20000 rows:           "},
                                      std::pair{"bigtail", "the same with 50 KB after the table:  "}}) {
        t.restart();
        engine.GenerateDocument(QString::fromLatin1(name));
        std::printf("%s %8.1f ms, %lld bytes\n", title, ms(t), qlonglong(QFile(engine.outputPath(QString::fromLatin1(name))).size()));
    }
    std::printf("peak memory growth while printing:     %ld KiB\n", peakKb() - before);
    db::shutdownClient();
    return 0;
}
