/*
 * Checks IniFile against files in a temporary folder. Reads of absent files or keys give the
 * default, writes create or rewrite the file with CRLF line ends in CP1251, and section and key
 * matching ignores case while keeping the file's own spelling. Lines that are not keys survive a
 * rewrite, and a failed write throws IoError without creating the file. Each test calls read or
 * write methods and then compares the exact bytes on disk.
 */
#include "u_codepage.h"
#include "u_error.h"
#include "u_ini.h"
#include "u_testdirs.h"
#include "u_testregistry.h"

#include <QFileInfo>
#include <QTest>

using namespace aeris;

class TestIni : public QObject {
    Q_OBJECT
private slots:
    void missingFileReadsEmptyAndIsCreatedOnWrite();
    void cyrillicRoundTripIsCp1251OnDisk();
    void matchingIgnoresCase();
    void garbageLinesSurviveAndNoFinalNewline();
    void sectionsInFileOrderAndErase();
    void valuesAreTrimmedAndUnquoted();
    void unwritableFileThrowsAndKeepsOld();
    void sectionNamesAreKeptAsWritten_data();
    void sectionNamesAreKeptAsWritten();
};

void TestIni::missingFileReadsEmptyAndIsCreatedOnWrite()
{
    test::TempDir dir;
    IniFile ini(dir.file(QStringLiteral("obj.ini")));
    QCOMPARE(ini.readString(QStringLiteral("OBJ"), QStringLiteral("BaseYear"), QStringLiteral("x")), QStringLiteral("x"));
    QCOMPARE(ini.readInteger(QStringLiteral("OBJ"), QStringLiteral("BaseYear"), 7), 7);
    QVERIFY(ini.sections().isEmpty());
    // Reading alone never creates the file.
    QVERIFY(!QFileInfo::exists(ini.path()));
    ini.writeInteger(QStringLiteral("OBJ"), QStringLiteral("BaseYear"), 2026);
    // The whole file is rewritten with CRLF after every line, the last one included.
    QCOMPARE(dir.read(QStringLiteral("obj.ini")), QByteArray("[OBJ]\r\nBaseYear=2026\r\n"));
    // Lowercase names find the section and key, and no default is needed once the value exists.
    QCOMPARE(ini.readInteger(QStringLiteral("obj"), QStringLiteral("baseyear")), 2026);
}

void TestIni::cyrillicRoundTripIsCp1251OnDisk()
{
    test::TempDir dir;
    IniFile ini(dir.file(QStringLiteral("a.ini")));
    ini.writeString(QStringLiteral("ОБ'ЄКТ"), QStringLiteral("Назва"), QStringLiteral("Завод «Ґраніт» №1"));
    QCOMPARE(ini.readString(QStringLiteral("об'єкт"), QStringLiteral("НАЗВА")), QStringLiteral("Завод «Ґраніт» №1"));
    const QByteArray bytes = dir.read(QStringLiteral("a.ini"));
    // The file holds the CP1251 encoding of the text, not UTF-8.
    QCOMPARE(bytes, codepage::toCp1251(QStringLiteral("[ОБ'ЄКТ]\r\nНазва=Завод «Ґраніт» №1\r\n")));
    // A value with a line break cannot split the line.
    ini.writeString(QStringLiteral("ОБ'ЄКТ"), QStringLiteral("Коментар"), QStringLiteral("два\r\nрядки"));
    // CR and LF each become one space, so the two words read back with two spaces between them.
    QCOMPARE(ini.readString(QStringLiteral("ОБ'ЄКТ"), QStringLiteral("Коментар")), QStringLiteral("два  рядки"));
    // Keys are listed in the order they were written.
    QCOMPARE(ini.sectionKeys(QStringLiteral("ОБ'ЄКТ")), (QStringList{QStringLiteral("Назва"), QStringLiteral("Коментар")}));
}

void TestIni::matchingIgnoresCase()
{
    test::TempDir dir;
    dir.write(QStringLiteral("h.ini"), "[Object]\nName=One\n");
    IniFile ini(dir.file(QStringLiteral("h.ini")));
    ini.writeString(QStringLiteral("OBJECT"), QStringLiteral("NAME"), QStringLiteral("Two"));
    // The spelling of the file stays; no second section or key appears.
    QCOMPARE(dir.read(QStringLiteral("h.ini")), QByteArray("[Object]\r\nName=Two\r\n"));
    QVERIFY(ini.sectionExists(QStringLiteral("object")));
    QVERIFY(ini.valueExists(QStringLiteral("object"), QStringLiteral("name")));
}

