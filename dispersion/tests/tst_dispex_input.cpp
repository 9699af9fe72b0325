// The engine's input checks and robustness: values outside the method's ranges, damaged DBF
// files, tasks at the edges of the engine's bounds and map files that cannot be written. Every
// case runs the built engine on real DBF files made from its templates and must end with an
// error line naming the file (the record and the field where a value is at fault) or with its
// results; the engine never crashes nor runs away.

#include "DBF.h"
#include "u_dbfmake.h"
#include "u_testdirs.h"
#include "u_enginetask.h"
#include "u_testregistry.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTest>
#include <cmath>
#include <csignal>
#include <map>
#include <sys/resource.h>

using namespace aeris;

namespace {

using Record = std::map<int, QString>; // field number → value

// The header of a DBF file as written: where its records and fields lie.
struct RawDbf {
    QByteArray bytes;
    int headerLength = 0, recordLength = 0, count = 0;
    std::vector<std::pair<int, int>> fields; // offset in the record, length

    explicit RawDbf(const QString& path)
    {
        QFile f(path);
        if (!f.open(QIODevice::ReadOnly)) return;
        bytes = f.readAll();
        auto u8 = [&](int at) { return int(static_cast<unsigned char>(bytes[at])); };
        count = u8(4) | (u8(5) << 8) | (u8(6) << 16) | (u8(7) << 24);
        headerLength = u8(8) | (u8(9) << 8);
        recordLength = u8(10) | (u8(11) << 8);
        // Data starts at byte 1 of each record because byte 0 is the DBF deletion flag, a space
        // for a live record and '*' for a deleted one.
        int offset = 1;
        // Field descriptors are 32 bytes each, starting at byte 32, until the 0x0D terminator or
        // the end of the header. Each field's length is byte 16 of its descriptor, so fields of
        // lengths 3 and 5 lie at record offsets 1 and 4.
        for (int at = 32; at + 32 <= headerLength && bytes[at] != '\x0D'; at += 32) {
            fields.emplace_back(offset, u8(at + 16));
            offset += u8(at + 16);
        }
    }
    // Records are numbered from 1. With a header of 97 bytes and records of 20, record 3 starts at
    // byte 97 + 2·20 = 137.
    int recordAt(int record) const { return headerLength + (record - 1) * recordLength; }
    QByteArray field(int record, int field) const
    {
        // Fields are numbered from 1. Padding is trimmed, so a right-justified number compares as
        // plain text.
        const auto [offset, length] = fields[size_t(field - 1)];
        return bytes.mid(recordAt(record) + offset, length).trimmed();
    }
};

// A small valid task in the engine's input files: the method's reference stack, one separate
// point and a 1 km grid. Cases change it, or patch the written bytes, before the engine runs.
struct Task {
    // The task lives in its own temporary folder. `files` maps each DBF name to its records, and
    // `ini` is the text of dispex.ini, empty unless a case sets it.
    test::TempDir dir;
    std::map<QString, std::vector<Record>> files;
    QByteArray ini;

