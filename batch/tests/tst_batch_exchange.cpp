// The editor's exchange on the command line. The permit-norm program's DBF set: an object
// written as the set and read back into a fresh project, the files field by field, and the
// failures that must leave the object and the earlier set's files in a state nobody can
// mistake. The XML import and the paste of a table: the same code as the editor's menu items.

#include "DBF.h"
#include "u_codepage.h"
#include "u_batchrun.h"
#include "u_fbclient.h"
#include "u_paths.h"
#include "u_testdirs.h"
#include "u_testregistry.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLocale>
#include <QScopeGuard>
#include <QTest>

using namespace aeris;

namespace {

// A program folder with the databases and the templates of the set.
struct Run : test::BatchRun {
    Run()
    {
        QDir().mkpath(program.file(QStringLiteral("Data")));
        for (const char* t : {"INFO.FDB", "OBJ.FDB"}) program.copyTemplate(QLatin1String(t), QStringLiteral("Data/") + QLatin1String(t));
        QDir().mkpath(program.file(QStringLiteral("utils")));
        const QDir built(QStringLiteral(AERIS_PROGRAM_DIR "/utils"));
        for (const QString& t : built.entryList({QStringLiteral("*.dbf")}))
            QFile::copy(built.filePath(t), program.file(QStringLiteral("utils/") + t));
    }
    // Makes a project named and placed by name, together with its existing state's database.
    // Returns an empty string if either command fails; the || skips state 0 once new has failed.
    QString project(const QString& name)
    {
        const QString f = work.file(name);
        // The existing state's database is made at the first opening.
        if (exec({QStringLiteral("new"), f, name}) != 0 || exec({QStringLiteral("state"), f, QStringLiteral("0")}) != 0) return {};
        return f;
    }
};

// Runs the statements one by one on a project's existing-state database, the only database these
// checks write to.
void sql(const QString& project, const QStringList& statements)
{
    db::Connection c;
    c.setDatabaseName(project + QStringLiteral("/aer.dat/OBJ.FDB"));
    c.setParams(db::standardConnectParams());
    c.connect();
    for (const QString& s : statements) c.executeImmediate(s);
    c.disconnect();
}

// Every column the set carries, table by table, in key order; numbers to six digits.
QStringList objectRows(const QString& project)
{
    // One query per table that the set carries, with the emission and evolving data limited to
    // EMIS_TYPE 0. Each query ends in order by, so two projects with the same data list the same
    // rows.
    static const char* const queries[] = {
        "select SITE_ID, SITE_NAME from PROD_SITES order by 1",
        "select PROD_ID, PROD_NAME from PRODUCTIONS order by 1",
        "select SUBST_ID, SUBST_NAME from SUBSTANCES order by 1",
        "select SITE_ID, EMISSRC_ID, EMISSRC_NAME, EMISSRC_TYPE, X1, Y1, X2, Y2, ANGLE, HEIGHT, DIAMETER, SPEED, VOLUME, TEMP, "
        "DANGER_CLASS from EMISSION_SRC order by 1, 2",
        "select SITE_ID, EMISSRC_ID, VENT_ID, CHAIN_POS, GOU_CLASS, GOU_CODE, GOU_NAME, VOLUME_IN, TEMP_IN, VOLUME_OUT, TEMP_OUT "
        "from GOU order by 1, 2, 3, 4",
        "select SITE_ID, PROD_ID, EMISSRC_ID, VENT_ID, EVOLSRC_ID, EVOLSRC_NAME, EVOLSRC_NUM, LOAD, VOLUME, TEMP from EVOLVING_SRC "
        "order by 1, 3, 5",
        "select SITE_ID, EMISSRC_ID, SUBST_ID, GS, TY, METHOD from EMISSION_DATA where EMIS_TYPE = 0 order by 1, 2, 3",
        "select SITE_ID, EMISSRC_ID, EVOLSRC_ID, SUBST_ID, MGM3, METHOD from EVOLVING_DATA where EMIS_TYPE = 0 order by 1, 2, 3, 4",
        "select SITE_ID, EMISSRC_ID, VENT_ID, CHAIN_POS, SUBST_ID, MGM3_IN, MGM3_OUT, EFFECT from GOU_DATA order by 1, 2, 3, 4, 5",
    };
    db::Connection c;
    c.setDatabaseName(project + QStringLiteral("/aer.dat/OBJ.FDB"));
    c.setParams(db::standardConnectParams());
    c.connect();
    db::Transaction t(c);
    t.start();
    // The rows of all tables go into one list, each row prefixed with its table's name.
    QStringList rows;
    for (const char* q : queries) {
        db::Statement st(t, QString::fromLatin1(q));
        st.open();
        while (st.fetch()) {
            QStringList cells;
            // Nulls read "null", so they differ from empty text. Doubles keep six significant
            // digits, so 1.9635 stays 1.9635 and 0.0001234 prints as 0.0001234.
            for (const QVariant& v : st.row())
                cells << (v.isNull() ? QStringLiteral("null") : v.typeId() == QMetaType::Double ? QString::number(v.toDouble(), 'g', 6) : v.toString());
            // The table name is the word after " from ". For "select SITE_ID, SITE_NAME from
            // PROD_SITES order by 1" the first section gives "PROD_SITES order by 1" and the
            // second gives "PROD_SITES".
            rows << QString::fromLatin1(q).section(QStringLiteral(" from "), 1).section(u' ', 0, 0) + u':' + cells.join(u'|');
        }
    }
    // The read ends in a rollback, so comparing a project never changes it.
    t.rollback();
    c.disconnect();
    return rows;
}

// The records of a file of the set, fields joined by "|".
QStringList records(const QString& file)
{
    // Reads every record of a DBF file, with fields 1 to FieldCount joined by "|". First is called
    // only when there are records, and an empty file gives an empty list.
    dbf::TDBF t;
    t.setTableName(file);
    t.Open();
    QStringList out;
    if (t.RecordCount() > 0) t.First();
    for (int r = 0; r < t.RecordCount(); ++r) {
        QStringList cells;
        for (int f = 1; f <= t.FieldCount(); ++f) cells << t.GetFieldData(f);
        out << cells.join(u'|');
        t.Next();
    }
    t.Close();
    return out;
}

// Several sites, productions and substances; a source of every kind with the geometry the set
// can carry back; units with their efficiencies; evolving sources with their emissions.
const QStringList kObject = {
    QStringLiteral("insert into PROD_SITES values (1, 'Основний майданчик')"),
    QStringLiteral("insert into PROD_SITES values (2, 'Котельня є Ї і’')"),
    QStringLiteral("insert into PRODUCTIONS values (510, 'Ливарне виробництво')"),
    QStringLiteral("insert into PRODUCTIONS values (620, 'Фарбування')"),
    QStringLiteral("insert into SUBSTANCES values (400100301, 'Азоту діоксид')"),
    QStringLiteral("insert into SUBSTANCES values (500100330, 'Сірки діоксид')"),
    QStringLiteral("insert into EMISSION_SRC values (1, 1, 'Труба котельні', 0, 10, 20, null, null, null, 30, 0.5, 10, 1.9635, "
                   "120.5, 3)"),
    QStringLiteral("insert into EMISSION_SRC values (1, 2, 'Вентшахта', 1, 0, 0, 2, 0.5, null, 8, 0, 3, 3, 25, null)"),
    QStringLiteral("insert into EMISSION_SRC values (1, 3, 'Дорога', 2, 5, 5, 50, 60, null, 2, 0, 1.5, 0, 20, 4)"),
    QStringLiteral("insert into EMISSION_SRC values (2, 1, 'Склад `вугілля''', 3, -5, -7.5, 15, 12, 45, 5, 1, 1, 0.7854, 18, 2)"),
    QStringLiteral("insert into GOU values (1, 1, 1, 1, 12, '201', 'Циклон', 1.5, 120, 1.6, 110)"),
    QStringLiteral("insert into GOU values (1, 1, 1, 2, 0, null, 'Рукавний фільтр', null, null, null, null)"),
    QStringLiteral("insert into GOU_DATA values (1, 1, 1, 1, 400100301, 0, 150, 15, 90)"),
    QStringLiteral("insert into GOU_DATA values (1, 1, 1, 2, 500100330, 0, 15, 0.3, 98.5)"),
    QStringLiteral("insert into EVOLVING_SRC values (1, 510, 1, 1, 7, 'Піч плавильна', 2, 75.5, 1.2, 300)"),
    QStringLiteral("insert into EVOLVING_SRC values (2, 620, 1, 0, 1, 'Камера фарбування', null, null, null, null)"),
    QStringLiteral("insert into EMISSION_DATA values (1, 1, 400100301, 0, null, 0.125, null, 3.9, 'Розрахунковий')"),
    QStringLiteral("insert into EMISSION_DATA values (1, 1, 500100330, 0, null, 1.5, null, 47.3, 'Інструментальний')"),
    QStringLiteral("insert into EMISSION_DATA values (2, 1, 500100330, 0, null, 0.0001234, null, 0.002, null)"),
    QStringLiteral("insert into EVOLVING_DATA values (1, 1, 7, 400100301, 0, 250.5, null, null, null, 'Балансовий')"),
    QStringLiteral("insert into EVOLVING_DATA values (2, 1, 1, 500100330, 0, 12, null, null, null, null)"),
};

} // namespace

