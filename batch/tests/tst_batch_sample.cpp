// The sample project the build makes (shell/sample, tools/mksample), walked through the batch tool
// as a user walks it through the windows after the first start: a copy of it in a temporary
// folder, its states, every report table and printed form, and a whole dispersion run by the
// real program, whose maps are captioned as the run window captions them.

#include "u_batchrun.h"
#include "u_codepage.h"
#include "u_copytree.h"
#include "u_history.h"
#include "u_testregistry.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QSet>
#include <QTest>
#include <cctype>

using namespace aeris;

namespace {

const QString kBuilt = QStringLiteral(AERIS_PROGRAM_DIR);

// A table as "table" prints it: the field names of the "@" line and the rows after it that have a
// cell filled (an empty table shows one empty row to type into).
struct TableText {
    QStringList fields;
    QList<QStringList> rows;
    explicit TableText(const QString& out)
    {
        bool data = false;
        for (const QString& line : out.split(u'\n')) {
            if (!data) {
                data = line == QLatin1String("@") || line.startsWith(QLatin1String("@\t"));
                if (data) fields = line.split(u'\t').mid(1);
            } else if (!line.trimmed().isEmpty()) {
                rows << line.split(u'\t');
            }
        }
    }
};

// The letters of a printed document as a reader sees them: \uN (and the byte that stands in for it)
// and \'hh (a byte of code page 1251) decoded, everything else left as the document writes it.
QString documentLetters(const QString& path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly)) return {};
    const QByteArray rtf = f.readAll();
    QString out;
    auto hexByte = [&](qsizetype at) { return QByteArray(1, char(rtf.mid(at, 2).toInt(nullptr, 16))); };
    for (qsizetype i = 0; i < rtf.size(); ++i) {
        if (rtf[i] == '\\' && i + 3 < rtf.size() && rtf[i + 1] == '\'') {
            out += codepage::fromCp1251(hexByte(i + 2));
            i += 3;
        } else if (rtf[i] == '\\' && i + 2 < rtf.size() && rtf[i + 1] == 'u' && (std::isdigit(uchar(rtf[i + 2])) || rtf[i + 2] == '-')) {
            qsizetype end = i + 3;
            while (end < rtf.size() && std::isdigit(uchar(rtf[end]))) ++end;
            out += QChar(ushort(rtf.mid(i + 2, end - i - 2).toInt()));
            i = end - 1;
            if (end < rtf.size() && rtf[end] == ' ') i = end;
            else if (end + 3 < rtf.size() && rtf[end] == '\\' && rtf[end + 1] == '\'') i = end + 3;
        } else {
            out += QLatin1Char(rtf[i]);
        }
    }
    return out;
}

// The count of one table of the object in a state, from the lines "TABLE<tab>n" of "state".
int objectCount(const QString& out, const QString& table)
{
    for (const QString& line : out.split(u'\n'))
        if (line.startsWith(table + u'\t')) return line.section(u'\t', 1).toInt();
    return -1;
}

} // namespace

class TestSampleWalk : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void projectAndStates();
    void reportsHoldTheStates_data();
    void reportsHoldTheStates();
    void everyTableHasItsRows_data();
    void everyTableHasItsRows();
    void everyDocumentPrints_data();
    void everyDocumentPrints();
    void calculationGivesResultsAndMaps();

private:
    test::BatchRun r;
    QString m_project;
    int table(const QStringList& args)
    {
        const int rc = r.exec(QStringList{QStringLiteral("table"), m_project} + args);
        return rc == 0 ? int(TableText(r.out).rows.size()) : -1;
    }
};