    Task()
    {
        files[QStringLiteral("city.dbf")] = {{{1, "1"}, {3, "25"}, {5, "7"}, {6, "200"}, {7, "90"}}};
        files[QStringLiteral("prom_pl.dbf")] = {{{1, "1"}, {2, "1"}, {4, "0"}, {5, "0"}, {6, "0"}}};
        files[QStringLiteral("substan.dbf")] = {{{1, "330"}, {3, "0.5"}, {4, "1"}}};
        files[QStringLiteral("f_r1.dbf")] = {{{1, "1"}, {3, "0"}, {4, "5"}, {16, "30"}}};
        // Site 7 is a 1000 × 1000 m square at the origin, with steps of 250 m in both directions,
        // so 5 × 5 = 25 grid nodes.
        files[QStringLiteral("f_r5.dbf")] = {{{1, "7"}, {2, "0"}, {3, "0"}, {4, "1000"}, {5, "1000"}, {6, "0"}, {7, "250"}, {8, "250"}}};
        files[QStringLiteral("f_r51.dbf")] = {{{1, "1"}, {2, "500"}, {3, "0"}}};
        // The reference stack stands at the origin and emits 12 (field 6 of its sostav.dbf
        // record).
        stack(1, 0, 0, 12);
    }
    // Adds one istochn.dbf record and one sostav.dbf record, linked by the same id in field 3.
    // Calling it again with a new id adds a further source.
    void stack(int id, double x, double y, double gs)
    {
        files[QStringLiteral("istochn.dbf")].push_back({{1, "1"}, {2, "1"}, {3, QString::number(id)}, {5, "444"}, {6, "1"},
                                                         {7, QString::number(x)}, {8, QString::number(y)}, {11, "35"}, {12, "1.4"},
                                                         {13, "10.77566"}, {14, "125"}});
        files[QStringLiteral("sostav.dbf")].push_back({{1, "1"}, {2, "1"}, {3, QString::number(id)}, {4, "330"}, {6, QString::number(gs)}});
    }
    QString folder() const { return dir.file(QStringLiteral("FILES")); }
    QString path(const QString& name) const { return QDir(folder()).filePath(name); }
    // Must run before `patch` or `patchField`, since those edit the bytes this writes.
    void write()
    {
        QVERIFY(test::writeEngineTask(dir.path(), files));
        QFile f(dir.file(QStringLiteral("dispex.ini")));
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(ini);
    }
    // Bytes of a written file replaced as they are, past any check of the program's writer.
    void patch(const QString& name, int at, const QByteArray& bytes)
    {
        QFile f(path(name));
        QVERIFY(f.open(QIODevice::ReadWrite));
        QVERIFY(f.seek(at));
        QCOMPARE(f.write(bytes), qint64(bytes.size()));
    }
    // Replaces a whole field of a 1-based record. The text is right-justified with spaces to the
    // field's width, so "0" in an 8-byte field becomes seven spaces and "0".
    void patchField(const QString& name, int record, int field, const QByteArray& text)
    {
        const RawDbf raw(path(name));
        // Both the field and the record must exist in the written file, and the text must fit the
        // field.
        QVERIFY(size_t(field) <= raw.fields.size() && record <= raw.count);
        const auto [offset, length] = raw.fields[size_t(field - 1)];
        QVERIFY(text.size() <= length);
        patch(name, raw.recordAt(record) + offset, text.rightJustified(length, ' '));
    }
    // `code` is -1 when the engine did not exit normally. `finished` is false when it ran past the
    // time limit and was killed.
    struct Run {
        int code;
        QString out;
        bool finished;
    };
    // The engine on the written files; `limits` runs in the engine's process before it starts.
    Run run(const std::function<void()>& limits = {})
    {
        QProcess p;
        // The modifier runs in the child after it is forked and before the engine is executed, so
        // limits set there bind only the engine.
        if (limits) p.setChildProcessModifier(limits);
        p.start(test::builtProgramDir() + QStringLiteral("/utils/dispex"),
                {QStringLiteral("--batch"), QStringLiteral("--folder"), folder(), QStringLiteral("--ini"), dir.file(QStringLiteral("dispex.ini")),
                 QStringLiteral("--template"), dir.file(QStringLiteral("ras_dsx.dbf"))});
        // The limit is 300 000 ms, five minutes. After a kill the exit status is no longer normal,
        // so `code` becomes -1.
        const bool finished = p.waitForFinished(300000);
        if (!finished) p.kill(), p.waitForFinished();
        // Every line, the first too, starts after a line break.
        return {p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1, QLatin1Char('\n') + QString::fromUtf8(p.readAllStandardOutput()),
                finished};
    }
    // Entries are sorted by name and exclude . and .., so two listings of the same folder compare
    // equal.
    QStringList entries() const { return QDir(folder()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot, QDir::Name); }
};

// The engine ended by itself with its results and maps.
#define VERIFY_DONE(r)                                                                                                                     \
    do {                                                                                                                                   \
        QVERIFY2((r).finished && (r).code == 0 && (r).out.endsWith(QStringLiteral("done\n")), qPrintable((r).out.right(2000)));           \
    } while (false)

} // namespace