// Round trips of the DBF set between two projects, and the failures of export and import.
class TestDbfSet : public QObject {
    Q_OBJECT
private slots:
    void exportThenImport();
    void roundTripWithDecimalComma();
    void exportFailures();
    void importFailuresLeaveTheObject();
};

void TestDbfSet::exportThenImport()
{
    Run r;
    const QString a = r.project(QStringLiteral("a"));
    // kObject gives sources of EMISSRC_TYPE 0 to 3, two sites, two productions, two substances,
    // two cleaning units with their data, and two evolving sources.
    sql(a, kObject);
    // export-dbf writes the set into the project's kvota.dat folder and reports on err.
    QCOMPARE(r.exec({QStringLiteral("export-dbf"), a}), 0);
    const QString set = a + QStringLiteral("/kvota.dat");
    QCOMPARE(r.err, QStringLiteral("Експорт завершено: Для завершення експорту слід відкрити БД у Квоті6Х+:  %1 Експорт завершено успішно\n")
                        .arg(QDir::toNativeSeparators(set)));
    // Exactly these eleven files, sorted by name.
    QCOMPARE(QDir(set).entryList(QDir::Files, QDir::Name),
             (QStringList{"city.dbf", "eff_gou.dbf", "ist_v_go.dbf", "ist_vid.dbf", "istochn.dbf", "pro.dbf", "prom_pl.dbf",
                          "sost_vid.dbf", "sostav.dbf", "spis_pg.dbf", "substan.dbf"}));

    // The fields by position: the kinds of sources, the letter О, the emissions twice and the
    // method last, the codes of the substances, the names through the character table.
    const QStringList src = records(set + QStringLiteral("/istochn.dbf"));
    // istochn.dbf has one record per source, and the fourth record belongs to source 1 of site 2.
    QCOMPARE(src.size(), 4);
    auto field = [](const QString& record, int n) { return record.section(u'|', n - 1, n - 1); };
    QCOMPARE(field(src[0], 5), QStringLiteral("444.00"));
    QCOMPARE(field(src[0], 12), QStringLiteral("0.5000"));
    QCOMPARE(field(src[1], 5), QStringLiteral("666.00"));
    QCOMPARE(field(src[2], 5), QStringLiteral("555.00"));
    QCOMPARE(field(src[2], 12), QStringLiteral("1.5000"));
    QCOMPARE(field(src[3], 5), QStringLiteral("45.00"));
    QCOMPARE(field(src[3], 4), QStringLiteral("Склад $91вугўлля$27"));
    // Every source record carries the same letter in field 16.
    for (const QString& s : src) QCOMPARE(field(s, 16), QStringLiteral("О"));
    QCOMPARE(records(set + QStringLiteral("/prom_pl.dbf"))[1], QStringLiteral("1|2|Котельня ї ° ў$92|||"));
    QCOMPARE(records(set + QStringLiteral("/substan.dbf")),
             (QStringList{QStringLiteral("301|Азоту дўоксид||"), QStringLiteral("330|Сўрки дўоксид||")}));
    const QStringList emissions = records(set + QStringLiteral("/sostav.dbf"));
    // One record per EMISSION_DATA row. emissions[1] is source 1's row for 500100330, whose 1.5
    // and 47.3 each appear twice with different decimals.
    QCOMPARE(emissions.size(), 3);
    QCOMPARE(field(emissions[1], 4), QStringLiteral("330"));
    QCOMPARE(field(emissions[1], 6), QStringLiteral("1.5000000"));
    QCOMPARE(field(emissions[1], 16), QStringLiteral("47.3000"));
    QCOMPARE(field(emissions[1], 17), QStringLiteral("1.5000000"));
    QCOMPARE(field(emissions[1], 18), QStringLiteral("47.300000"));
    QCOMPARE(field(emissions[1], 23), QStringLiteral("Інструментальний"));
    // One record per production.
    QCOMPARE(records(set + QStringLiteral("/spis_pg.dbf")).size(), 2);
    QCOMPARE(field(records(set + QStringLiteral("/sost_vid.dbf"))[1], 4), QStringLiteral("0"));

    // Read back into a new project: the same object on every column the set carries.
    const QString b = r.project(QStringLiteral("b"));
    // The batch prints the editor's confirmation question on err and goes on without an answer;
    // out lists the nine tables with kObject's row counts.
    QCOMPARE(r.exec({QStringLiteral("import-dbf"), b, set}), 0);
    QCOMPARE(r.err, QStringLiteral("Увага: Дані існуючого стану об'єкта (джерела, ГОУ, викиди, речовини, виробництва і проммайданчики) "
                                   "буде замінено даними БД АРМ-АЕР з каталогу %1. Продовжити?\n")
                        .arg(QDir::toNativeSeparators(set)));
    QCOMPARE(r.out, QStringLiteral("PROD_SITES\t2\nPRODUCTIONS\t2\nSUBSTANCES\t2\nEMISSION_SRC\t4\nEVOLVING_SRC\t2\nGOU\t2\n"
                                   "EMISSION_DATA\t3\nEVOLVING_DATA\t2\nGOU_DATA\t2\n"));
    // Every column that objectRows reads comes back the same, with doubles compared to six digits.
    QCOMPARE(objectRows(b), objectRows(a));
}

