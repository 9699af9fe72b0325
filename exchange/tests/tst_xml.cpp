// The XML import: files written here from a line-by-line description, in code page 1251,
// imported into a copy of the empty object database, the object read back table by table.

#include "d_xml.h"
#include "u_codepage.h"
#include "u_fbclient.h"
#include "u_testdirs.h"
#include "u_objecttables.h"
#include "u_testregistry.h"

#include <QDir>
#include <QLocale>
#include <QMap>
#include <QRegularExpression>
#include <QTest>

using namespace aeris;
using test::compareObjects;
using test::ObjectRows;
using test::ScopedLocale;

namespace {


// A file described line by line: "tag: child=value; child=value" is a record (its start tag
// carries an attribute), a line indented by two blanks an item of the record above it. A value
// "/" writes the child self-closing; a child not named is not written; "{d}" is the decimal
// separator of the file.
const QRegularExpression kChildSeparator(QStringLiteral("; (?=\\w+:\\w+=)")); // "; " before "prefix:name="

// Builds the bytes of an import file from lines in the form described above. Each record is kept
// open until the next record or the end, so the indented items that follow it are written inside
// it.
QByteArray xmlBytes(const QStringList& lines, const QString& decimal = QStringLiteral("."))
{
    // The declared encoding matches the conversion to code page 1251 at the end.
    QString out = QStringLiteral("<?xml version=\"1.0\" encoding=\"windows-1251\"?>\r\n<disp:document>\r\n");
    // Closing tag of the record written last. It stays empty until the first record, so nothing is
    // closed before it.
    QString closeRecord;
    // Numbers the records only, not the items, from 1 upward.
    int n = 0;
    // Writes a start tag with its children and returns it with the matching end tag, so the caller
    // decides when to close.
    const auto element = [](const QString& line, const QString& indent, const QString& attributes) {
        // The tag is the text before the first ": ". Tags such as "disp:equipmenT" hold only a
        // bare colon, so they stay whole. trimmed() drops the two-blank indent of an item line.
        const QString tag = line.section(QStringLiteral(": "), 0, 0).trimmed();
        QString s = indent + u'<' + tag + attributes + QStringLiteral(">\r\n");
        // The split happens only at "; " followed by "prefix:name=". A value such as "Цех &amp;
        // склад" has "; " inside it and still stays one child.
        for (const QString& child : line.section(QStringLiteral(": "), 1).split(kChildSeparator, Qt::SkipEmptyParts)) {
            // The name is taken up to the first '=' and the value is everything after it, blanks
            // included. "disp:DangClass= 3 " therefore keeps " 3 ", and "disp:DangClass=" gives an
            // empty element rather than no element.
            const QString name = child.section(u'=', 0, 0), value = child.section(u'=', 1);
            // Children are indented two blanks deeper than their parent: two for a record, four
            // for an item.
            s += indent + QStringLiteral("  ") +
                 (value == u'/' ? u'<' + name + QStringLiteral("/>") : u'<' + name + u'>' + value + QStringLiteral("</") + name + u'>') +
                 QStringLiteral("\r\n");
        }
        // The end tag is returned apart from the opening part, so the caller can hold a record
        // open.
        return std::pair{s, indent + QStringLiteral("</") + tag + QStringLiteral(">\r\n")};
    };
    for (const QString& line : lines) {
        // An item is closed at once. It is placed inside the record still open, because that
        // record's end tag has not been written yet.
        if (line.startsWith(QStringLiteral("  "))) {
            const auto [open, close] = element(line, QStringLiteral("  "), {});
            out += open + close;
            continue;
        }
        // Closes the previous record before a new one starts. On the first record this appends
        // nothing.
        out += closeRecord;
        // ++n gives the first record n="1", the second n="2", and so on, whatever their tags.
        const auto [open, close] = element(line, {}, QStringLiteral(" n=\"%1\"").arg(++n));
        out += open;
        closeRecord = close;
    }
    // Closes the last record, if any, before the document's end tag. With no lines the file holds
    // only the empty document element.
    out += closeRecord + QStringLiteral("</disp:document>\r\n");
    // Done on the whole text after assembly. With "," the value "12{d}5" becomes "12,5".
    out.replace(QStringLiteral("{d}"), decimal);
    return codepage::toCp1251(out);
}

// A file of every element of the vocabulary. Its records come in an order of their own
// (substances last): the rows refer to each other whatever the order.
QStringList wholeFileLines()
{
    // Entity references such as &lt; are written as they stand, so the file itself carries them
    // escaped. Codes with blanks, such as " 2902 " and " 3 ", check that numbers are read past
    // surrounding blanks.
    return {
        QStringLiteral("disp:equipmenT: equip:equipmenTCode=1; equip:equipmenTName=Котельня &lt;К-1&gt;"),
        QStringLiteral("disp:equipmenT: equip:equipmenTCode=2; equip:equipmenTName=Цех &amp; склад"),
        // No evolving source: it gets one of its own.
        QStringLiteral("disp:srcEmission: disp:srcCode=-; disp:srcName=Свіча; disp:srcHeight=12{d}5; disp:srcSizes=/; "
                       "invcargo:srcX=10{d}25; invcargo:srcY=-3{d}5; invent:gasDepletion=1{d}2; invent:gasVelocity=4{d}5; "
                       "invent:gasTemperature=120; disp:DangClass=; equip:equipmenTCode=2"),
        QStringLiteral("  disp:srcEmissions: invent:subsTCode=301; invent:pollutanTCode=/; disp:emissionG=0{d}5; "
                       "disp:emissionPower=1{d}8; disp:emissionConc=100; disp:emissionVolume=15{d}77"),
        QStringLiteral("  disp:srcEmissions: invent:subsTCode=301; invent:pollutanTCode=12345; disp:emissionG=0{d}25; "
                       "disp:emissionPower=0{d}9; disp:emissionConc=; disp:emissionVolume=7{d}9"),
        QStringLiteral("disp:srcEmission: disp:srcCode=1; disp:srcName=Труба &lt;ТЕЦ&gt;; disp:srcHeight=30; disp:srcSizes=0{d}8; "
                       "invcargo:srcX=100; invcargo:srcY=200; invent:gasDepletion=2{d}5; invent:gasVelocity=5; "
                       "invent:gasTemperature=90; disp:DangClass= 3 ; equip:equipmenTCode=1"),
        QStringLiteral("  disp:srcEmissions: invent:subsTCode=2902; disp:emissionG=1{d}5; disp:emissionPower=5{d}4; "
                       "disp:emissionConc=600; disp:emissionVolume=47{d}3"),
        QStringLiteral("disp:srcEmission: disp:srcCode=2; disp:srcName=Аспірація; disp:srcHeight=15; invcargo:srcX=0; "
                       "invcargo:srcY=0; invent:gasDepletion=0{d}7; invent:gasVelocity=3; invent:gasTemperature=25; "
                       "disp:DangClass=4; equip:equipmenTCode=1"),
        // Three units of two sources, chained in the order of the file.
        QStringLiteral("disp:gasCleanEquipProps: disp:srcCode=1; disp:gasCleanEquipCode=12; disp:gasCleanEquipName=Циклон; "
                       "disp:gasInDepletion=2{d}5; disp:gasOutDepletion=2{d}6"),
        QStringLiteral("  disp:pollCleanProps: invent:subsTCode=2902; invent:pollutanTCode=/; invent:emissionOutConc=60; "
                       "invent:gasCleanEquipCoeff=90; disp:emissionInConc=600"),
        QStringLiteral("disp:gasCleanEquipProps: disp:srcCode=2; disp:gasCleanEquipCode=; disp:gasCleanEquipName=Фільтр &lt;Ф&gt;; "
                       "disp:gasOutDepletion=0{d}75"),
        QStringLiteral("disp:gasCleanEquipProps: disp:srcCode=1; disp:gasCleanEquipCode=3; disp:gasCleanEquipName=Скрубер; "
                       "disp:gasInDepletion=/; disp:gasOutDepletion=2{d}7"),
        QStringLiteral("  disp:pollCleanProps: invent:subsTCode=2902; invent:emissionOutConc=6; invent:gasCleanEquipCoeff=90{d}5; "
                       "disp:emissionInConc=60"),
        QStringLiteral("disp:srcEvolving: disp:srcCode=1; disp:formationSrcCode=7; disp:formationSrcName=Піч &lt;1&gt;; "
                       "invent:gasDepletion=0{d}9; invent:gasTemperature=150"),
        QStringLiteral("  disp:srcEmissions: invent:subsTCode=2902; invent:pollutanTCode=/; disp:emissionG=1{d}5; "
                       "disp:emissionPower=5{d}4; disp:emissionConc=600"),
        QStringLiteral("disp:srcEvolving: disp:srcCode=2; disp:formationSrcCode=-; disp:formationSrcName=Верстат; "
                       "invent:gasTemperature=25"),
        QStringLiteral("emisrang:pollutanTVolume: invent:subsTCode=301; invent:pollutanTCode=/; invent:pollSubstName=Азоту діоксид"),
        QStringLiteral("emisrang:pollutanTVolume: invent:subsTCode=301; invent:pollutanTCode=12345; "
                       "invent:pollSubstName=Азоту діоксид (2ТП)"),
        QStringLiteral("emisrang:pollutanTVolume: invent:subsTCode= 2902 ; invent:pollutanTCode=; invent:pollSubstName=Пил &amp; сажа"),
    };
}


// What the whole file gives.
ObjectRows wholeObject()
{
    // Worked links from the lines above. Source code "-" becomes EMISSRC_ID 0. The candle has no
    // srcEvolving, so EVOLVING_SRC gets "1/2/0/0/1/…/1.2/120": its production 2, evolving source
    // 1, with gasDepletion as VOLUME and gasTemperature as TEMP. Its emissions are repeated in
    // EVOLVING_DATA without TY. The substance with pollutant code 12345 and code 301 gets ID
    // 1234500301 (12345 × 100000 + 301). GOU CHAIN_POS follows the file order 1, 2, 3 across both
    // sources. GOU_CLASS takes gasCleanEquipCode.
    return {
        {QStringLiteral("PROD_SITES"), {QStringLiteral("1/~")}},
        {QStringLiteral("PRODUCTIONS"), {QStringLiteral("1/Котельня <К-1>"), QStringLiteral("2/Цех &amp; склад")}},
        {QStringLiteral("SUBSTANCES"),
         {QStringLiteral("301/Азоту діоксид"), QStringLiteral("2902/Пил &amp; сажа"), QStringLiteral("1234500301/Азоту діоксид (2ТП)")}},
        // SITE_ID/EMISSRC_ID/EMISSRC_NAME/EMISSRC_TYPE/X1/Y1/X2/Y2/ANGLE/HEIGHT/DIAMETER/SPEED/VOLUME/TEMP/DANGER_CLASS
        {QStringLiteral("EMISSION_SRC"),
         {QStringLiteral("1/0/Свіча/0/10.25/-3.5/~/~/~/12.5/~/4.5/1.2/120/~"),
          QStringLiteral("1/1/Труба <ТЕЦ>/0/100/200/~/~/~/30/0.8/5/2.5/90/3"),
          QStringLiteral("1/2/Аспірація/0/0/0/~/~/~/15/~/3/0.7/25/4")}},
        // SITE_ID/EMISSRC_ID/SUBST_ID/EMIS_TYPE/MGM3/GS/KGH/TY/METHOD
        {QStringLiteral("EMISSION_DATA"),
         {QStringLiteral("1/0/301/0/100/0.5/1.8/15.77/~"), QStringLiteral("1/0/1234500301/0/~/0.25/0.9/7.9/~"),
          QStringLiteral("1/1/2902/0/600/1.5/5.4/47.3/~")}},
        // SITE_ID/PROD_ID/EMISSRC_ID/VENT_ID/EVOLSRC_ID/EVOLSRC_NAME/EVOLSRC_NUM/LOAD/VOLUME/TEMP
        {QStringLiteral("EVOLVING_SRC"),
         {QStringLiteral("1/2/0/0/1/~/~/~/1.2/120"), QStringLiteral("1/1/1/0/7/Піч <1>/~/~/0.9/150"),
          QStringLiteral("1/1/2/0/0/Верстат/~/~/~/25")}},
        // SITE_ID/EMISSRC_ID/EVOLSRC_ID/SUBST_ID/EMIS_TYPE/MGM3/GS/KGH/TY/METHOD
        {QStringLiteral("EVOLVING_DATA"),
         {QStringLiteral("1/0/1/301/0/100/0.5/1.8/~/~"), QStringLiteral("1/0/1/1234500301/0/~/0.25/0.9/~/~"),
          QStringLiteral("1/1/7/2902/0/600/1.5/5.4/~/~")}},
        // SITE_ID/EMISSRC_ID/VENT_ID/CHAIN_POS/GOU_CLASS/GOU_CODE/GOU_NAME/VOLUME_IN/TEMP_IN/VOLUME_OUT/TEMP_OUT
        {QStringLiteral("GOU"),
         {QStringLiteral("1/1/0/1/12/~/Циклон/2.5/~/2.6/~"), QStringLiteral("1/1/0/3/3/~/Скрубер/~/~/2.7/~"),
          QStringLiteral("1/2/0/2/~/~/Фільтр <Ф>/~/~/0.75/~")}},
        // SITE_ID/EMISSRC_ID/VENT_ID/CHAIN_POS/SUBST_ID/EMIS_TYPE/MGM3_IN/MGM3_OUT/EFFECT
        {QStringLiteral("GOU_DATA"), {QStringLiteral("1/1/0/1/2902/0/600/60/90"), QStringLiteral("1/1/0/3/2902/0/60/6/90.5")}},
    };
}

// An object database and an XML file of one test.
struct XmlImport {
    // Declared first, so it exists before the members below use it in their initializers. Moving
    // it down would run copyTemplate on an unconstructed folder.
    test::TempDir dir;
    // Each test imports into its own copy of the template database, so tests cannot see each
    // other's rows.
    QString objectDb = dir.copyTemplate(QStringLiteral("OBJ.FDB"));
    // Only a path. The file is written by import or by the test itself.
    QString xmlFile = dir.file(QStringLiteral("object.xml"));
    // Kept as a member so tests can check that its database connection is closed after an import.
    xml::TDataModuleIXML module;