class TestEngineInputChecks : public QObject {
    Q_OBJECT
private slots:
    void badValueIsNamed_data();
    void badValueIsNamed();
    void damagedFileIsRefused_data();
    void damagedFileIsRefused();
    void deletedRecordIsNotComputed();
    void extremeTaskCompletes_data();
    void extremeTaskCompletes();
    void largeGridStreamsToTheResultFile();
    void failedMapWriteKeepsTheOldMap_data();
    void failedMapWriteKeepsTheOldMap();
};

// A row with an empty file name patches no DBF. Its bad value comes only from the ini text.
void TestEngineInputChecks::badValueIsNamed_data()
{
    QTest::addColumn<QString>("file");
    QTest::addColumn<int>("field");
    QTest::addColumn<QByteArray>("value");
    QTest::addColumn<QByteArray>("ini");
    QTest::addColumn<QString>("error"); // the start of the error line

    // The error line must name the file, the record and the field, in that order.
    const QString source = QStringLiteral("istochn.dbf, record 1, field ");
    QTest::newRow("negative diameter") << "istochn.dbf" << 12 << QByteArray("-1.4") << QByteArray() << source + "12";
    QTest::newRow("zero diameter of a point source") << "istochn.dbf" << 12 << QByteArray("0") << QByteArray() << source + "12";
    QTest::newRow("negative volume") << "istochn.dbf" << 13 << QByteArray("-5") << QByteArray() << source + "13";
    QTest::newRow("NaN coordinate") << "istochn.dbf" << 7 << QByteArray("nan") << QByteArray() << source + "7";
    QTest::newRow("coordinate far away") << "istochn.dbf" << 8 << QByteArray("-2e9") << QByteArray() << source + "8";
    QTest::newRow("F of the emission 6") << "sostav.dbf" << 5 << QByteArray("6") << QByteArray() << "sostav.dbf, record 1, field 5";
    QTest::newRow("F of the emission 0.5") << "sostav.dbf" << 5 << QByteArray("0.5") << QByteArray() << "sostav.dbf, record 1, field 5";
    QTest::newRow("F of the substance 3.5") << "substan.dbf" << 4 << QByteArray("3.5") << QByteArray() << "substan.dbf, record 1, field 4";
    QTest::newRow("infinite emission") << "sostav.dbf" << 6 << QByteArray("inf") << QByteArray() << "sostav.dbf, record 1, field 6";
    QTest::newRow("direction step 1e-10") << "f_r1.dbf" << 16 << QByteArray("1e-10") << QByteArray() << "f_r1.dbf, record 1, field 16";
    QTest::newRow("direction step 1e-4") << "f_r1.dbf" << 16 << QByteArray("0.0001") << QByteArray() << "f_r1.dbf, record 1, field 16";
    QTest::newRow("NaN fixed direction") << "f_r1.dbf" << 17 << QByteArray("nan") << QByteArray() << "f_r1.dbf, record 1, field 17";
    QTest::newRow("zone point at 1e9 m") << "f_r51.dbf" << 2 << QByteArray("1e9") << QByteArray() << "f_r51.dbf, record 1, field 2";
    QTest::newRow("site number 1e15") << "f_r5.dbf" << 1 << QByteArray("1e15") << QByteArray() << "f_r5.dbf, record 1, field 1";
    // A step of 1e-8 m over 1000 m gives 1e11 + 1 nodes along one side. The expected error prefix
    // stops at the record, so any field may be named.
    QTest::newRow("grid past the node cap") << "f_r5.dbf" << 7 << QByteArray("1e-8") << QByteArray() << "f_r5.dbf, record 1";
    // These rows place the bad value in dispex.ini, and the error must name the section and the
    // key.
    QTest::newRow("MaxParts 1e10") << QString() << 0 << QByteArray() << QByteArray("[Calculation]\nMaxParts=1e10\n") << "dispex.ini, [Calculation] MaxParts";
    QTest::newRow("MaxParts below the split") << QString() << 0 << QByteArray() << QByteArray("[Calculation]\nMaxParts=5\n") << "dispex.ini, [Calculation] MaxParts";
    QTest::newRow("NaN map format") << QString() << 0 << QByteArray() << QByteArray("[Map]\nFormat=nan\n") << "dispex.ini, [Map] Format";
    QTest::newRow("mouth 1e10") << QString() << 0 << QByteArray() << QByteArray("[Calculation]\nMouth=1e10\n") << "dispex.ini, [Calculation] Mouth";
}

