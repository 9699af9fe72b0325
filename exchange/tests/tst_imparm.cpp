// The import of a DBF set: real set files written from the templates' layouts, imported into a
// copy of the empty object database, the object read back table by table.

#include "DBF.h"
#include "d_imp_arm.h"
#include "u_codepage.h"
#include "u_dbfmake.h"
#include "u_fbclient.h"
#include "u_testdirs.h"
#include "u_objecttables.h"
#include "u_testregistry.h"

#include <QDir>
#include <QFile>
#include <QLocale>
#include <QMap>
#include <QTest>

using namespace aeris;
using test::compareObjects;
using test::ObjectRows;
using test::ScopedLocale;

namespace {


// The nine files' layouts, as the export's and the engine's templates define them.
const QMap<QString, std::vector<dbf::FieldDef>>& layouts()
{
    // Built once, on the first call, by the lambda; the keys are lower-cased, so a file name in
    // either letter case finds its layout.
    static const QMap<QString, std::vector<dbf::FieldDef>> map = [] {
        QMap<QString, std::vector<dbf::FieldDef>> m;
        // The two definition files are read in this order, and QMap::insert replaces an existing
        // key, so a file defined in both takes the engine's layout.
        for (const char* def : {"/exchange/templates/armset.def", "/dispersion/templates/engine.def"}) {
            QFile f(QStringLiteral(AERIS_SOURCE_DIR) + QLatin1String(def));
            // qFatal stops the whole test run, so a missing template is never taken for an import
            // failure.
            if (!f.open(QIODevice::ReadOnly)) qFatal("cannot read %s", def);
            for (const auto& [file, fields] : dbf::parseDefinitions(QString::fromUtf8(f.readAll()))) m.insert(file.toLower(), fields);
        }
        return m;
    }();
    return map;
}


// The valid set: a file's records as "position=text" items joined by "|" (numbers with ".").
// File names in both letter cases, as sets come; PRO.DBF in the DOS code page.
QMap<QString, QStringList> validSet()
{
    // Each item's position is the one-based field number in the file's layout; a field not named
    // in a record stays blank in that record.
    return {
        {QStringLiteral("PRO.DBF"), {QStringLiteral("1=1|2=Котельня"), QStringLiteral("1=2|2=Ливарний цех")}},
        {QStringLiteral("prom_pl.dbf"), {QStringLiteral("1=1|2=1|3=Майданчик ў $92А$92"), QStringLiteral("1=1|2=2|3=Другий")}},
        {QStringLiteral("SUBSTAN.DBF"), {QStringLiteral("1=301|2=Азоту діоксид"), QStringLiteral("1=999|2=Інша")}},
        {QStringLiteral("istochn.dbf"),
         {QStringLiteral("1=1|2=1|3=1|4=Труба|7=10|8=20|11=-12|12=0.5|13=1.9635|14=120|15=2"),
          QStringLiteral("2=1|3=2|4=Площа|5=45|7=0|8=0|9=30|10=40|11=2|13=5"),
          QStringLiteral("2=1|3=3|4=Площа 2|5=500|11=4|12=2|13=6.2832"),
          QStringLiteral("2=1|3=4|4=Свіча|5=444|11=30|12=1|13=0"),
          QStringLiteral("2=1|3=5|4=Лінія|5=555|7=1|8=2|9=3|10=4|11=5|12=7|13=9"),
          QStringLiteral("2=1|3=6|4=Ліхтар|5=666|9=2|10=0.5|11=8|12=1|13=3"),
          QStringLiteral("2=2|3=1|4=Гараж|5=-10|11=3|12=0.4|13=0")}},
        {QStringLiteral("IST_V_GO.DBF"),
         {QStringLiteral("2=1|3=1|4=1|5=1|6=user|7=ЦК|8=Циклон|11=1.5|12=20|13=1.6|14=19"),
          QStringLiteral("2=1|3=1|4=1|5=2|6=12|7=ФЛ|8=Фільтр"),
          QStringLiteral("2=2|3=1|6=3|7=СК|8=Скрубер")}},
        {QStringLiteral("ist_vid.dbf"),
         {QStringLiteral("2=1|3=1|4=1|5=1|6=7б|8=Піч|9=3|12=0.8|13=1.2|14=150"),
          QStringLiteral("2=1|3=2|4=0|5=2|6=12|8=Верстат")}},
        {QStringLiteral("SOSTAV.DBF"),
         {QStringLiteral("2=1|3=1|4=301|6=0.25|16=2.5|23=Розрахунок $92"), QStringLiteral("2=2|3=1|4=999|6=1|23=Замір")}},
        {QStringLiteral("sost_vid.dbf"), {QStringLiteral("2=1|3=1|5=7б|6=301|8=12.5|11=Замір")}},
        {QStringLiteral("EFF_GOU.DBF"), {QStringLiteral("2=1|3=1|4=1|5=1|6=301|10=100|11=90|12=10")}},
    };
}

// What the valid set gives, with SUBST_GDK_ID 301 in the reference as SUBST_ID 30001.
ObjectRows validObject()
{
    // Each row is its columns joined by "/", compared with what test::objectTables reads back from
    // the object database.
    return {
        {QStringLiteral("PRODUCTIONS"), {QStringLiteral("1/Котельня"), QStringLiteral("2/Ливарний цех")}},
        {QStringLiteral("PROD_SITES"), {QStringLiteral("1/Майданчик і ’А’"), QStringLiteral("2/Другий")}},
        {QStringLiteral("SUBSTANCES"), {QStringLiteral("999/Інша"), QStringLiteral("30001/Азоту діоксид")}},
        {QStringLiteral("EMISSION_SRC"),
         {QStringLiteral("1/1/Труба/0/10/20/~/~/~/12/0.5/10/1.9635/120/2"),   // point, no angle
          QStringLiteral("1/2/Площа/3/0/0/30/40/45/2/0/0/5/~/~"),             // area turned by 45
          QStringLiteral("1/3/Площа 2/3/~/~/~/~/~/4/2/2/6.2832/~/~"),         // area, 500 is no angle
          QStringLiteral("1/4/Свіча/0/~/~/~/~/~/30/1/0/0/~/~"),               // point
          QStringLiteral("1/5/Лінія/2/1/2/3/4/~/5/0/7/9/~/~"),                // linear: the speed as given
          QStringLiteral("1/6/Ліхтар/1/~/~/2/0.5/~/8/0/3/3/~/~"),             // rectangular: V / (L·W)
          QStringLiteral("2/1/Гараж/3/~/~/~/~/-10/3/0.4/0/0/~/~")}},          // a negative angle
        {QStringLiteral("GOU"),
         {QStringLiteral("1/1/1/1/0/ЦК/Циклон/1.5/20/1.6/19"), QStringLiteral("1/1/1/2/12/ФЛ/Фільтр/~/~/~/~"),
          QStringLiteral("2/1/0/0/3/СК/Скрубер/~/~/~/~")}},
        {QStringLiteral("EVOLVING_SRC"), {QStringLiteral("1/1/1/1/7/Піч/3/0.8/1.2/150"), QStringLiteral("1/2/2/0/12/Верстат/~/~/~/~")}},
        {QStringLiteral("EMISSION_DATA"),
         {QStringLiteral("1/1/30001/0/~/0.25/~/2.5/Розрахунок ’"), QStringLiteral("2/1/999/0/~/1/~/~/Замір")}},
        {QStringLiteral("EVOLVING_DATA"), {QStringLiteral("1/1/7/30001/0/12.5/~/~/~/Замір")}},
        {QStringLiteral("GOU_DATA"), {QStringLiteral("1/1/1/1/30001/0/100/10/90")}},
    };
}

// A set folder and an object database of one test.
struct ArmSet {
    // Declared before objectDb, so it is constructed first; objectDb's initializer copies the
    // template into it.
    test::TempDir dir;
    QMap<QString, QStringList> records = validSet();
    // Looked up by the exact file name used in records, so the letter case must match that key.
    QMap<QString, int> fieldCount; // a layout cut to its first fields
    // Every ArmSet gets its own copy of the empty OBJ.FDB, so imports of one test never reach
    // another test's database.
    QString objectDb = dir.copyTemplate(QStringLiteral("OBJ.FDB"));