// A Ukrainian user's numbers have a decimal comma on the way through the files.
void TestDbfSet::roundTripWithDecimalComma()
{
    // The scope guard puts the saved default locale back, even when a failed check returns from
    // the slot early, so later slots keep their locale.
    const QLocale before;
    QLocale::setDefault(QLocale(QLocale::Ukrainian, QLocale::Ukraine));
    const auto restore = qScopeGuard([&] { QLocale::setDefault(before); });
    Run r;
    const QString a = r.project(QStringLiteral("a"));
    sql(a, kObject);
    QCOMPARE(r.exec({QStringLiteral("export-dbf"), a}), 0);
    // Section 11 is field 12 of the first source, written with a decimal comma under this locale;
    // the import below reads it back to the same value.
    QCOMPARE(records(a + QStringLiteral("/kvota.dat/istochn.dbf"))[0].section(u'|', 11, 11), QStringLiteral("0,5000"));
    const QString b = r.project(QStringLiteral("b"));
    QCOMPARE(r.exec({QStringLiteral("import-dbf"), b, a + QStringLiteral("/kvota.dat")}), 0);
    QCOMPARE(objectRows(b), objectRows(a));
}

// Each failure gives 1 and keeps the files that the export could still write.
void TestDbfSet::exportFailures()
{
    Run r;
    const QString a = r.project(QStringLiteral("a"));
    sql(a, kObject);
    // A substance known only by its 2-ТП code has no code in the set: it is left out and named.
    sql(a, {QStringLiteral("insert into SUBSTANCES values (1200100000, 'Лише 2-ТП')"),
            QStringLiteral("insert into EMISSION_DATA (SITE_ID, EMISSRC_ID, SUBST_ID, GS, TY) values (1, 2, 1200100000, 1, 1)")});
    QCOMPARE(r.exec({QStringLiteral("export-dbf"), a}), 1);
    QVERIFY2(r.err.startsWith(QStringLiteral("Експорт: ")), qPrintable(r.err));
    QVERIFY2(r.err.contains(QStringLiteral("В процесі експорту виникли деякі помилки:  речовини без коду ГДК не експортовано "
                                           "(код 2-ТП / назва): 12001 / Лише 2-ТП")),
             qPrintable(r.err));
    const QString set = a + QStringLiteral("/kvota.dat");
    QCOMPARE(records(set + QStringLiteral("/substan.dbf")).size(), 2);
    QCOMPARE(records(set + QStringLiteral("/sostav.dbf")).size(), 3);

    // Without the productions' template the steps after it are not written, and no file of
    // the earlier export stays under their names.
    QVERIFY(QFile::remove(r.program.file(QStringLiteral("utils/pro.dbf"))));
    // With the extra substance deleted, only the missing template stands in the export's way this
    // time.
    sql(a, {QStringLiteral("delete from SUBSTANCES where SUBST_ID = 1200100000")});
    QCOMPARE(r.exec({QStringLiteral("export-dbf"), a}), 1);
    QVERIFY2(r.err.contains(QStringLiteral("виробництва: Не знайдено шаблон %1")
                                .arg(QDir::toNativeSeparators(r.program.file(QStringLiteral("utils/pro.dbf"))))),
             qPrintable(r.err));
    // The earlier export's files for those steps are gone rather than left stale. eff_gou.dbf
    // stays, and no file whose name starts with ~ is left in the folder.
    for (const char* gone : {"pro.dbf", "ist_vid.dbf", "sostav.dbf", "sost_vid.dbf"})
        QVERIFY2(!QFileInfo::exists(set + u'/' + QLatin1String(gone)), gone);
    QVERIFY(QFileInfo::exists(set + QStringLiteral("/eff_gou.dbf")));
    QCOMPARE(QDir(set).entryList({QStringLiteral("~*")}, QDir::Files), QStringList());

    // A value wider than its field fails its own file only.
    sql(a, {QStringLiteral("update EMISSION_SRC set HEIGHT = 123456789 where EMISSRC_ID = 2")});
    // The template goes back first, so the width is the only failure.
    QVERIFY(QFile::copy(QStringLiteral(AERIS_PROGRAM_DIR "/utils/pro.dbf"), r.program.file(QStringLiteral("utils/pro.dbf"))));
    QCOMPARE(r.exec({QStringLiteral("export-dbf"), a}), 1);
    QVERIFY2(r.err.contains(QStringLiteral("джерела викиду: SetFieldData: Недопустимый размер данных Ряд: 2, Поле: 11")), qPrintable(r.err));
    QVERIFY(!QFileInfo::exists(set + QStringLiteral("/istochn.dbf")));
    QVERIFY(QFileInfo::exists(set + QStringLiteral("/sostav.dbf")));

    // No project, no state: refused.
    QCOMPARE(r.exec({QStringLiteral("export-dbf"), a, QStringLiteral("--state"), QStringLiteral("3")}), 1);
    QCOMPARE(r.exec({QStringLiteral("export-dbf"), r.work.file(QStringLiteral("none"))}), 1);
}