void TestSampleWalk::initTestCase()
{
    // A program folder of the test's own, as the build assembles one: the templates, the printed
    // forms, the engine with its DBF templates, and the batch tool itself for the run.
    QString failure;
    for (const char* folder : {"Data", "Template", "utils"}) {
        const QString name = QString::fromLatin1(folder);
        QVERIFY2(copyFolderTree(QDir(kBuilt).filePath(name), r.program.file(name), false, {}, &failure), qPrintable(failure));
    }
    QDir(r.program.file(QStringLiteral("utils/FILES"))).removeRecursively();
    QFile::remove(r.program.file(QStringLiteral("utils/dispex.ini")));
    QVERIFY(QFile::copy(QStringLiteral(AERIS_BATCH), r.program.file(QStringLiteral("aeris-batch"))));
    QFile::setPermissions(r.program.file(QStringLiteral("aeris-batch")), QFile::permissions(QStringLiteral(AERIS_BATCH)));

    // The sample as the build made it, copied as the first start copies it.
    const QDir samples(QDir(kBuilt).filePath(QStringLiteral("Sample")));
    const QStringList built = samples.entryList(QDir::Dirs | QDir::NoDotAndDotDot);
    QVERIFY2(!built.isEmpty(), qPrintable(samples.path()));
    QVERIFY(isProjectFolder(samples.filePath(built.first())));
    m_project = r.work.file(built.first());
    QVERIFY2(copyFolderTree(samples.filePath(built.first()), m_project, false, {}, &failure), qPrintable(failure));
}

void TestSampleWalk::projectAndStates()
{
    QCOMPARE(r.exec({QStringLiteral("info"), m_project}), 0);
    QVERIFY2(r.out.startsWith(QStringLiteral("Назва: Приклад: ")), qPrintable(r.out));
    QVERIFY2(r.out.contains(QStringLiteral("Стани: Існуюч. стан: 2024; Перспектива: 2025; Перспектива: 2026\n")), qPrintable(r.out));
    for (const char* report : {"Інвентаризація: є", "ОВНС: є", "Розсіювання: є"}) QVERIFY(r.out.contains(QString::fromUtf8(report)));

    // Every state opens whole, with both sites, its sources, their evolving sources and units.
    for (const char* state : {"0", "1", "2"}) {
        QCOMPARE(r.exec({QStringLiteral("state"), m_project, QLatin1String(state)}), 0);
        QVERIFY2(r.err.isEmpty(), qPrintable(r.err));
        QCOMPARE(objectCount(r.out, QStringLiteral("PROD_SITES")), 2);
        for (const char* t : {"PRODUCTIONS", "SUBSTANCES", "EMISSION_SRC", "EVOLVING_SRC", "GOU", "EMISSION_DATA", "EVOLVING_DATA", "GOU_DATA"})
            QVERIFY2(objectCount(r.out, QLatin1String(t)) > 0, t);
    }

    // The perspectives show each kind of change the impact assessment tells apart.
    QCOMPARE(r.exec({QStringLiteral("measures"), m_project}), 0);
    for (const char* change : {"2025 р.: джерело № 16 (пм.1): закрити", "зміни у ГОУ", "зміна складу викидів", "змінити параметри",
                               "2026 р.: джерело № 29 (пм.1): відкрити"})
        QVERIFY2(r.out.contains(QString::fromUtf8(change)), qPrintable(r.out));

    // Sources of all four kinds, as the calculation models them: a round mouth (444), a
    // rectangular one (666), a line (555) and an area (by its turning angle).
    QCOMPARE(r.exec({QStringLiteral("table"), m_project, QStringLiteral("2003")}), 0);
    const TableText sources(r.out);
    const qsizetype model = sources.fields.indexOf(QStringLiteral("MODEL_ANGLE"));
    QVERIFY(model >= 0);
    QSet<QString> kinds;
    for (const QStringList& row : sources.rows)
        kinds << (QStringList{"444", "555", "666"}.contains(row.value(model)) ? row.value(model) : QStringLiteral("area"));
    QCOMPARE(kinds, (QSet<QString>{"444", "555", "666", "area"}));
}