    // The "set" subfolder; the failure cases that overwrite files through dir.write use the same
    // "set/" prefix.
    QString folder() const { return dir.file(QStringLiteral("set")); }
    QString path(const QString& file) const { return folder() + u'/' + file; }

    void write() const
    {
        // Every file in records is rewritten, so a case that appends records calls write() to
        // regenerate the whole set.
        QDir().mkpath(folder());
        for (auto it = records.cbegin(); it != records.cend(); ++it) writeFile(it.key(), it.value());
    }

    void writeFile(const QString& file, const QStringList& recs) const
    {
        // A name without a layout gives an empty vector.
        std::vector<dbf::FieldDef> fields = layouts().value(file.toLower());
        // Keeps only the first N fields; for example, SOSTAV.DBF cut to 20 fields has no field 23.
        if (fieldCount.contains(file)) fields.resize(size_t(fieldCount[file]));
        // Only the name spelled exactly "PRO.DBF" gets the DOS treatment.
        const bool dos = file == QLatin1String("PRO.DBF");
        // The table is created empty, with one code-page mark for PRO.DBF and another for every
        // other file.
        dbf::makeTable(path(file), fields, dos ? 0x26 : 0x57);
        // In the DOS file, the texts of character fields are held back and written as raw bytes
        // once the table is closed, so the bytes on disk are exactly what toCp866 returns.
        QList<QPair<int, QPair<int, QString>>> dosTexts; // record, field, text
        {
            // Scoped to this block, so the table is closed and destroyed before patch reopens the
            // file.
            dbf::TDBF t;
            t.setTableName(path(file));
            t.Open();
            for (const QString& rec : recs) {
                // Each record string appends one record, even one with no items, and Post stores
                // it.
                t.Append();
                for (const QString& item : rec.split(u'|', Qt::SkipEmptyParts)) {
                    // The text before the first "=" is the field number; section(u'=', 1) keeps
                    // everything after that "=", including any later "=".
                    const int n = item.section(u'=', 0, 0).toInt();
                    const QString value = item.section(u'=', 1);
                    // The field number is one-based, so n - 1 indexes the layout.
                    if (dos && fields[size_t(n - 1)].type == 'C')
                        dosTexts.append({t.RecNo(), {n, value}});
                    else
                        t.SetFieldData(n, value);
                }
                t.Post();
            }
            t.Close();
        }
        // The held-back texts are patched only after the table has been closed.
        for (const auto& [rec, f] : dosTexts) patch(file, rec, f.first, codepage::toCp866(f.second));
    }

