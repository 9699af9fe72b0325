// Every kept input of the fuzz targets (the seed corpus and every input that once crashed, hung
// or leaked) replayed through the same entry points as the fuzzer calls: each must return.
#include "u_fuzztargets.h"
#include "u_testregistry.h"

#include <QDir>
#include <QFile>
#include <QTest>

using namespace aeris;

class TestFuzzRegressions : public QObject {
    Q_OBJECT
private slots:
    void keptInputsReturn_data();
    void keptInputsReturn();
    void everyTargetHasSeeds_data();
    void everyTargetHasSeeds();
    // Frees the targets' shared state once all rows have run.
    void cleanupTestCase() { fuzz::releaseTargets(); }
};

namespace {
QString fuzzDir() { return QStringLiteral(AERIS_FUZZ_DIR); }
} // namespace

void TestFuzzRegressions::keptInputsReturn_data()
{
    QTest::addColumn<int>("target");
    QTest::addColumn<QString>("path");
    const auto& targets = fuzz::targets();
    for (int t = 0; t < int(targets.size()); ++t) {
        // Both the seed corpus and the regressions folder of each target are read; a missing
        // folder lists no files and so adds no rows.
        for (const char* kind : {"corpus", "regressions"}) {
            const QDir dir(fuzzDir() + u'/' + QLatin1String(kind) + u'/' + QLatin1String(targets[t].name));
            for (const QString& name : dir.entryList(QDir::Files, QDir::Name)) {
                const QByteArray row = QByteArray(targets[t].name) + '/' + kind + '/' + name.toUtf8();
                QTest::newRow(row.constData()) << t << dir.filePath(name);
            }
        }
    }
}

void TestFuzzRegressions::keptInputsReturn()
{
    QFETCH(int, target);
    QFETCH(QString, path);
    QFile f(path);
    QVERIFY2(f.open(QIODevice::ReadOnly), qPrintable(path));
    const QByteArray bytes = f.readAll();
    // The row passes if run returns; a fault or crash in a target aborts the whole test run.
    fuzz::targets()[size_t(target)].run(reinterpret_cast<const std::uint8_t*>(bytes.constData()), size_t(bytes.size()));
}

void TestFuzzRegressions::everyTargetHasSeeds_data()
{
    QTest::addColumn<QString>("name");
    for (const fuzz::Target& t : fuzz::targets()) QTest::newRow(t.name) << QString::fromLatin1(t.name);
}

void TestFuzzRegressions::everyTargetHasSeeds()
{
    QFETCH(QString, name);
    // Only the corpus is checked: a target may have no regressions, but it needs at least one seed
    // file.
    QVERIFY2(!QDir(fuzzDir() + QStringLiteral("/corpus/") + name).entryList(QDir::Files).isEmpty(), qPrintable(name));
}

AERIS_TEST(TestFuzzRegressions)
#include "tst_fuzzregressions.moc"