void TestEngineInputChecks::badValueIsNamed()
{
    QFETCH(QString, file);
    QFETCH(int, field);
    QFETCH(QByteArray, value);
    QFETCH(QByteArray, ini);
    QFETCH(QString, error);
    Task t;
    t.ini = ini;
    t.write();
    // The value is patched into the written bytes, so the writer never sees text such as "nan" or
    // "-2e9".
    if (!file.isEmpty()) t.patchField(file, 1, field, value);
    const Task::Run r = t.run();
    // `code > 0` rejects a crash (-1) and a timeout as well as a success.
    QVERIFY2(r.finished && r.code > 0, qPrintable(r.out));
    // Because `run` prepends a line break, "\nerror " also matches when the error is the engine's
    // first line.
    QVERIFY2(r.out.contains(QStringLiteral("\nerror ") + error), qPrintable(r.out));
    // A refused task must leave no result file behind.
    QVERIFY(!QFile::exists(t.path(QStringLiteral("ras_dsx.dbf"))));
}

void TestEngineInputChecks::damagedFileIsRefused_data()
{
    QTest::addColumn<int>("damage");
    QTest::newRow("last field one byte past the record") << 0;
    QTest::newRow("2046 fields of no length") << 1;
    QTest::newRow("more records than the file holds") << 2;
}

void TestEngineInputChecks::damagedFileIsRefused()
{
    QFETCH(int, damage);
    Task t;
    t.write();
    const QString name = QStringLiteral("f_r51.dbf");
    const RawDbf raw(t.path(name));
    if (damage == 0) {
        // Writing the record length one byte shorter, little-endian at bytes 10–11, makes the last
        // field end one byte past the record.
        const int shorter = raw.recordLength - 1;
        t.patch(name, 10, QByteArray(1, char(shorter & 0xFF)) + char(shorter >> 8));
    } else if (damage == 1) {
        // A header of 2046 descriptors of length 0, a record of the flag alone, 300 000 records.
        QByteArray bytes(32, '\0');
        // Version byte 3. Every descriptor below has length 0, so each record holds only its
        // 1-byte flag.
        bytes[0] = 3;
        // The header is 32 + 2046·32 + 1 = 65 505 bytes, which still fits the 16-bit length at
        // bytes 8–9.
        const int records = 300000, header = 32 + 2046 * 32 + 1;
        for (int k = 0; k < 4; ++k) bytes[4 + k] = char((records >> (8 * k)) & 0xFF);
        bytes[8] = char(header & 0xFF);
        bytes[9] = char(header >> 8);
        bytes[10] = 1;
        for (int i = 0; i < 2046; ++i) {
            QByteArray d(32, '\0');
            // Names run F000 to F099 and then repeat, so the 2046 names are not unique.
            d.replace(0, 4, QByteArray("F") + QByteArray::number(i % 100).rightJustified(3, '0'));
            d[11] = 'C';
            bytes += d;
        }
        bytes += '\x0D';
        bytes += QByteArray(records, ' ');
        QFile f(t.path(name));
        QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(bytes);
    } else {
        // The record count becomes 0x0FFFFFFF = 268 435 455, far beyond the records the file
        // holds.
        t.patch(name, 4, QByteArray("\xFF\xFF\xFF\x0F", 4));
    }
    const Task::Run r = t.run();
    QVERIFY2(r.finished && r.code > 0, qPrintable(r.out));
    // The error must name the damaged file by its full path, followed by ": ".
    QVERIFY2(r.out.contains(QStringLiteral("\nerror ") + t.path(name) + QStringLiteral(": ")), qPrintable(r.out));
}