    // Puts raw bytes into a field of a written record, as another program may have left them.
    void patch(const QString& file, int record, int field, QByteArray raw) const
    {
        // The whole file is read, edited in memory and written back.
        QFile f(path(file));
        if (!f.open(QIODevice::ReadWrite)) qFatal("cannot open %s", qPrintable(file));
        QByteArray bytes = f.readAll();
        // A little-endian 16-bit value at a byte offset: bytes 8–9 give the header length, bytes
        // 10–11 the record length.
        const auto u16 = [&](int at) { return int(quint8(bytes[at])) | int(quint8(bytes[at + 1])) << 8; };
        // Each record starts with one flag byte, hence the +1. For example, a header of 321,
        // records of 50 and record 2 give 321 + 50 + 1 = 372.
        qsizetype at = u16(8) + qsizetype(record - 1) * u16(10) + 1;
        // Field descriptors are 32 bytes each, the first at offset 32, with the field length at
        // byte 16. Adding the lengths of the fields before it gives the field's offset; with field
        // lengths 4 and 10, field 3 of that record starts at 372 + 14 = 386.
        for (int i = 1; i < field; ++i) at += quint8(bytes[32 * i + 16]);
        const int length = quint8(bytes[32 * field + 16]);
        // Padded with spaces, or cut, to exactly the field length, so the replacement never runs
        // into the next field and the file size stays the same.
        raw = raw.leftJustified(length, ' ', true);
        bytes.replace(at, length, raw);
        // The file keeps its size, so writing the whole buffer from the start leaves no stale
        // tail.
        f.seek(0);
        f.write(bytes);
    }

    QString import() const
    {
        // Import returns the message text; the valid set's tests expect an empty string on
        // success.
        arm::TFormImportArm form(folder());
        // 301 is mapped to 30001, as validObject expects; 302 is in the reference but not in the
        // set.
        form.setSubstanceReference({{301, 30001}, {302, 30002}});
        return form.Import(objectDb);
    }