    // Overwrites object.xml on every call, so a second import in one test reads the new bytes.
    xml::XmlImportOutcome import(const QByteArray& bytes)
    {
        dir.write(QStringLiteral("object.xml"), bytes);
        return importFile(xmlFile);
    }

    // Lets a test import from a path other than object.xml, such as a missing file or a folder.
    xml::XmlImportOutcome importFile(const QString& path) { return module.ImportXml(path, objectDb); }

    // Reads the object back from the database file, as the rows compared against.
    ObjectRows object() const { return test::objectTables(objectDb); }
};


// The whole message of an import with nothing skipped.
const QString kDone = QStringLiteral("Імпорт завершено");
// Prefix of the message when records are skipped. The counts per kind of record follow, separated
// by ", ".
const QString kSkipped = QStringLiteral("Імпорт завершено\r\nПропущено записів без ключа або з ключем, якого немає: ");
// Prefix of the message of a failed import. The reason of the failure follows.
const QString kNotImported = QStringLiteral("Імпорт не виконано, дані об'єкта не змінено:\r\n");

// Small records for the cases of skipped records.
const QString kSubstance = QStringLiteral("emisrang:pollutanTVolume: invent:subsTCode=301; invent:pollSubstName=Азоту діоксид");
// A production with code 1, the one that source() refers to.
const QString kProduction = QStringLiteral("disp:equipmenT: equip:equipmenTCode=1; equip:equipmenTName=Котельня");
// An item line, so it belongs to the record before it. %1 is the substance code, and
// arg(QString()) leaves the code empty.
const QString kEmission = QStringLiteral("  disp:srcEmissions: invent:subsTCode=%1; disp:emissionG=1; disp:emissionPower=2; "
                                         "disp:emissionConc=3; disp:emissionVolume=4");

// A source of height "<code>.5" and production 1, without the children named in `omit`.
QString source(const QString& code, const QStringList& omit = {})
{
    // arg() fills every %1, so code "9" gives name "Труба 9" and height "9{d}5", that is 9.5.
    QString line = QStringLiteral("disp:srcEmission: disp:srcCode=%1; disp:srcName=Труба %1; disp:srcHeight=%1{d}5; "
                                  "invcargo:srcX=1; invcargo:srcY=2; invent:gasDepletion=3; invent:gasVelocity=4; "
                                  "invent:gasTemperature=5; disp:DangClass=2; equip:equipmenTCode=1")
                       .arg(code);
    // Removes "name=value" and the "; " after it when there is one, so the last child can be
    // omitted too. escape() keeps the name from being read as a pattern.
    for (const QString& child : omit) line.remove(QRegularExpression(QRegularExpression::escape(child) + QStringLiteral("=[^;]*(; )?")));
    return line;
}

QString sourceRow(int code)
{
    // The EMISSION_SRC row that source(code) gives: X1 1, Y1 2, height code.5, no diameter, speed
    // 4 from gasVelocity, volume 3 from gasDepletion, temperature 5 and danger class 2.
    return QStringLiteral("1/%1/Труба %1/0/1/2/~/~/~/%1.5/~/4/3/5/2").arg(code);
}

QString emissionRow(int source, int substance = 301)
{
    // The EMISSION_DATA row of kEmission: MGM3 3 from emissionConc, GS 1 from emissionG, KGH 2
    // from emissionPower and TY 4 from emissionVolume.
    return QStringLiteral("1/%1/%2/0/3/1/2/4/~").arg(source).arg(substance);
}

} // namespace