// A failed import must leave the target's own data, site 9 and its source, as it was.
void TestDbfSet::importFailuresLeaveTheObject()
{
    Run r;
    const QString a = r.project(QStringLiteral("a"));
    sql(a, kObject);
    QCOMPARE(r.exec({QStringLiteral("export-dbf"), a}), 0);
    const QString set = a + QStringLiteral("/kvota.dat");
    const QString b = r.project(QStringLiteral("b"));
    sql(b, {QStringLiteral("insert into PROD_SITES values (9, 'Свій')"),
            QStringLiteral("insert into EMISSION_SRC (SITE_ID, EMISSRC_ID, EMISSRC_NAME) values (9, 1, 'Своє джерело')")});
    const QStringList before = objectRows(b);

    // No city.dbf: not a set.
    QVERIFY(QFile::rename(set + QStringLiteral("/city.dbf"), set + QStringLiteral("/city.old")));
    QCOMPARE(r.exec({QStringLiteral("import-dbf"), b, set}), 1);
    QCOMPARE(r.err, QStringLiteral("Помилка: Файл %1/city.dbf не знайдено\n").arg(QDir::toNativeSeparators(set)));
    QCOMPARE(objectRows(b), before);
    QVERIFY(QFile::rename(set + QStringLiteral("/city.old"), set + QStringLiteral("/city.dbf")));

    // A file missing, a file broken: nothing is replaced, and the message says what failed.
    QVERIFY(QFile::remove(set + QStringLiteral("/prom_pl.dbf")));
    QCOMPARE(r.exec({QStringLiteral("import-dbf"), b, set}), 1);
    // The first line of err is the replacement warning, and the error starts on the line after it.
    QVERIFY2(r.err.section(u'\n', 1).startsWith(QStringLiteral("Помилка: При імпорті виникли помилки, дані об'єкта не змінено: Помилка при перенесенні "
                                             "проммайданчиків: ")),
             qPrintable(r.err));
    QCOMPARE(objectRows(b), before);
    {
        QFile broken(set + QStringLiteral("/sostav.dbf"));
        QVERIFY(broken.open(QIODevice::WriteOnly | QIODevice::Truncate));
        broken.write("not a table");
    }
    // prom_pl.dbf is still missing at this point, so err is searched anywhere for the emissions'
    // failure instead of being checked at its start.
    QCOMPARE(r.exec({QStringLiteral("import-dbf"), b, set}), 1);
    QVERIFY2(r.err.contains(QStringLiteral("Помилка при перенесенні викидів від джерел викиду: ")), qPrintable(r.err));
    QCOMPARE(objectRows(b), before);
}