    ObjectRows object() const { return test::objectTables(objectDb); }
};

ObjectRows emptyObject()
{
    // All nine tables with no rows, the state of the copied template before any import.
    ObjectRows out;
    for (const char* table : {"PROD_SITES", "PRODUCTIONS", "SUBSTANCES", "EMISSION_SRC", "GOU", "EVOLVING_SRC", "EMISSION_DATA",
                              "EVOLVING_DATA", "GOU_DATA"})
        out.insert(QLatin1String(table), {});
    return out;
}


// The first line of every failure message, followed by one line per entry of FailureCase::lines.
const QString kHeading = QStringLiteral("При імпорті виникли помилки, дані об'єкта не змінено:");

// A failing set: how it is spoiled after the valid one was imported, the message's lines after
// the heading ("{dir}" the set folder; a line ending in "…" is a beginning, the rest being the
// server's text), and whether the set fails while it is read (the database not even opened).
struct FailureCase {
    const char* name;
    // Run on a set that has already been written and imported successfully.
    void (*spoil)(ArmSet&);
    QStringList lines;
    // When true, the database file's bytes must stay as they were; otherwise only its tables are
    // compared.
    bool whileReading;
};

const std::vector<FailureCase>& failureCases()
{
    // Built once; failures_data refers to the cases by index, so their order fixes the test row
    // numbers.
    static const std::vector<FailureCase> cases = {
        {"a missing file",
         [](ArmSet& s) { QFile::remove(s.path(QStringLiteral("prom_pl.dbf"))); },
         {QStringLiteral("Помилка при перенесенні проммайданчиків: PROM_PL.DBF: Open: Не найден файл {dir}/PROM_PL.DBF")},
         true},
        {"a zero-byte file",
         [](ArmSet& s) { s.dir.write(QStringLiteral("set/istochn.dbf"), {}); },
         {QStringLiteral("Помилка при перенесенні джерел викиду: istochn.dbf: ReadHeader: Ошибка чтения заголовка файла")},
         true},
        {"a broken header",
         [](ArmSet& s) { s.dir.write(QStringLiteral("set/SUBSTAN.DBF"), QByteArray("this is no table of any kind at all, but text")); },
         {QStringLiteral("Помилка при перенесенні речовин: SUBSTAN.DBF: ReadHeader: Длина записи 29728 байт превышает допустимые 4000")},
         true},
        {"a number that is none",
         [](ArmSet& s) { s.patch(QStringLiteral("istochn.dbf"), 2, 12, "1x5"); },
         {QStringLiteral("Помилка при перенесенні джерел викиду: istochn.dbf, запис 2, поле 12: «1x5» не є числом")},
         true},
        {"failures of several files, in the order of their tables",
         [](ArmSet& s) {
             // The second GOU record loses fields 2, 6 and 7, so field 2 is empty where a number
             // is expected.
             s.records[QStringLiteral("IST_V_GO.DBF")][1] = QStringLiteral("3=1|4=1|5=2|8=Фільтр");
             // Only this file is rewritten; the other files stay as the valid set wrote them.
             s.writeFile(QStringLiteral("IST_V_GO.DBF"), s.records[QStringLiteral("IST_V_GO.DBF")]);
             s.patch(QStringLiteral("EFF_GOU.DBF"), 1, 10, "abc");
             // The files are spoiled in the order GOU, efficiency, productions, while the expected
             // lines put the productions between the other two, so the message follows the
             // import's own order of files rather than the order of the damage.
             QFile::remove(s.path(QStringLiteral("PRO.DBF")));
         },
         {QStringLiteral("Помилка при перенесенні ГОУ: IST_V_GO.DBF, запис 2, поле 2: порожнє значення замість числа"),
          QStringLiteral("Помилка при перенесенні виробництв: PRO.DBF: Open: Не найден файл {dir}/PRO.DBF"),
          QStringLiteral("Помилка при перенесенні даних про ефективність очищення: EFF_GOU.DBF, запис 1, поле 10: «abc» не є числом")},
         true},
        {"a field the file lacks",
         [](ArmSet& s) {
             // The layout keeps 20 fields, so the importer's read of field 23 fails in
             // GetFieldData.
             s.fieldCount[QStringLiteral("SOSTAV.DBF")] = 20;
             s.writeFile(QStringLiteral("SOSTAV.DBF"), {QStringLiteral("2=1|3=1|4=301|6=0.25|16=2.5")});
         },
         {QStringLiteral("Помилка при перенесенні викидів від джерел викиду: SOSTAV.DBF, запис 1, поле 23: GetFieldData: Неверный номер поля: 23")},
         true},
        {"evolving-source codes whose digits make no integer",
         [](ArmSet& s) {
             // Both codes are made only of digits but exceed 32 bits, 4294967296 being 2^32; each
             // is listed on a line of its own under one heading line.
             s.records[QStringLiteral("ist_vid.dbf")] << QStringLiteral("2=1|3=1|4=1|5=1|6=9876543210|8=Сушарка")
                                                     << QStringLiteral("2=1|3=1|4=1|5=1|6=4294967296|8=Млин");
             // The evolving data's reference to a source code gets the same check and its own
             // heading line.
             s.records[QStringLiteral("sost_vid.dbf")] << QStringLiteral("2=1|3=1|5=5555555555|6=301|8=1");
             s.write();
         },
         {QStringLiteral("Помилка при перенесенні джерел виділення: Помилка в коді джерела виділення"),
          QStringLiteral("Неможливо перенести джерело виділення с нечисловим кодом: 9876543210"),
          QStringLiteral("Неможливо перенести джерело виділення с нечисловим кодом: 4294967296"),
          QStringLiteral("Помилка при перенесенні викидів від джерел виділення: Помилка в коді джерела виділення"),
          QStringLiteral("Неможливо перенести дані по джерелу виділення с нечисловим кодом: 5555555555")},
         true},
        {"rows whose parents are not in the set: the tables after them still run",
         [](ArmSet& s) {
             // No source 99 exists, so the GOU row violates its foreign key; that error does not
             // stop the tables after it.
             s.records[QStringLiteral("IST_V_GO.DBF")] << QStringLiteral("2=1|3=99|4=1|5=1|8=Нічий");
             s.records[QStringLiteral("SOSTAV.DBF")] << QStringLiteral("2=1|3=99|4=301|6=1");
             // No evolving source with code 55 exists in the set.
             s.records[QStringLiteral("sost_vid.dbf")] << QStringLiteral("2=1|3=1|5=55|6=301|8=1");
             s.write();
         },
         {QStringLiteral("Помилка при перенесенні ГОУ: IST_V_GO.DBF, запис 4: violation of FOREIGN KEY constraint \"FK_GOU_SRC\"…"),
          QStringLiteral("Помилка при перенесенні викидів від джерел викиду: SOSTAV.DBF, запис 3: violation of FOREIGN KEY constraint \"FK_EMISSION_DATA_SRC\"…"),
          QStringLiteral("Помилка при перенесенні викидів від джерел виділення: sost_vid.dbf, запис 2: violation of FOREIGN KEY constraint \"FK_EVOLVING_DATA_SRC\"…"),
          QStringLiteral("Пропущено перенесення даних про ефективність очищення")},
         false},
        {"a duplicate site: everything below the sites skipped",
         [](ArmSet& s) {
             // Site 1/2 is already in the valid set, so this third record breaks the primary key
             // and every later table is skipped.
             s.records[QStringLiteral("prom_pl.dbf")] << QStringLiteral("1=1|2=2|3=Дубль");
             s.write();
         },
         {QStringLiteral("Пропущено перенесення ГОУ"), QStringLiteral("Помилка при перенесенні проммайданчиків: prom_pl.dbf, запис 3: violation of PRIMARY or UNIQUE KEY constraint \"PK_PROD_SITES\"…"),
          QStringLiteral("Пропущено перенесення джерел викиду"), QStringLiteral("Пропущено перенесення джерел виділення"),
          QStringLiteral("Пропущено перенесення викидів від джерел викиду"),
          QStringLiteral("Пропущено перенесення викидів від джерел виділення"),
          QStringLiteral("Пропущено перенесення даних про ефективність очищення")},
         false},
    };
    return cases;
}

} // namespace