class TestXmlImport : public QObject {
    Q_OBJECT
private slots:
    void wholeFile_data();
    void wholeFile();
    void skippedRecords_data();
    void skippedRecords();
    void failures_data();
    void failures();
    void databaseThatCannotBeOpened();
};

// Each decimal separator is run under both the C and the Ukrainian locale, so reading numbers must
// not depend on the locale.
void TestXmlImport::wholeFile_data()
{
    QTest::addColumn<QString>("decimal");
    QTest::addColumn<QString>("locale");
    QTest::newRow("decimal point") << QStringLiteral(".") << QStringLiteral("C");
    QTest::newRow("decimal comma") << QStringLiteral(",") << QStringLiteral("C");
    QTest::newRow("decimal point, Ukrainian locale") << QStringLiteral(".") << QStringLiteral("uk_UA");
    QTest::newRow("decimal comma, Ukrainian locale") << QStringLiteral(",") << QStringLiteral("uk_UA");
}

// The file replaces what the object held.
void TestXmlImport::wholeFile()
{
    QFETCH(QString, decimal);
    QFETCH(QString, locale);
    // Holds the row's locale for the rest of this test.
    ScopedLocale scope(locale);
    XmlImport x;
    // The first import fills the object with source 9, its emission and a unit. None of these is
    // in wholeObject, so the comparison shows the second import replaced them.
    const auto old = x.import(xmlBytes({kSubstance, kProduction,
                                        source(QStringLiteral("9")), kEmission.arg(301),
                                        QStringLiteral("disp:gasCleanEquipProps: disp:srcCode=9; disp:gasCleanEquipCode=1; "
                                                       "disp:gasCleanEquipName=Старий; disp:gasOutDepletion=1")}));
    QCOMPARE(old.message, kDone);

    const auto outcome = x.import(xmlBytes(wholeFileLines(), decimal));
    QCOMPARE(outcome.message, kDone);
    QVERIFY(outcome.imported);
    // The import must leave its database connection closed.
    QVERIFY(!x.module.IBDatabase.connected());
    compareObjects(x.object(), wholeObject());
}