// What a report holds is what its state holds: the inventory and the impact assessment were
// transferred from the existing state, each dispersion database from its own state.
void TestSampleWalk::reportsHoldTheStates_data()
{
    QTest::addColumn<QString>("state");
    QTest::addColumn<QStringList>("tableArgs");
    QTest::addColumn<QString>("objectTable");
    QTest::newRow("2.1 evolving sources' emissions") << "0" << QStringList{"21"} << "EVOLVING_DATA";
    QTest::newRow("2.2 emissions") << "0" << QStringList{"22"} << "EMISSION_DATA";
    QTest::newRow("2.3 cleaning efficiency") << "0" << QStringList{"23"} << "GOU_DATA";
    for (const char* s : {"0", "1", "2"}) {
        QTest::addRow("sources of state %s", s) << s << QStringList{"2003", "--state", s} << "EMISSION_SRC";
        QTest::addRow("emissions of state %s", s) << s << QStringList{"2004", "--state", s} << "EMISSION_DATA";
    }
}

void TestSampleWalk::reportsHoldTheStates()
{
    QFETCH(QString, state);
    QFETCH(QStringList, tableArgs);
    QFETCH(QString, objectTable);
    QCOMPARE(r.exec({QStringLiteral("state"), m_project, state}), 0);
    const int expected = objectCount(r.out, objectTable);
    QVERIFY(expected > 0);
    QCOMPARE(table(tableArgs), expected);
    QVERIFY2(r.err.isEmpty(), qPrintable(r.err));
}

void TestSampleWalk::everyTableHasItsRows_data()
{
    QTest::addColumn<QString>("code");
    for (const char* code : {"21", "22", "23", "24", "1201", "1202", "1203", "1204", "1205", "1207", "1208", "1209", "1210", "1211",
                             "1212", "1301", "1306", "2001", "2002", "2003", "2004", "2005", "2006", "2007", "2011", "2012", "2013",
                             "2014", "2015", "2016"})
        QTest::newRow(code) << QString::fromLatin1(code);
}

// Every table the user opens first shows the example filled (the results come with a run).
void TestSampleWalk::everyTableHasItsRows()
{
    QFETCH(QString, code);
    QVERIFY2(table({code}) > 0, qPrintable(r.out + r.err));
    QVERIFY2(r.err.isEmpty(), qPrintable(r.err));
}

void TestSampleWalk::everyDocumentPrints_data()
{
    QTest::addColumn<QString>("code");
    QTest::addColumn<QString>("form");
    QTest::addColumn<QString>("shows"); // a text of the sample the form must show
    const char* const forms[][3] = {
        {"21", "inv_21", "Котел ДКВР-2,5-13 №1 (газ природний)"},
        {"22", "inv_22", "Котельня: димова труба котлів №1, №2 (газ природний)"},
        {"23", "inv_23", "Батарейний циклон БЦ-2"},
        {"24", "inv_24", "Столярні вироби і піддони"},
        {"1201", "ovns_rech", "Бенз(а)пірен"},
        {"1202", "ovns_dzherel", "Сушильна камера пиломатеріалів №3 (електрична)"},
        {"1203", "ovns_vykyd", "Сірчана кислота (за молекулою H2SO4)"},
        {"1204", "ovns_zalp", "Дизель-генератор резервного живлення"},
        {"1205", "ovns_gou", "Рукавний фільтр ФРКИ-60"},
        {"1207", "ovns_01gdk", "Ксилоли"},
        {"1208", "ovns_zahod", "Ліквідація джерела"},
        {"1209", "ovns_norm", "Уайт-спірит"},
        {"1210", "ovns_prop", "Формальдегід"},
        {"1211", "ovns_control", "Акредитована вимірювальна лабораторія"},
        {"1212", "ovns_conc", "1 раз на квартал"},
        {"1301", "ovns_d_rozr", "Марганець та сполуки"},
        {"1306", "ovns_d_cont", "недоцільно"},
        {"2001", "calc_meteo", "Житомир"},
        {"2002", "calc_prom", "Проммайданчик №2 (вул. Заводська, 5): механічний цех"},
        {"2003", "calc_dzherel", "Відкрита стоянка автотранспорту"},
        {"2004", "calc_vykyd", "0.296"},
        {"2005", "calc_rech", "Кислота оцтова"},
        {"2006", "calc_sum", "6040"},
        {"2007", "calc_fon", "1850"},
        {"2011", "calc_prom(z)", "механічний цех"},
        {"2012", "calc_rech(z)", "Ксилоли"},
        {"2013", "calc_sum(z)", "6204"},
        {"2014", "calc_majd(z)", "1000"},
        {"2015", "calc_zavdan", "Житомир"},
        {"title", "inv_title", "вул. Промислова, 12"},
        {"meteo", "ovns_meteo", "24.8"},
    };
    for (const auto& f : forms) QTest::newRow(f[0]) << QString::fromUtf8(f[0]) << QString::fromUtf8(f[1]) << QString::fromUtf8(f[2]);
}