// The XML import and the paste of RTF table rows into a project's existing state.
class TestXmlAndPaste : public QObject {
    Q_OBJECT
private slots:
    void xmlReplacesTheExistingState();
    void pasteFromAnRtfFile();
};

void TestXmlAndPaste::xmlReplacesTheExistingState()
{
    Run r;
    const QString p = r.project(QStringLiteral("p"));
    sql(p, kObject);
    const QStringList before = objectRows(p);
    // The text is encoded as windows-1251 to match the file's declaration. It holds one substance,
    // one production, and one source with one emission, with X given with a decimal comma.
    const QByteArray xml = codepage::toCp1251(QStringLiteral(
        "<?xml version=\"1.0\" encoding=\"windows-1251\"?>\n<root>\n"
        "<emisrang:pollutanTVolume><invent:subsTCode>301</invent:subsTCode><invent:pollutanTCode>04001</invent:pollutanTCode>"
        "<invent:pollSubstName>Азоту діоксид</invent:pollSubstName></emisrang:pollutanTVolume>\n"
        "<disp:equipmenT><equip:equipmenTCode>510</equip:equipmenTCode><equip:equipmenTName>Ливарне</equip:equipmenTName></disp:equipmenT>\n"
        "<disp:srcEmission><disp:srcCode>7</disp:srcCode><disp:srcName>Труба</disp:srcName><disp:srcHeight>30</disp:srcHeight>"
        "<invcargo:srcX>10,5</invcargo:srcX><invcargo:srcY>20</invcargo:srcY><invent:gasDepletion>2</invent:gasDepletion>"
        "<invent:gasVelocity>5</invent:gasVelocity><invent:gasTemperature>120</invent:gasTemperature><disp:DangClass>3</disp:DangClass>"
        "<equip:equipmenTCode>510</equip:equipmenTCode>"
        "<disp:srcEmissions><invent:subsTCode>301</invent:subsTCode><invent:pollutanTCode>04001</invent:pollutanTCode>"
        "<disp:emissionG>0.5</disp:emissionG><disp:emissionPower>1.8</disp:emissionPower><disp:emissionConc>250</disp:emissionConc>"
        "<disp:emissionVolume>12</disp:emissionVolume></disp:srcEmissions></disp:srcEmission>\n</root>\n"));
    r.work.write(QStringLiteral("o.xml"), xml);
    // The existing state is replaced after the warning, and out lists every table with one row
    // each except the cleaning units; EVOLVING_SRC and EVOLVING_DATA also get one row.
    QCOMPARE(r.exec({QStringLiteral("import-xml"), p, r.work.file(QStringLiteral("o.xml"))}), 0);
    QVERIFY2(r.err.endsWith(QStringLiteral("Продовжити?\nІмпорт даних з XML: Імпорт завершено\n")), qPrintable(r.err));
    QCOMPARE(r.out, QStringLiteral("PROD_SITES\t1\nPRODUCTIONS\t1\nSUBSTANCES\t1\nEMISSION_SRC\t1\nEVOLVING_SRC\t1\nGOU\t0\n"
                                   "EMISSION_DATA\t1\nEVOLVING_DATA\t1\nGOU_DATA\t0\n"));

    // A file that holds nothing of the object's never empties it.
    sql(p, {QStringLiteral("delete from PROD_SITES"), QStringLiteral("delete from PRODUCTIONS"), QStringLiteral("delete from SUBSTANCES")});
    sql(p, kObject);
    r.work.write(QStringLiteral("empty.xml"), "<root></root>");
    // A root with no object data fails with 1 and does not empty the object.
    QCOMPARE(r.exec({QStringLiteral("import-xml"), p, r.work.file(QStringLiteral("empty.xml"))}), 1);
    QVERIFY2(r.err.contains(QStringLiteral("Помилка: У файлі ")), qPrintable(r.err));
    QCOMPARE(objectRows(p), before);
    // A missing file gives 1 and exactly one line on err.
    QCOMPARE(r.exec({QStringLiteral("import-xml"), p, r.work.file(QStringLiteral("none.xml"))}), 1);
    QCOMPARE(r.err, QStringLiteral("Помилка: Файл %1 не знайдено\n").arg(QDir::toNativeSeparators(r.work.file(QStringLiteral("none.xml")))));
}