// Each row gives the file's lines, the expected message and the rows expected after import. In the
// repeated-keys row, "00301" and "0301" count as the key 301. The second source 1 is skipped
// together with its emission, and so is the 0301 emission under the first source, which gives
// "викидів … 2".
void TestXmlImport::skippedRecords_data()
{
    QTest::addColumn<QStringList>("lines");
    QTest::addColumn<QString>("message");
    QTest::addColumn<ObjectRows>("expected");

    // Substance "/" and production "" have no key. Source 1 lacks srcCode, so its emission goes
    // with it. The emission with an empty substance code under source 2 makes two skipped
    // emissions.
    QTest::newRow("records without their keys")
        << QStringList{kSubstance, QStringLiteral("emisrang:pollutanTVolume: invent:subsTCode=/; invent:pollSubstName=Без коду"),
                       kProduction, QStringLiteral("disp:equipmenT: equip:equipmenTCode=; equip:equipmenTName=Без коду"),
                       source(QStringLiteral("1"), {QStringLiteral("disp:srcCode")}), kEmission.arg(301), source(QStringLiteral("2")),
                       kEmission.arg(301), kEmission.arg(QString())}
        << kSkipped + QStringLiteral("речовин 1, виробництв 1, джерел викиду 1, викидів від джерел викиду 2")
        << ObjectRows{{QStringLiteral("SUBSTANCES"), {QStringLiteral("301/Азоту діоксид")}},
                      {QStringLiteral("PRODUCTIONS"), {QStringLiteral("1/Котельня")}},
                      {QStringLiteral("EMISSION_SRC"), {sourceRow(2)}},
                      {QStringLiteral("EMISSION_DATA"), {emissionRow(2)}}};

    // The first source lacks its height and its emissions: neither is taken from the second.
    QTest::newRow("a child missing in one record is not taken from the next")
        << QStringList{kSubstance, kProduction, source(QStringLiteral("1"), {QStringLiteral("disp:srcHeight")}),
                       source(QStringLiteral("2")), kEmission.arg(301), source(QStringLiteral("3")), kEmission.arg(301)}
        << kSkipped + QStringLiteral("джерел викиду 1")
        << ObjectRows{{QStringLiteral("EMISSION_SRC"), {sourceRow(2), sourceRow(3)}},
                      {QStringLiteral("EMISSION_DATA"), {emissionRow(2), emissionRow(3)}},
                      {QStringLiteral("EVOLVING_SRC"), {QStringLiteral("1/1/2/0/1/~/~/~/3/5"), QStringLiteral("1/1/3/0/1/~/~/~/3/5")}},
                      {QStringLiteral("EVOLVING_DATA"), {QStringLiteral("1/2/1/301/0/3/1/2/~/~"), QStringLiteral("1/3/1/301/0/3/1/2/~/~")}}};

    // Source 1 has no item of its own. The emission after source 2 belongs to source 2 only, so
    // nothing is skipped and the message is kDone.
    QTest::newRow("items are looked for inside their record")
        << QStringList{kSubstance, kProduction, source(QStringLiteral("1")), source(QStringLiteral("2")), kEmission.arg(301)}
        << kDone
        << ObjectRows{{QStringLiteral("EMISSION_DATA"), {emissionRow(2)}},
                      {QStringLiteral("EVOLVING_DATA"), {QStringLiteral("1/2/1/301/0/3/1/2/~/~")}}};

    // The unit of the missing source does not take a place in the chain.
    QTest::newRow("rows that refer to what the file lacks")
        << QStringList{kSubstance, kProduction, source(QStringLiteral("1")), kEmission.arg(999), kEmission.arg(301),
                       source(QStringLiteral("2")).replace(QStringLiteral("equipmenTCode=1"), QStringLiteral("equipmenTCode=9")),
                       QStringLiteral("disp:srcEvolving: disp:srcCode=5; disp:formationSrcCode=1; disp:formationSrcName=Піч; "
                                      "invent:gasTemperature=1"),
                       QStringLiteral("  disp:srcEmissions: invent:subsTCode=301; disp:emissionG=1; disp:emissionPower=2; disp:emissionConc=3"),
                       QStringLiteral("disp:srcEvolving: disp:srcCode=1; disp:formationSrcCode=4; disp:formationSrcName=Млин; "
                                      "invent:gasTemperature=1"),
                       QStringLiteral("  disp:srcEmissions: invent:subsTCode=999; disp:emissionG=1; disp:emissionPower=2; disp:emissionConc=3"),
                       QStringLiteral("disp:gasCleanEquipProps: disp:srcCode=5; disp:gasCleanEquipCode=1; disp:gasCleanEquipName=Нічий; "
                                      "disp:gasOutDepletion=1"),
                       QStringLiteral("  disp:pollCleanProps: invent:subsTCode=301; invent:emissionOutConc=1; "
                                      "invent:gasCleanEquipCoeff=2; disp:emissionInConc=3"),
                       QStringLiteral("disp:gasCleanEquipProps: disp:srcCode=1; disp:gasCleanEquipCode=1; disp:gasCleanEquipName=Циклон; "
                                      "disp:gasOutDepletion=1"),
                       QStringLiteral("  disp:pollCleanProps: invent:subsTCode=999; invent:emissionOutConc=1; "
                                      "invent:gasCleanEquipCoeff=2; disp:emissionInConc=3")}
        << kSkipped + QStringLiteral("викидів від джерел викиду 1, джерел виділення 2, викидів від джерел виділення 2, ГОУ 1, "
                                     "даних про ефективність очищення 2")
        << ObjectRows{{QStringLiteral("EMISSION_SRC"), {sourceRow(1), sourceRow(2)}},
                      {QStringLiteral("EMISSION_DATA"), {emissionRow(1)}},
                      {QStringLiteral("EVOLVING_SRC"), {QStringLiteral("1/1/1/0/4/Млин/~/~/~/1")}},
                      {QStringLiteral("EVOLVING_DATA"), {}},
                      {QStringLiteral("GOU"), {QStringLiteral("1/1/0/1/1/~/Циклон/~/~/1/~")}},
                      {QStringLiteral("GOU_DATA"), {}}};

    // The first of equal keys stays; the emissions of a repeated source go with it.
    QTest::newRow("repeated keys")
        << QStringList{kSubstance, QStringLiteral("emisrang:pollutanTVolume: invent:subsTCode=00301; invent:pollSubstName=Двійник"),
                       kProduction, QStringLiteral("disp:equipmenT: equip:equipmenTCode=1; equip:equipmenTName=Двійник"),
                       source(QStringLiteral("1")), kEmission.arg(301), kEmission.arg(QStringLiteral("0301")),
                       source(QStringLiteral("1")).replace(QStringLiteral("Труба"), QStringLiteral("Двійник")), kEmission.arg(301)}
        << kSkipped + QStringLiteral("речовин 1, виробництв 1, джерел викиду 1, викидів від джерел викиду 2")
        << ObjectRows{{QStringLiteral("SUBSTANCES"), {QStringLiteral("301/Азоту діоксид")}},
                      {QStringLiteral("PRODUCTIONS"), {QStringLiteral("1/Котельня")}},
                      {QStringLiteral("EMISSION_SRC"), {sourceRow(1)}},
                      {QStringLiteral("EMISSION_DATA"), {emissionRow(1)}}};
}