void TestIni::garbageLinesSurviveAndNoFinalNewline()
{
    test::TempDir dir;
    // A comment, a line without "=", a blank line and a last line without a line end.
    dir.write(QStringLiteral("g.ini"), "; comment\r\n[A]\r\nnot a key line\r\nx=1\r\n\r\n[B]\r\ny=2");
    IniFile ini(dir.file(QStringLiteral("g.ini")));
    QCOMPARE(ini.readString(QStringLiteral("B"), QStringLiteral("y")), QStringLiteral("2"));
    // A line without "=" is not a key, so reading it gives an empty string.
    QCOMPARE(ini.readString(QStringLiteral("A"), QStringLiteral("not a key line")), QString());
    ini.writeString(QStringLiteral("A"), QStringLiteral("z"), QStringLiteral("3"));
    // z=3 goes after the last key of A, before the blank line; every other line keeps its place,
    // and the last line gains a CRLF.
    QCOMPARE(dir.read(QStringLiteral("g.ini")),
             QByteArray("; comment\r\n[A]\r\nnot a key line\r\nx=1\r\nz=3\r\n\r\n[B]\r\ny=2\r\n"));
}

void TestIni::sectionsInFileOrderAndErase()
{
    test::TempDir dir;
    dir.write(QStringLiteral("s.ini"), "[C]\na=1\n[A]\nb=2\n[B]\nc=3\n");
    IniFile ini(dir.file(QStringLiteral("s.ini")));
    QCOMPARE(ini.sections(), (QStringList{QStringLiteral("C"), QStringLiteral("A"), QStringLiteral("B")}));
    // Lowercase "a" removes section A with its key.
    ini.eraseSection(QStringLiteral("a"));
    QCOMPARE(ini.sections(), (QStringList{QStringLiteral("C"), QStringLiteral("B")}));
    QCOMPARE(ini.readString(QStringLiteral("A"), QStringLiteral("b")), QString());
    // Removes key a=1 from C by case-insensitive match, leaving C empty.
    ini.deleteKey(QStringLiteral("C"), QStringLiteral("A"));
    QVERIFY(ini.sectionKeys(QStringLiteral("C")).isEmpty());
}

void TestIni::valuesAreTrimmedAndUnquoted()
{
    test::TempDir dir;
    // Spaces around keys and values are trimmed, double quotes are stripped, and "12x" is not a
    // whole integer, so the default -1 comes back.
    dir.write(QStringLiteral("v.ini"), "[S]\n  key  =  spaced value  \nq=\"quoted\"\nn= 12x\n");
    IniFile ini(dir.file(QStringLiteral("v.ini")));
    QCOMPARE(ini.readString(QStringLiteral("S"), QStringLiteral("key")), QStringLiteral("spaced value"));
    QCOMPARE(ini.readString(QStringLiteral("S"), QStringLiteral("q")), QStringLiteral("quoted"));
    QCOMPARE(ini.readInteger(QStringLiteral("S"), QStringLiteral("n"), -1), -1);
}

void TestIni::unwritableFileThrowsAndKeepsOld()
{
    test::TempDir dir;
    IniFile ini(dir.file(QStringLiteral("no/such/folder/x.ini")));
    // The folder does not exist, so the write must throw and create nothing.
    QVERIFY_THROWS_EXCEPTION(IoError, ini.writeString(QStringLiteral("A"), QStringLiteral("b"), QStringLiteral("c")));
    QVERIFY(!QFileInfo::exists(ini.path()));
}

void TestIni::sectionNamesAreKeptAsWritten_data()
{
    QTest::addColumn<QString>("section");
    QTest::newRow("plain") << QStringLiteral("/work/Завод");
    // Brackets and blanks at either end must survive writing and reading back, so a name is not
    // cut at its first "]" or trimmed.
    QTest::newRow("closing bracket") << QStringLiteral("/work/Цех [2]");
    QTest::newRow("bracket inside") << QStringLiteral("/work/a]b");
    QTest::newRow("ends in a blank") << QStringLiteral("/work/Завод ");
    QTest::newRow("starts with a blank") << QStringLiteral(" D:\\Work\\Plant12");
}

void TestIni::sectionNamesAreKeptAsWritten()
{
    QFETCH(QString, section);
    test::TempDir dir;
    IniFile ini(dir.file(QStringLiteral("aer_obj.ini")));
    // Brackets inside the name itself must not be taken for the section markers.
    ini.writeString(QStringLiteral("[first]"), QStringLiteral("added"), QStringLiteral("01.02.2003"));
    ini.writeString(section, QStringLiteral("added"), QStringLiteral("14.05.2009"));
    QCOMPARE(ini.sections(), (QStringList{QStringLiteral("[first]"), section}));
    QCOMPARE(ini.readString(section, QStringLiteral("added")), QStringLiteral("14.05.2009"));
    ini.eraseSection(QStringLiteral("[first]"));
    // Erasing the other section leaves this one found under its exact name.
    QCOMPARE(ini.sections(), QStringList{section});
}

AERIS_TEST(TestIni)
#include "tst_ini.moc"