void TestEngineInputChecks::deletedRecordIsNotComputed()
{
    // The second stack emits far more; its emission is deleted and must not count.
    Task t;
    // Stack 2 emits 1000 against stack 1's 12, so any share of it would show.
    t.stack(2, 0, 0, 1000);
    t.write();
    // '*' in the flag byte of sostav.dbf record 2 deletes only the emission. The istochn.dbf
    // record of stack 2 stays.
    t.patch(QStringLiteral("sostav.dbf"), RawDbf(t.path(QStringLiteral("sostav.dbf"))).recordAt(2), "*");
    VERIFY_DONE(t.run());
    const RawDbf res(t.path(QStringLiteral("ras_dsx.dbf")));
    int reached = 0;
    for (int rec = 1; rec <= res.count; ++rec) {
        // Field 14 may only be empty or 1 and field 19 must stay empty, so stack 2 appears in no
        // result.
        const QByteArray first = res.field(rec, 14);
        QVERIFY2(first.isEmpty() || first == "1", first.constData());
        QVERIFY(res.field(rec, 19).isEmpty());
        reached += first == "1";
    }
    // At least one node must name stack 1, so the check above cannot pass on results that are all
    // empty.
    QVERIFY(reached > 0);
}

void TestEngineInputChecks::extremeTaskCompletes_data()
{
    QTest::addColumn<Record>("site");
    QTest::addColumn<QByteArray>("dx");
    QTest::addColumn<QByteArray>("ini");
    QTest::addColumn<bool>("zoneFarAway");
    const QByteArray raster("[Map]\nMark=1\nZone=1\n"), vector("[Map]\nFormat=1\nMark=1\n");
    // The strip is 0 m long and 100 km wide with a step across of 10 m. With dx = 1e-8 this gives
    // 1 × 10 001 nodes.
    const Record strip{{1, "7"}, {2, "0"}, {3, "0"}, {4, "0"}, {5, "100000"}, {6, "0"}, {7, "1"}, {8, "10"}};
    QTest::newRow("no length, a step of 1e-8") << strip << QByteArray("1e-8") << raster << false;
    QTest::newRow("no length, a step of 1e-8, vector") << strip << QByteArray("1e-8") << vector << false;
    // A 1 m site with 1 m steps gives 2 × 2 nodes.
    const Record tiny{{1, "7"}, {2, "0"}, {3, "0"}, {4, "1"}, {5, "1"}, {6, "0"}, {7, "1"}, {8, "1"}};
    QTest::newRow("a 1 m site, the zone 10000 km away") << tiny << QByteArray() << raster << true;
    // 500/0.7 = 714.28, so 715 nodes along, and 300/3 + 1 = 101 across, turned by 30°.
    const Record fine{{1, "7"}, {2, "0"}, {3, "0"}, {4, "500"}, {5, "300"}, {6, "30"}, {7, "7"}, {8, "3"}};
    QTest::newRow("steps that do not divide the size") << fine << QByteArray("0.7") << raster << false;
}