class TestImportArm : public QObject {
    Q_OBJECT
private slots:
    void validSet_data();
    void validSet();
    void emptyFiles_data();
    void emptyFiles();
    void failures_data();
    void failures();
    void databaseThatCannotBeOpened();
};

void TestImportArm::validSet_data()
{
    // The import must read the set's "." numbers the same way under a decimal-comma locale and
    // under C.
    QTest::addColumn<QString>("locale");
    QTest::newRow("decimal comma") << QStringLiteral("uk_UA");
    QTest::newRow("decimal point") << QStringLiteral("C");
}

void TestImportArm::validSet()
{
    QFETCH(QString, locale);
    // Holds the row's locale around the import.
    ScopedLocale scope(locale);
    ArmSet set;
    set.write();
    // An empty message means nothing failed.
    QCOMPARE(set.import(), QString());
    compareObjects(set.object(), validObject());
}

void TestImportArm::emptyFiles_data()
{
    QTest::addColumn<QString>("file");
    QTest::addColumn<QStringList>("records");
    QTest::addColumn<QString>("table");
    // An empty file must leave GOU_DATA with no rows after the second import.
    QTest::newRow("no records") << QStringLiteral("EFF_GOU.DBF") << QStringList() << QStringLiteral("GOU_DATA");
    // A record that has only its text field filled gives no EVOLVING_DATA row.
    QTest::newRow("one record, only its last field") << QStringLiteral("sost_vid.dbf") << QStringList{QStringLiteral("11=Замір")}
                                                     << QStringLiteral("EVOLVING_DATA");
}