void TestXmlAndPaste::pasteFromAnRtfFile()
{
    Run r;
    const QString p = r.project(QStringLiteral("p"));
    sql(p, kObject);
    // Two table rows: 1, 9 and a name in escaped bytes; then an empty cell, 10 and "-".
    r.work.write(QStringLiteral("t.rtf"), "{\\rtf \\trowd 1\\cell 9\\cell \\'cd\\'ee\\'e2\\'e5\\cell \\row \\trowd \\cell 10\\cell -\\cell \\row }");
    const QString file = r.work.file(QStringLiteral("t.rtf"));
    // Table 0 takes the sources, and the map gives each RTF column a field; emissrc_name shows
    // that names match without regard to case. The object's four sources plus the two pasted rows
    // make six.
    QCOMPARE(r.exec({QStringLiteral("paste"), p, file, QStringLiteral("0"), QStringLiteral("1=SITE_ID,2=EMISSRC_ID,3=emissrc_name")}), 0);
    QVERIFY2(r.err.isEmpty(), qPrintable(r.err));
    QVERIFY2(r.out.contains(QStringLiteral("EMISSION_SRC\t6\n")), qPrintable(r.out));
    QVERIFY(objectRows(p).contains(QStringLiteral("EMISSION_SRC:1|9|Нове|null|null|null|null|null|null|null|null|null|null|null|null")));
    // Wrong words are refused before anything is opened or written.
    struct Case {
        QStringList args;
        int rc;
        QString err;
    };
    // 7 is outside 0 to 5, and "1:SITE_ID" lacks "=", so both are argument errors (2). GS is not a
    // field of the sources' table, which fails the paste with 1.
    const Case cases[] = {
        {{QStringLiteral("7"), QStringLiteral("1=SITE_ID")}, 2, QStringLiteral("Помилка: таблиця для вставки - число від 0 до 5\n")},
        {{QStringLiteral("0"), QStringLiteral("1:SITE_ID")}, 2,
         QStringLiteral("Помилка: відповідність колонок має вигляд 1=SITE_ID,2=EMISSRC_ID,... (\"1:SITE_ID\")\n")},
        {{QStringLiteral("0"), QStringLiteral("1=SITE_ID,2=GS")}, 1, QStringLiteral("Вставка...: Таблиця «джерела викиду» не має поля GS\n")},
    };
    const QStringList before = objectRows(p);
    for (const Case& c : cases) {
        QCOMPARE(r.exec(QStringList{QStringLiteral("paste"), p, file} + c.args), c.rc);
        QCOMPARE(r.err, c.err);
        QCOMPARE(objectRows(p), before);
    }
    // "Видалити попереднє": the sources are the pasted ones, and what hung on the others is gone.
    QCOMPARE(r.exec({QStringLiteral("paste"), p, file, QStringLiteral("0"), QStringLiteral("1=SITE_ID,2=EMISSRC_ID"), QStringLiteral("--replace")}), 0);
    QVERIFY2(r.err.startsWith(QStringLiteral("Увага: Усі попередні записи таблиці «джерела викиду»")), qPrintable(r.err));
    QVERIFY2(r.out.startsWith(QStringLiteral("PROD_SITES\t2\nPRODUCTIONS\t2\nSUBSTANCES\t2\nEMISSION_SRC\t2\nEVOLVING_SRC\t0\nGOU\t0\n")), qPrintable(r.out));
}

AERIS_TEST(TestDbfSet)
AERIS_TEST(TestXmlAndPaste)
#include "tst_batch_exchange.moc"