// Each row imports into a fresh copy of the empty object.
void TestXmlImport::skippedRecords()
{
    QFETCH(QStringList, lines);
    QFETCH(QString, message);
    QFETCH(ObjectRows, expected);
    XmlImport x;
    const auto outcome = x.import(xmlBytes(lines));
    QCOMPARE(outcome.message, message);
    QVERIFY(outcome.imported);
    compareObjects(x.object(), expected);
}

// Each row replaces object.xml with its bytes and imports from the row's path, which is expected
// to fail.
void TestXmlImport::failures_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QString>("file"); // relative to the test's folder
    QTest::addColumn<QString>("message"); // "{file}" the path; "…" at the end: the system's reason follows

    const QString xmlFile = QStringLiteral("object.xml");
    const QByteArray whole = xmlBytes(wholeFileLines());
    // Replaces one piece of text in every line of the whole file. The pieces below are chosen so
    // that each matches only one line.
    const auto edited = [](const QString& from, const QString& to) {
        QStringList lines = wholeFileLines();
        for (QString& line : lines) line.replace(from, to);
        return xmlBytes(lines);
    };

    // The file is cut just before the last end tag of a substance, the third substance record, so
    // the message names record 3.
    QTest::newRow("a truncated file") << whole.left(whole.lastIndexOf("</emisrang:pollutanTVolume>")) << xmlFile
                                      << kNotImported + QStringLiteral("Помилка при імпорті речовин: запис 3 (emisrang:pollutanTVolume): "
                                                                       "немає закриваючого тегу </emisrang:pollutanTVolume>");
    // "<emisrang:pollutanTVolume" is 25 bytes long, so the cut falls right after the tag name,
    // before the n attribute.
    QTest::newRow("a file cut inside a start tag") << whole.left(whole.lastIndexOf("<emisrang:pollutanTVolume") + 25) << xmlFile
                                                   << kNotImported + QStringLiteral("Помилка при імпорті речовин: запис 3 "
                                                                                    "(emisrang:pollutanTVolume): немає закриваючого "
                                                                                    "тегу </emisrang:pollutanTVolume>");
    QByteArray unclosed = whole;
    // The 17 bytes are the first "</disp:srcHeight>", which lies in the first source record. That
    // child then has no end until the next record.
    unclosed.replace(unclosed.indexOf("</disp:srcHeight>"), 17, "");
    QTest::newRow("a child whose end is in the next record")
        << unclosed << xmlFile
        << kNotImported + QStringLiteral("Помилка при імпорті джерел викиду: запис 1 (disp:srcEmission), елемент disp:srcHeight: "
                                         "немає закриваючого тегу </disp:srcHeight>");
    // srcX=100 belongs only to the second source record.
    QTest::newRow("a number that is none")
        << edited(QStringLiteral("invcargo:srcX=100"), QStringLiteral("invcargo:srcX=1x0")) << xmlFile
        << kNotImported + QStringLiteral("Помилка при імпорті джерел викиду: запис 2 (disp:srcEmission), елемент invcargo:srcX: "
                                         "«1x0» не є числом");
    // 90{d}5 is the coefficient of the third unit record's first item.
    QTest::newRow("a number of an item that is none")
        << edited(QStringLiteral("invent:gasCleanEquipCoeff=90{d}5"), QStringLiteral("invent:gasCleanEquipCoeff=90%")) << xmlFile
        << kNotImported + QStringLiteral("Помилка при імпорті ефективності очищення: запис 3 (disp:gasCleanEquipProps), "
                                         "вкладений запис 1 (disp:pollCleanProps), елемент invent:gasCleanEquipCoeff: "
                                         "«90%» не є числом");
    // The trailing "; equip:" matches the production line only. In the source line equipmenTCode=2
    // is the last child, and "2а" ends in a non-Latin letter.
    QTest::newRow("a code that is no integer")
        << edited(QStringLiteral("equip:equipmenTCode=2; equip:"), QStringLiteral("equip:equipmenTCode=2а; equip:")) << xmlFile
        << kNotImported + QStringLiteral("Помилка при імпорті виробництв: запис 2 (disp:equipmenT), елемент equip:equipmenTCode: "
                                         "«2а» не є цілим числом");
    // The suffix picks the substance record. The emission item that also has pollutanTCode=12345
    // is followed by another child.
    QTest::newRow("a substance code that is no number")
        << edited(QStringLiteral("invent:pollutanTCode=12345; invent:pollSubst"), QStringLiteral("invent:pollutanTCode=12-45; invent:pollSubst"))
        << xmlFile
        << kNotImported + QStringLiteral("Помилка при імпорті речовин: запис 2 (emisrang:pollutanTVolume), елемент "
                                         "invent:pollutanTCode: «12-45» не є числом");
    QTest::newRow("an empty file") << QByteArray() << xmlFile << QStringLiteral("У файлі {file} немає даних для імпорту");
    // Tags close to the vocabulary, an item tag at the top level and a code outside any record all
    // give no records.
    QTest::newRow("a file of other elements")
        << QByteArray("<?xml version=\"1.0\"?>\r\n<catalog><disp:srcEmissions><disp:srcCode>1</disp:srcCode></disp:srcEmissions>"
                      "<disp:srcEmissionX/><invent:subsTCode>301</invent:subsTCode></catalog>")
        << xmlFile << QStringLiteral("У файлі {file} немає даних для імпорту");
    // Bytes are still written to object.xml, but the import reads none.xml.
    QTest::newRow("a file that is not there") << QByteArray() << QStringLiteral("none.xml")
                                              << QStringLiteral("Файл {file} не вдалося прочитати: …");
    // "." is the test folder itself, which cannot be read as a file.
    QTest::newRow("a folder") << QByteArray() << QStringLiteral(".") << QStringLiteral("Файл {file} не вдалося прочитати: …");
}