// Every printed form comes out in the project's out folder, filled with the sample.
void TestSampleWalk::everyDocumentPrints()
{
    QFETCH(QString, code);
    QFETCH(QString, form);
    QFETCH(QString, shows);
    QCOMPARE(r.exec({QStringLiteral("print"), m_project, code}), 0);
    QVERIFY2(r.err.isEmpty(), qPrintable(r.err));
    const QString doc = r.out.trimmed();
    QCOMPARE(doc, QDir(m_project).filePath(QStringLiteral("out/") + form + QStringLiteral(".rtf")));
    QVERIFY2(documentLetters(doc).contains(shows), qPrintable(doc));
}

// A run of the existing state by the program as the user starts it: results at every node of the
// 1 km grid (50 m steps: 21 x 21) and at every separate point for each substance and group of the
// task, a captioned map of each, and the result tables printed.
void TestSampleWalk::calculationGivesResultsAndMaps()
{
    QProcess run;
    run.start(r.program.file(QStringLiteral("aeris-batch")), {QStringLiteral("calc"), m_project});
    QVERIFY(run.waitForFinished(120000));
    const QString out = QString::fromUtf8(run.readAllStandardOutput()), err = QString::fromUtf8(run.readAllStandardError());
    QCOMPARE(run.exitStatus(), QProcess::NormalExit);
    QVERIFY2(run.exitCode() == 0 && err.endsWith(QStringLiteral("Результати: Розрахунок завершено\n")), qPrintable(out + err));

    const int substances = table({QStringLiteral("2012")}), groups = table({QStringLiteral("2013")}), points = table({QStringLiteral("2016")});
    QCOMPARE(QDir(QDir(m_project).filePath(QStringLiteral("out"))).entryList({QStringLiteral("1_*.bmp")}, QDir::Files).size(),
             substances + groups);
    for (int option = 0; option < substances + groups; ++option) {
        const QString o = QString::number(option);
        QCOMPARE(table({QStringLiteral("2021"), QStringLiteral("--option"), o}), 21 * 21);
        QCOMPARE(table({QStringLiteral("2023"), QStringLiteral("--option"), o}), points);
        QVERIFY2(r.err.isEmpty(), qPrintable(r.err));
    }
    // The engine finds no largest concentration away from the nodes and points: the table of
    // maxima opens empty.
    QCOMPARE(table({QStringLiteral("2022")}), 0);
    for (const char* code : {"2021", "2022", "2023"}) {
        QCOMPARE(r.exec({QStringLiteral("print"), m_project, QLatin1String(code)}), 0);
        QVERIFY(QFileInfo(r.out.trimmed()).size() > 0);
    }
    // The task's table of separate points has no printed form.
    QCOMPARE(r.exec({QStringLiteral("print"), m_project, QStringLiteral("2016")}), 1);
}

AERIS_TEST(TestSampleWalk)
#include "tst_batch_sample.moc"