// An empty file empties its table: the object's rows are replaced, not added to.
void TestImportArm::emptyFiles()
{
    QFETCH(QString, file);
    QFETCH(QStringList, records);
    QFETCH(QString, table);
    // The set is imported twice: the second import, with one file changed, must replace the
    // object's rows rather than add to them.
    ArmSet set;
    set.write();
    QCOMPARE(set.import(), QString());
    set.records[file] = records;
    set.writeFile(file, records);
    QCOMPARE(set.import(), QString());
    ObjectRows expected = validObject();
    // Only the changed file's table is expected to be empty; every other table must still match
    // the valid object.
    expected[table].clear();
    compareObjects(set.object(), expected);
}

void TestImportArm::failures_data()
{
    QTest::addColumn<int>("index");
    // Each row is named after its case and carries only the index into failureCases().
    for (size_t i = 0; i < failureCases().size(); ++i) QTest::newRow(failureCases()[i].name) << int(i);
}

void TestImportArm::failures()
{
    QFETCH(int, index);
    const FailureCase& c = failureCases()[size_t(index)];
    ArmSet set;
    set.write();
    QCOMPARE(set.import(), QString());
    // A snapshot of both the tables and the raw file, taken after the valid import, to show that a
    // failed import changes nothing.
    const ObjectRows before = set.object();
    QFile f(set.objectDb);
    QVERIFY(f.open(QIODevice::ReadOnly));
    const QByteArray bytesBefore = f.readAll();
    f.close();

    c.spoil(set);
    // The lines are joined with "\r\n", so splitting on it gives the heading followed by one entry
    // per expected line.
    const QStringList got = set.import().split(QStringLiteral("\r\n"));
    QCOMPARE(got.value(0), kHeading);
    // The count check comes before the loop, so got[i + 1] is always in range there.
    QCOMPARE(got.size(), c.lines.size() + 1);
    for (int i = 0; i < c.lines.size(); ++i) {
        QString line = c.lines[i];
        line.replace(QStringLiteral("{dir}"), set.folder());
        // A trailing "…" marks a line whose rest comes from the server: the rest must be non-empty
        // and must not span lines.
        if (line.endsWith(u'…')) {
            line.chop(1);
            QVERIFY2(got[i + 1].startsWith(line) && got[i + 1].size() > line.size(), qPrintable(got[i + 1]));
            QVERIFY2(!got[i + 1].contains(u'\r') && !got[i + 1].contains(u'\n'), qPrintable(got[i + 1]));
        } else {
            QCOMPARE(got[i + 1], line);
        }
    }

    // Only when the set fails while it is read is the database left byte for byte as it was; the
    // other cases compare only the tables.
    if (c.whileReading) {
        QVERIFY(f.open(QIODevice::ReadOnly));
        QVERIFY(f.readAll() == bytesBefore);
        f.close();
    }
    compareObjects(set.object(), before);
}

void TestImportArm::databaseThatCannotBeOpened()
{
    ArmSet set;
    set.write();
    arm::TFormImportArm form(set.folder());
    // The folder "none" is never created, so the database cannot be opened.
    const QString text = form.Import(set.dir.file(QStringLiteral("none/OBJ.FDB")));
    // The prefix is 41 characters, so a length above 45 requires at least five characters of error
    // text after it.
    QVERIFY2(text.startsWith(QStringLiteral("Помилка при підготовці до імпорту даних: ")) && text.size() > 45, qPrintable(text));
    QVERIFY(!form.IBDatabase1.connected());
    // Nothing was imported into this ArmSet's database, so it must still hold all nine tables with
    // no rows.
    compareObjects(set.object(), emptyObject());
}

AERIS_TEST(TestImportArm)
#include "tst_imparm.moc"