void TestEngineInputChecks::extremeTaskCompletes()
{
    QFETCH(Record, site);
    QFETCH(QByteArray, dx);
    QFETCH(QByteArray, ini);
    QFETCH(bool, zoneFarAway);
    Task t;
    t.ini = ini;
    // Field 17 of f_r1.dbf, the fixed direction, is set to 270.
    t.files[QStringLiteral("f_r1.dbf")][0][17] = QStringLiteral("270");
    t.files[QStringLiteral("f_r5.dbf")] = {site};
    // The three zone points lie 1e7 m, 10 000 km, from the site.
    if (zoneFarAway)
        t.files[QStringLiteral("f_r51.dbf")] = {{{1, "1"}, {2, "-1e7"}, {3, "-1e7"}, {4, "1"}}, {{1, "2"}, {2, "1e7"}, {3, "-1e7"}, {4, "1"}},
                                                 {{1, "3"}, {2, "1e7"}, {3, "1e7"}, {4, "1"}}};
    t.write();
    if (!dx.isEmpty()) t.patchField(QStringLiteral("f_r5.dbf"), 1, 7, dx);
    const Task::Run r = t.run();
    VERIFY_DONE(r);
    // Every node is computed, the last one at the far side of the site, and the map is drawn.
    const double length = site.at(4).toDouble(), width = site.at(5).toDouble();
    const double step = dx.isEmpty() ? site.at(7).toDouble() : dx.toDouble();
    // Nodes include both ends. The 1e-9 keeps a quotient such as 2.9999999 from flooring one
    // short.
    const int nu = int(std::floor(length / step + 1e-9)) + 1, nv = int(std::floor(width / site.at(8).toDouble() + 1e-9)) + 1;
    const RawDbf res(t.path(QStringLiteral("ras_dsx.dbf")));
    // Results hold the grid nodes first, then one record for each zone point.
    QCOMPARE(res.count, nu * nv + int(t.files[QStringLiteral("f_r51.dbf")].size()));
    QCOMPARE(res.field(nu * nv, 1), QByteArray("0"));
    // The last node is offset u along the length and v across from the site's centre, then rotated
    // by the angle in field 6. For the 0.7 m case: u = 714·0.7 − 250 = 249.8, v = 150, x =
    // 249.8·cos30° − 150·sin30° ≈ 141.33.
    const double a = site.at(6).toDouble() * M_PI / 180, u = (nu - 1) * step - length / 2, v = (nv - 1) * site.at(8).toDouble() - width / 2;
    // A tolerance of 0.011 allows for coordinates stored with two decimals.
    QVERIFY(std::fabs(res.field(nu * nv, 4).toDouble() - (u * std::cos(a) - v * std::sin(a))) < 0.011);
    QVERIFY(std::fabs(res.field(nu * nv, 5).toDouble() - (u * std::sin(a) + v * std::cos(a))) < 0.011);
    // The map is named after site 7 and substance 330: .dxf for Format=1, .bmp otherwise.
    const QString map = t.path(ini.contains("Format=1") ? QStringLiteral("7_330.dxf") : QStringLiteral("7_330.bmp"));
    QVERIFY2(r.out.contains(QStringLiteral("map ") + map), qPrintable(r.out));
}

void TestEngineInputChecks::largeGridStreamsToTheResultFile()
{
    // A million nodes in an engine limited to 512 MB of address space: the results are written
    // as they are computed, not gathered first.
    Task t;
    t.files[QStringLiteral("f_r1.dbf")][0][6] = QStringLiteral("3");
    t.files[QStringLiteral("f_r1.dbf")][0][17] = QStringLiteral("270");
    // A 3000 m line of nodes. After the step is patched to 0.003 m it holds 3000/0.003 + 1 = 1 000
    // 001 nodes.
    t.files[QStringLiteral("f_r5.dbf")] = {{{1, "7"}, {2, "0"}, {3, "0"}, {4, "3000"}, {5, "0"}, {6, "0"}, {7, "1"}, {8, "1"}}};
    t.write();
    t.patchField(QStringLiteral("f_r5.dbf"), 1, 7, "0.003");
    const Task::Run r = t.run([] {
#ifndef AERIS_SANITIZE // the sanitizers reserve far more address space of their own
        // Caps the engine's address space at 512 MiB. Sanitizer builds set no cap.
        const rlimit mem{512ul << 20, 512ul << 20};
        ::setrlimit(RLIMIT_AS, &mem);
#endif
    });
    VERIFY_DONE(r);
    const RawDbf res(t.path(QStringLiteral("ras_dsx.dbf")));
    // One record per node plus one for the single zone point.
    QCOMPARE(res.count, 1000001 + 1);
    // At angle 0 the last node lies at u = 3000 − 1500 = 1500.
    QCOMPARE(res.field(1000001, 4).toDouble(), 1500.0);
    QVERIFY(res.field(1000001, 10).toDouble() > 0);
}