// A failed import leaves the object as it was.
void TestXmlImport::failures()
{
    QFETCH(QByteArray, bytes);
    QFETCH(QString, file);
    QFETCH(QString, message);
    XmlImport x;
    // A full import first, so there is data whose survival can be checked.
    QCOMPARE(x.import(xmlBytes(wholeFileLines())).message, kDone);
    const ObjectRows before = x.object();

    // For the missing-file and folder rows this writes empty bytes, which the import does not
    // read.
    x.dir.write(QStringLiteral("object.xml"), bytes);
    const QString path = x.dir.file(file);
    const auto outcome = x.importFile(path);
    QVERIFY(!outcome.imported);
    // The message shows the path with native separators, so the expected text is built the same
    // way.
    message.replace(QStringLiteral("{file}"), QDir::toNativeSeparators(path));
    // A trailing "…" means only the prefix is fixed, and the system's reason must follow it.
    if (message.endsWith(u'…')) {
        message.chop(1);
        QVERIFY2(outcome.message.startsWith(message) && outcome.message.size() > message.size(), qPrintable(outcome.message));
    } else {
        QCOMPARE(outcome.message, message);
    }
    QVERIFY(!x.module.IBDatabase.connected());
    compareObjects(x.object(), before);
}

void TestXmlImport::databaseThatCannotBeOpened()
{
    // The database path lies in a folder that does not exist, so the connection must fail.
    XmlImport x;
    x.dir.write(QStringLiteral("object.xml"), xmlBytes(wholeFileLines()));
    const auto outcome = x.module.ImportXml(x.xmlFile, x.dir.file(QStringLiteral("none/OBJ.FDB")));
    const QString prefix = QStringLiteral("Помилка при роботі з БД: ");
    // The system's reason must add more than ten characters after the prefix.
    QVERIFY2(!outcome.imported && outcome.message.startsWith(prefix) && outcome.message.size() > prefix.size() + 10,
             qPrintable(outcome.message));
    QVERIFY(!x.module.IBDatabase.connected());
    // A failed open must not create the database file.
    QVERIFY(!QFile::exists(x.dir.file(QStringLiteral("none/OBJ.FDB"))));
}

AERIS_TEST(TestXmlImport)
#include "tst_xml.moc"