void TestEngineInputChecks::failedMapWriteKeepsTheOldMap_data()
{
    QTest::addColumn<QByteArray>("ini");
    QTest::addColumn<QString>("map");
    QTest::addColumn<bool>("diskFull"); // else a folder stands where the map goes
    const QByteArray raster("[Map]\nMark=1\n"), vector("[Map]\nFormat=1\nMark=1\n");
    QTest::newRow("raster, disk full") << raster << "7_330.bmp" << true;
    QTest::newRow("vector, disk full") << vector << "7_330.dxf" << true;
    QTest::newRow("raster, a folder in the way") << raster << "7_330.bmp" << false;
    QTest::newRow("vector, a folder in the way") << vector << "7_330.dxf" << false;
}

void TestEngineInputChecks::failedMapWriteKeepsTheOldMap()
{
    QFETCH(QByteArray, ini);
    QFETCH(QString, map);
    QFETCH(bool, diskFull);
    // A small grid and many sources: the result file is small, every map is larger.
    Task t;
    t.ini = ini;
    // Stacks 2 to 600 stand every 10 m from x = 20 to x = 6000, each emitting 0.01, making 600
    // sources with stack 1.
    for (int id = 2; id <= 600; ++id) t.stack(id, 10.0 * id, 0, 0.01);
    t.files[QStringLiteral("f_r1.dbf")][0][17] = QStringLiteral("270");
    // Steps of 500 m over 1000 m give only 3 × 3 nodes, so the result file stays small.
    t.files[QStringLiteral("f_r5.dbf")] = {{{1, "7"}, {2, "0"}, {3, "0"}, {4, "1000"}, {5, "1000"}, {6, "0"}, {7, "500"}, {8, "500"}}};
    t.write();
    const QString target = t.path(map);
    QByteArray old;
    // A first full run leaves a map to keep. Its size must exceed the 32 768-byte cap below so the
    // limited run cannot finish writing it. The result file is then removed so the second run must
    // write it again.
    if (diskFull) {
        VERIFY_DONE(t.run());
        QFile f(target);
        QVERIFY(f.open(QIODevice::ReadOnly));
        old = f.readAll();
        QVERIFY(old.size() > 32768);
        QFile::remove(t.path(QStringLiteral("ras_dsx.dbf")));
    } else {
        // A directory at the map's path makes the map impossible to write without any size limit.
        QVERIFY(QDir().mkpath(target));
    }
    const QStringList before = t.entries();
    const Task::Run r = t.run([diskFull] {
        if (!diskFull) return;
        // With SIGXFSZ ignored, a write past RLIMIT_FSIZE fails with an error instead of killing
        // the engine, so the engine must report it.
        std::signal(SIGXFSZ, SIG_IGN);
        const rlimit size{32768, 32768};
        ::setrlimit(RLIMIT_FSIZE, &size);
    });
    // The engine must stop with an error naming the map, and must not report done.
    QVERIFY2(r.finished && r.code > 0, qPrintable(r.out));
    QVERIFY2(r.out.contains(QStringLiteral("\nerror ") + target), qPrintable(r.out));
    QVERIFY(!r.out.contains(QStringLiteral("\ndone")));
    // The result file is written before the map and must remain after the map fails.
    QVERIFY(QFile::exists(t.path(QStringLiteral("ras_dsx.dbf"))));
    QStringList expected = before;
    // The expected listing is the earlier one plus the result file. Any other new name would be a
    // file the engine left behind.
    if (!expected.contains(QStringLiteral("ras_dsx.dbf"))) expected.append(QStringLiteral("ras_dsx.dbf"));
    expected.sort();
    QCOMPARE(t.entries(), expected); // no temporary left behind
    if (diskFull) {
        QFile f(target);
        QVERIFY(f.open(QIODevice::ReadOnly));
        // The earlier map must be byte-for-byte unchanged.
        QVERIFY(f.readAll() == old);
    } else {
        QVERIFY(QFileInfo(target).isDir());
    }
}

AERIS_TEST(TestEngineInputChecks)
#include "tst_dispex_input.moc"
