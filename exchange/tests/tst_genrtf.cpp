/*
 * Checks the RTF report code. rtfEscape turns text into RTF bytes, and findInFile finds bytes in
 * an open file from an offset up to an optional limit. DocumentEngine fills the template
 * Template/<name>.rtf from the program folder with dataset values and writes out/<name>.rtf in the
 * project folder. Doc builds each fixture: two temporary folders, a fresh database with table T, a
 * started transaction, and an engine whose user-interface effects land in RecordingSeams. Datasets
 * are given to the engine by index, placeholders are written as *label* and matched against field
 * display labels, and tags choose how values are placed. In these tests, dataset tag 1 with
 * *TABLE* markers repeats a table row per record, field tag 2 shows a group key once per group,
 * and field tag -1 marks a section filled from the next dataset.
 */
#include "genrtf.h"
#include "u_codepage.h"
#include "u_dataset.h"
#include "u_paths.h"
#include "u_recordingseams.h"
#include "u_testdirs.h"
#include "u_testregistry.h"

#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>
#include <QTest>
#include <QUrl>

using namespace aeris;
using namespace aeris::rtf;

namespace {

// A program folder with templates, a project folder for the output, and a small database.
struct Doc {
    test::TempDir program;
    test::TempDir project;
    // Members are built in declaration order, and this relies on it: paths takes program's folder,
    // tra is built on conn, and engine is built on paths.
    AppPaths paths{program.path()};
    test::RecordingSeams ui;
    db::Connection conn;
    db::Transaction tra{conn};
    DocumentEngine engine{paths};

    Doc()
    {
        // The project folder is set before any report runs, because the output goes to its out
        // subfolder.
        paths.setProjectDir(project.path());
        const QString path = program.file(QStringLiteral("t.fdb"));
        db::Connection::createDatabase(path, 4096, QStringLiteral("WIN1251"), db::standardConnectParams());
        conn.setDatabaseName(path);
        conn.connect();
        conn.executeImmediate(QStringLiteral("create table T (ID integer not null primary key, GRP varchar(20), NAME varchar(40), PIC varchar(200))"));
        // The transaction starts only after T exists, and every dataset and insert runs in it.
        tra.start();
    }
    // Each "GRP|NAME" string becomes one row, with IDs 1, 2, … in the given order. A missing part
    // yields a null QString, and PIC is never set here.
    void rows(std::initializer_list<const char*> values)
    {
        int id = 1;
        for (const char* v : values) {
            const QStringList parts = QString::fromUtf8(v).split(u'|');
            db::Statement s(tra, QStringLiteral("insert into T (ID, GRP, NAME) values (:id, :g, :n)"));
            s.setParam(QStringLiteral("id"), id++);
            s.setParam(QStringLiteral("g"), parts.value(0));
            s.setParam(QStringLiteral("n"), parts.value(1));
            s.execute();
        }
    }
    // Overwrites the template doc.rtf; output() reads the report of the same name.
    void templ(const QByteArray& text) { program.write(QStringLiteral("Template/doc.rtf"), text); }
    QByteArray output() const { return project.read(QStringLiteral("out/doc.rtf")); }
    // The where text goes before "order by ID", so rows come back in insertion order. The caller
    // owns the dataset and must keep it alive while the engine holds its raw pointer.
    std::unique_ptr<db::Dataset> dataset(const QString& where = QString())
    {
        auto ds = std::make_unique<db::Dataset>();
        ds->setTransaction(&tra);
        ds->setSql(QStringLiteral("select * from T ") + where + QStringLiteral(" order by ID"));
        return ds;
    }
};

// Whether the group braces of an RTF text (not the escaped ones) open and close in pairs.
bool groupsBalance(const QByteArray& rtf)
{
    // A backslash skips the byte after it, so "\{" and "\}" are not counted, and "\\" does not
    // escape the next brace. Depth dropping below zero fails at once: "}{" has matching counts but
    // does not balance.
    int depth = 0;
    for (qsizetype i = 0; i < rtf.size(); ++i) {
        if (rtf[i] == '\\')
            ++i;
        else if (rtf[i] == '{')
            ++depth;
        else if (rtf[i] == '}' && --depth < 0)
            return false;
    }
    return depth == 0;
}

// LibreOffice, empty when it is not installed; a conversion runs headless with a profile of
// its own, so that it never hands the work to another running instance.
QString soffice() { return QStandardPaths::findExecutable(QStringLiteral("soffice")); }
bool convertWithLibreOffice(const QString& file, const QString& format, const QString& outDir, const QString& profile)
{
    QProcess p;
    p.start(soffice(), {QStringLiteral("-env:UserInstallation=") + QUrl::fromLocalFile(profile).toString(), QStringLiteral("--headless"),
                        QStringLiteral("--convert-to"), format, QStringLiteral("--outdir"), outDir, file});
    // Fails when the process does not finish within 180 000 ms or exits with a nonzero code.
    return p.waitForFinished(180000) && p.exitCode() == 0;
}

// One row of two cells, each with a top and a bottom border, placed between two *TABLE* markers.
const QByteArray kTableTemplate =
    "{\\rtf1\\ansi Head *TABLE* of the row\\par "
    "\\trowd\\clbrdrt\\clbrdrb\\cellx1000\\clbrdrt\\clbrdrb\\cellx2000 \\pard\\intbl \\cell \\cell\\row "
    "*TABLE*\\par Tail}";

} // namespace

class TestRtfEscape : public QObject {
    Q_OBJECT
private slots:
    void escaping_data();
    void escaping();
    void findAcrossBlocks();
    void findStopsAtItsLimit_data();
    void findStopsAtItsLimit();
};

void TestRtfEscape::escaping_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QByteArray>("rtf");
    // Braces become hex escapes and a backslash is doubled, so none of them acts as RTF markup.
    QTest::newRow("braces and backslash") << "{a}\\b" << QByteArray("\\'7ba\\'7d\\\\b");
    // The apostrophe becomes \rquote, with a space to end the control word; the letters become
    // \'hh escapes.
    QTest::newRow("apostrophe") << "об'єкт" << QByteArray("\\'ee\\'e1\\rquote \\'ba\\'ea\\'f2");
    // Each of CR LF, LF and CR becomes one \par.
    QTest::newRow("line breaks") << "a\r\nb\nc\rd" << QByteArray("a\\par b\\par c\\par d");
    QTest::newRow("plain") << "SO2 0.5" << QByteArray("SO2 0.5");
}

void TestRtfEscape::escaping()
{
    QFETCH(QString, text);
    QFETCH(QByteArray, rtf);
    QCOMPARE(rtfEscape(text), rtf);
}

void TestRtfEscape::findAcrossBlocks()
{
    test::TempDir d;
    QByteArray data(5000, 'x');
    // "NEEDLE1234" covers bytes 995–1004, across the block boundary, so this match must be joined
    // from two reads.
    data.replace(995, 10, "NEEDLE1234");
    data.replace(4000, 6, "NEEDLE");
    d.write(QStringLiteral("f"), data);
    QFile f(d.file(QStringLiteral("f")));
    QVERIFY(f.open(QIODevice::ReadOnly));
    QCOMPARE(findInFile(f, 0, "NEEDLE1234"), 995);
    // Starting from 996 skips the match at 995, even though the search window still overlaps it.
    QCOMPARE(findInFile(f, 996, "NEEDLE"), 4000);
    // Nothing starts at or after 4001, so the result is -1.
    QCOMPARE(findInFile(f, 4001, "NEEDLE"), -1);
}

void TestRtfEscape::findStopsAtItsLimit_data()
{
    // "NEEDLE1234" at 995 (across the first block boundary), "NEEDLE" at 4000.
    QTest::addColumn<qint64>("offset");
    QTest::addColumn<QByteArray>("text");
    QTest::addColumn<qint64>("limit");
    QTest::addColumn<qint64>("found");
    // The limit bounds where a match ends: 995 + 10 = 1005 is allowed and 1004 is not, and
    // likewise 4000 + 6 = 4006 below.
    QTest::newRow("ends at the limit") << qint64(0) << QByteArray("NEEDLE1234") << qint64(1005) << qint64(995);
    QTest::newRow("ends one byte past it") << qint64(0) << QByteArray("NEEDLE1234") << qint64(1004) << qint64(-1);
    QTest::newRow("a later one past the limit") << qint64(996) << QByteArray("NEEDLE") << qint64(4005) << qint64(-1);
    QTest::newRow("a later one within it") << qint64(996) << QByteArray("NEEDLE") << qint64(4006) << qint64(4000);
    // A limit past the end of the file acts as the end, and a limit below the offset finds
    // nothing.
    QTest::newRow("limit beyond the file") << qint64(996) << QByteArray("NEEDLE") << qint64(90000) << qint64(4000);
    QTest::newRow("limit before the offset") << qint64(996) << QByteArray("NEEDLE") << qint64(10) << qint64(-1);
}

void TestRtfEscape::findStopsAtItsLimit()
{
    QFETCH(qint64, offset);
    QFETCH(QByteArray, text);
    QFETCH(qint64, limit);
    QFETCH(qint64, found);
    test::TempDir d;
    QByteArray data(5000, 'x');
    data.replace(995, 10, "NEEDLE1234");
    data.replace(4000, 6, "NEEDLE");
    d.write(QStringLiteral("f"), data);
    QFile f(d.file(QStringLiteral("f")));
    QVERIFY(f.open(QIODevice::ReadOnly));
    QCOMPARE(findInFile(f, offset, text, limit), found);
}

class TestDocumentEngine : public QObject {
    Q_OBJECT
private slots:
    void templateWithoutPlaceholdersIsCopied();
    void tableModeRepeatsRowsDropsBordersAndGroups();
    void cyrillicPlaceholderBrokenOverLines();
    void separatorAfterAllButTheLast();
    void emptySectionGoesWithItsMarkers();
    void sectionPlaceholdersStayInsideTheSection();
    void valuesShowLiterally();
    void pictures();
    void failures();
    void longPlaceholderDoesNotOverrun();
    void opensInLibreOffice();
    void placeholdersAsWordProcessorsWriteThem_data();
    void placeholdersAsWordProcessorsWriteThem();
    void otherAsterisksStayAsTheyAre();
    void cellEnds_data();
    void cellEnds();
    void tableMarkersInGroups_data();
    void tableMarkersInGroups();
    void templateSavedByLibreOffice();
};

void TestDocumentEngine::templateWithoutPlaceholdersIsCopied()
{
    Doc d;
    // A template with no asterisk is copied byte for byte, escapes included.
    const QByteArray t = "{\\rtf1\\ansi Nothing to fill \\'cf\\'f0\\'e8\\par}";
    d.templ(t);
    auto ds = d.dataset();
    d.engine.datasets().set(0, ds.get());
    QVERIFY(d.engine.GenerateDocument(QStringLiteral("doc")));
    QCOMPARE(d.output(), t);
    // After success the engine hands the output path to the document opener, and RecordingSeams
    // records it.
    QCOMPARE(d.ui.openedDocuments, QStringList{d.engine.outputPath(QStringLiteral("doc"))});
    QVERIFY(!ds->active()); // the engine closes what it opened
    QCOMPARE(QDir(d.project.file(QStringLiteral("out"))).entryList(QDir::Files), QStringList{QStringLiteral("doc.rtf")});
    QCOMPARE(QDir(d.project.path()).entryList(QDir::Files), QStringList()); // nothing outside "out"
}

void TestDocumentEngine::tableModeRepeatsRowsDropsBordersAndGroups()
{
    Doc d;
    d.rows({"X|a", "X|b", "Y|c"});
    d.templ(kTableTemplate);
    auto ds = d.dataset();
    ds->setTag(1);
    ds->declareField(QStringLiteral("GRP")).setTag(2);  // its own position: a group key
    ds->declareField(QStringLiteral("NAME")).setTag(3);
    d.engine.datasets().set(0, ds.get());
    QVERIFY(d.engine.GenerateDocument(QStringLiteral("doc")));
    const QByteArray out = d.output();
    // The first marker goes together with the rest of its paragraph, " of the row\par", leaving
    // the blank before the marker and the one after \par.
    QVERIFY2(out.startsWith("{\\rtf1\\ansi Head  \\trowd"), out.constData());
    // Three records give three rows of two cells, so there are six of each border keyword before
    // any are dropped.
    QCOMPARE(out.count("\\row "), 3);
    QCOMPARE(out.count("\\clbrdrb"), 2);        // rows 1 and 2 lost their bottom borders
    QCOMPARE(out.count("\\clbrdrt"), 5);        // the repeated "X" lost its top border
    // Each value is written after \zwnj.
    QCOMPARE(out.count("\\zwnj X\\cell"), 1);   // shown once for its group
    QVERIFY(out.contains("\\zwnj a\\cell"));
    QVERIFY(out.contains("\\pard\\intbl \\cell \\zwnj b\\cell")); // the suppressed group cell stays empty
    QVERIFY(out.contains("\\zwnj Y\\cell"));
    QVERIFY(out.endsWith("\\par Tail}"));
    QVERIFY(!out.contains("TABLE"));
}

void TestDocumentEngine::cyrillicPlaceholderBrokenOverLines()
{
    Doc d;
    d.rows({"X|значення"});
    // "*Назва*" broken by the word processor after its first letter.
    d.templ("{\\rtf1 Name: *\\'cd\r\n\\'e0\\'e7\\'e2\\'e0* end}");
    auto ds = d.dataset();
    ds->declareField(QStringLiteral("NAME")).setTag(1);
    // The placeholder is matched by display label, not by field name.
    ds->field(QStringLiteral("NAME")).setDisplayLabel(QStringLiteral("Назва"));
    d.engine.datasets().set(0, ds.get());
    QVERIFY(d.engine.GenerateDocument(QStringLiteral("doc")));
    // The whole placeholder, line break included, is replaced by the escaped value.
    QCOMPARE(d.output(), QByteArray("{\\rtf1 Name: ") + rtfEscape(QStringLiteral("значення")) + " end}");
}

void TestDocumentEngine::separatorAfterAllButTheLast()
{
    Doc d;
    d.rows({"X|a", "X|b", "X|c"});
    // The text between the two *SEC* markers is repeated for each record of dataset 1, and the ",
    // " after *NAME* appears after every record but the last.
    d.templ("{\\rtf1 List: *SEC**NAME*, *SEC*.}");
    auto main = d.dataset(QStringLiteral("where ID = 1"));
    // Tag -1 on a field of dataset 0 makes its label, SEC here, the section marker.
    main->declareField(QStringLiteral("ID")).setTag(-1);
    main->field(QStringLiteral("ID")).setDisplayLabel(QStringLiteral("SEC"));
    auto list = d.dataset();
    list->declareField(QStringLiteral("NAME")).setTag(11);
    list->field(QStringLiteral("NAME")).setDisplayLabel(QStringLiteral("NAME"));
    d.engine.datasets().set(0, main.get());
    d.engine.datasets().set(1, list.get());
    QVERIFY(d.engine.GenerateDocument(QStringLiteral("doc")));
    QCOMPARE(d.output(), QByteArray("{\\rtf1 List: a, b, c.}"));
}

void TestDocumentEngine::emptySectionGoesWithItsMarkers()
{
    Doc d;
    d.rows({"X|a"});
    d.templ("{\\rtf1 List: *SEC*Items: *NAME*, *SEC*.}");
    auto main = d.dataset();
    main->declareField(QStringLiteral("ID")).setTag(-1);
    main->field(QStringLiteral("ID")).setDisplayLabel(QStringLiteral("SEC"));
    auto list = d.dataset(QStringLiteral("where ID > 100"));
    list->declareField(QStringLiteral("NAME")).setTag(11);
    list->field(QStringLiteral("NAME")).setDisplayLabel(QStringLiteral("NAME"));
    d.engine.datasets().set(0, main.get());
    d.engine.datasets().set(1, list.get());
    QVERIFY(d.engine.GenerateDocument(QStringLiteral("doc")));
    // The section's dataset has no rows, so the markers and everything between them go.
    QCOMPARE(d.output(), QByteArray("{\\rtf1 List: .}"));
}

void TestDocumentEngine::sectionPlaceholdersStayInsideTheSection()
{
    // PIC belongs to the section's dataset but its placeholder lies after the section: each
    // record fills what lies between the markers and leaves the rest of the template alone.
    Doc d;
    d.rows({"X|a", "Y|b"});
    d.templ("{\\rtf1 *SEC*[*NAME*]*SEC* and *PIC* after}");
    auto main = d.dataset(QStringLiteral("where ID = 1"));
    main->declareField(QStringLiteral("ID")).setTag(-1);
    main->field(QStringLiteral("ID")).setDisplayLabel(QStringLiteral("SEC"));
    auto list = d.dataset();
    list->declareField(QStringLiteral("NAME")).setTag(1);
    list->field(QStringLiteral("NAME")).setDisplayLabel(QStringLiteral("NAME"));
    list->declareField(QStringLiteral("PIC")).setTag(1);
    list->field(QStringLiteral("PIC")).setDisplayLabel(QStringLiteral("PIC"));
    d.engine.datasets().set(0, main.get());
    d.engine.datasets().set(1, list.get());
    QVERIFY(d.engine.GenerateDocument(QStringLiteral("doc")));
    // *PIC* lies outside the section, so it stays in the text unfilled.
    QCOMPARE(d.output(), QByteArray("{\\rtf1 [a][b] and *PIC* after}"));
}

void TestDocumentEngine::valuesShowLiterally()
{
    Doc d;
    d.rows({"X|{x}\\'y", "X|два\r\nрядки"});
    d.templ(kTableTemplate);
    auto ds = d.dataset();
    ds->setTag(1);
    ds->declareField(QStringLiteral("NAME")).setTag(3);
    d.engine.datasets().set(0, ds.get());
    QVERIFY(d.engine.GenerateDocument(QStringLiteral("doc")));
    const QByteArray out = d.output();
    // The value {x}\'y comes out with its braces as hex escapes, the backslash doubled and the
    // apostrophe as \rquote.
    QVERIFY(out.contains("\\zwnj \\'7bx\\'7d\\\\\\rquote y\\cell"));
    // A line break inside a value becomes \par.
    QVERIFY(out.contains(rtfEscape(QStringLiteral("два")) + "\\par " + rtfEscape(QStringLiteral("рядки"))));
}

void TestDocumentEngine::pictures()
{
    Doc d;
    d.rows({"X|a"});
    d.project.write(QStringLiteral("map.jpg"), QByteArray("\xff\xd8\x01\x02", 4));
    db::Statement(d.tra, QStringLiteral("update T set PIC = '") + d.project.file(QStringLiteral("map.jpg")) + u'\'').execute();
    d.templ("{\\rtf1 [*PIC*]}");
    auto ds = d.dataset();
    ds->declareField(QStringLiteral("PIC")).setTag(2);
    ds->field(QStringLiteral("PIC")).setDisplayLabel(QStringLiteral("PIC"));
    d.engine.datasets().set(0, ds.get());
    QVERIFY(d.engine.GenerateDocument(QStringLiteral("doc")));
    // The picture file's four bytes are embedded in hex in a \pict group with \jpegblip.
    QCOMPARE(d.output(), QByteArray("{\\rtf1 [{\\pict\\jpegblip\\picwgoal9984\\pichgoal12488\\picscalex100\\picscaley100 ffd80102}]}"));
    db::Statement(d.tra, QStringLiteral("update T set PIC = '/no/such.jpg'")).execute();
    QVERIFY(d.engine.GenerateDocument(QStringLiteral("doc")));
    // A path to no file leaves the placeholder empty, and the report still succeeds.
    QCOMPARE(d.output(), QByteArray("{\\rtf1 []}"));
}

void TestDocumentEngine::failures()
{
    Doc d;
    auto ds = d.dataset();
    d.engine.datasets().set(0, ds.get());
    // A report, then its template gone: told, and the report stays as it was.
    d.templ("{\\rtf1 old}");
    QVERIFY(d.engine.GenerateDocument(QStringLiteral("doc")));
    QCOMPARE(d.output(), QByteArray("{\\rtf1 old}"));
    QVERIFY(QFile::remove(d.program.file(QStringLiteral("Template/doc.rtf"))));
    d.ui.clear();
    // Without its template the report fails, shows one message and opens nothing.
    QVERIFY(!d.engine.GenerateDocument(QStringLiteral("doc")));
    QCOMPARE(d.ui.messages.size(), 1);
    QVERIFY2(d.ui.messages[0].text.startsWith(QStringLiteral("Не знайдено шаблон звіту ")), qPrintable(d.ui.messages[0].text));
    QCOMPARE(d.ui.messages[0].caption, QStringLiteral("Помилка"));
    QCOMPARE(d.output(), QByteArray("{\\rtf1 old}"));
    QVERIFY(d.ui.openedDocuments.isEmpty());
    // The previous report is open in a word processor: told, and the old one opened.
    d.templ("{\\rtf1 new}");
    // A lock file beside the output, like the one a word processor leaves for an open document,
    // makes the engine keep the old report.
    d.project.write(QStringLiteral("out/.~lock.doc.rtf#"), "locked");
    d.ui.clear();
    QVERIFY(!d.engine.GenerateDocument(QStringLiteral("doc")));
    QCOMPARE(d.ui.texts(), QStringList{QStringLiteral("Неможливо створити вихідний файл. Якщо попередній звіт відкрито - закрийте його та повторіть спробу ще раз.")});
    QCOMPARE(d.ui.messages[0].caption, QStringLiteral("Помилка"));
    // The old report is opened once, even though the new one failed.
    QCOMPARE(d.ui.openedDocuments.size(), 1);
    QCOMPARE(d.output(), QByteArray("{\\rtf1 old}"));
    QFile::remove(d.project.file(QStringLiteral("out/.~lock.doc.rtf#")));
    // A dataset that cannot open: the report fails, the old output stays.
    auto bad = std::make_unique<db::Dataset>();
    bad->setTransaction(&d.tra);
    bad->setSql(QStringLiteral("select * from NO_SUCH_TABLE"));
    d.engine.datasets().set(0, bad.get());
    d.ui.clear();
    QVERIFY(!d.engine.GenerateDocument(QStringLiteral("doc")));
    QCOMPARE(d.ui.messages.size(), 1);
    // A dataset that fails to open gives a message with a different caption from the other
    // failures.
    QVERIFY2(d.ui.messages[0].text.startsWith(QStringLiteral("Помилка при формуванні звіту: ")), qPrintable(d.ui.messages[0].text));
    QCOMPARE(d.ui.messages[0].caption, QStringLiteral("Вихідні документи"));
    QVERIFY(d.ui.openedDocuments.isEmpty());
    QCOMPARE(d.output(), QByteArray("{\\rtf1 old}"));
    // No temporary or lock file is left in out; QDir::Hidden makes files whose names start with a
    // dot count too.
    QCOMPARE(QDir(d.project.file(QStringLiteral("out"))).entryList(QDir::Files | QDir::Hidden), QStringList{QStringLiteral("doc.rtf")});
}

void TestDocumentEngine::longPlaceholderDoesNotOverrun()
{
    Doc d;
    // An opening asterisk is followed by a \'hh escape and 3000 letters. The output must equal the
    // template, so the long candidate matches nothing, and the short one after it, which names no
    // field here, is kept too.
    QByteArray t = "{\\rtf1 *\\'cd";
    t += QByteArray(3000, 'z');
    t += "* and *\\'cd\\'e0* end}";
    d.templ(t);
    auto ds = d.dataset();
    d.engine.datasets().set(0, ds.get());
    QVERIFY(d.engine.GenerateDocument(QStringLiteral("doc")));
    QCOMPARE(d.output(), t);
}

void TestDocumentEngine::opensInLibreOffice()
{
    if (soffice().isEmpty()) QSKIP("LibreOffice is not installed: the document is checked as text only");
    Doc d;
    d.rows({"X|a", "X|b", "Y|c"});
    d.templ("{\\rtf1\\ansi\\ansicpg1251\\deff0{\\fonttbl{\\f0 Arial;}}\\f0 Head *TABLE*\\par "
            "\\trowd\\clbrdrt\\brdrs\\clbrdrb\\brdrs\\cellx2000\\clbrdrt\\brdrs\\clbrdrb\\brdrs\\cellx4000 \\pard\\intbl \\cell \\cell\\row "
            "*TABLE*\\par Tail\\par}");
    auto ds = d.dataset();
    ds->setTag(1);
    ds->declareField(QStringLiteral("GRP")).setTag(2);
    ds->declareField(QStringLiteral("NAME")).setTag(3);
    d.engine.datasets().set(0, ds.get());
    QVERIFY(d.engine.GenerateDocument(QStringLiteral("doc")));
    QVERIFY(convertWithLibreOffice(d.engine.outputPath(QStringLiteral("doc")), QStringLiteral("pdf"), d.project.path(),
                                   d.project.file(QStringLiteral("lo-profile"))));
    QVERIFY(QFileInfo::exists(d.project.file(QStringLiteral("doc.pdf"))));
}

void TestDocumentEngine::placeholdersAsWordProcessorsWriteThem_data()
{
    // How the placeholder of the field NAME, labelled as given, is written in the template, and
    // what stands in its place in the document (its value, then the markup met inside it).
    QTest::addColumn<QString>("label");
    QTest::addColumn<QByteArray>("written");
    QTest::addColumn<QByteArray>("filled");
    const QString name = QStringLiteral("Назва");
    const QString object = QStringLiteral("Об'єкт");
    const QByteArray v = "\\'e7\\'ed\\'e0\\'f7\\'e5\\'ed\\'ed\\'ff"; // "значення"
    // A template that writes its letters as \uN has its values written so too.
    const QByteArray vu = "{\\uc1 \\u1079\\'e7\\u1085\\'ed\\u1072\\'e0\\u1095\\'f7\\u1077\\'e5\\u1085\\'ed\\u1085\\'ed\\u1103\\'ff}";
    QTest::newRow("lower-case hex") << name << QByteArray("*\\'cd\\'e0\\'e7\\'e2\\'e0*") << v;
    QTest::newRow("upper-case hex") << name << QByteArray("*\\'CD\\'E0\\'E7\\'E2\\'E0*") << v;
    QTest::newRow("mixed-case hex") << name << QByteArray("*\\'Cd\\'e0\\'E7\\'e2\\'e0*") << v;
    QTest::newRow("\\u with a \\'hh fallback") << name << QByteArray("*\\u1053\\'cd\\u1072\\'e0\\u1079\\'e7\\u1074\\'e2\\u1072\\'e0*") << vu;
    QTest::newRow("\\u with a ? fallback") << name << QByteArray("*\\u1053?\\u1072?\\u1079?\\u1074?\\u1072?*") << vu;
    QTest::newRow("\\u with a \\'3f fallback") << name << QByteArray("*\\u1053\\'3f\\u1072\\'3f\\u1079\\'3f\\u1074\\'3f\\u1072\\'3f*") << vu;
    QTest::newRow("\\u with \\uc0") << name << QByteArray("*\\uc0\\u1053\\u1072\\u1079\\u1074\\u1072*") << vu + "\\uc0 ";
    // Markup met inside a placeholder stays after the value, with the text of each group removed.
    // Control words come back separated by a blank, as "\rtlch \fcs1" below shows.
    QTest::newRow("split over groups") << name << QByteArray("{\\insrsid1 *\\'cd}{\\insrsid2 \\'e0\\'e7\\'e2\\'e0*}")
                                      << "{\\insrsid1 " + v + "}{\\insrsid2 }";
    QTest::newRow("split over three groups") << name
                                            << QByteArray("{\\rtlch\\fcs1 \\af0 *}{\\rtlch\\fcs1 \\af0 \\'cd\\'e0}{\\insrsid3\\charrsid3 \\'e7\\'e2\\'e0*}")
                                            << "{\\rtlch\\fcs1 \\af0 " + v + "}{\\rtlch \\fcs1 \\af0 }{\\insrsid3 \\charrsid3 }";
    // A group inside the placeholder is kept, empty, after the value.
    QTest::newRow("a letter in bold") << name << QByteArray("*\\'cd{\\b\\'e0}\\'e7\\'e2\\'e0*") << v + "{\\b }";
    // A doubled backslash is a literal one, so the asterisk after it still opens a placeholder.
    QTest::newRow("after a literal backslash") << name << QByteArray("\\\\*\\'CD\\'e0\\'e7\\'e2\\'e0*") << "\\\\" + v;
    QTest::newRow("broken over lines") << name << QByteArray("*\\'cd\\'e0\r\n\\'e7\\'e2\r\n\\'e0*") << v;
    QTest::newRow("Latin, split over groups") << QStringLiteral("NAME") << QByteArray("{\\insrsid1 *NA}{\\insrsid2 ME*}")
                                             << "{\\insrsid1 " + v + "}{\\insrsid2 }";
    // Each apostrophe form in these rows matches the plain one in the label "Об'єкт".
    QTest::newRow("apostrophe as written by the engine") << object << QByteArray("*\\'ce\\'e1\\rquote \\'ba\\'ea\\'f2*") << v;
    QTest::newRow("plain apostrophe") << object << QByteArray("*\\'ce\\'e1'\\'ba\\'ea\\'f2*") << v;
    QTest::newRow("typographic apostrophe") << object << QByteArray("*\\'ce\\'e1\\'92\\'ba\\'ea\\'f2*") << v;
    QTest::newRow("typographic apostrophe as \\u") << object << QByteArray("*\\u1054\\'3f\\u1073\\'3f\\u8217\\'3f\\u1108\\'3f\\u1082\\'3f\\u1090\\'3f*")
                                                  << vu;
}

void TestDocumentEngine::placeholdersAsWordProcessorsWriteThem()
{
    QFETCH(QString, label);
    QFETCH(QByteArray, written);
    QFETCH(QByteArray, filled);
    Doc d;
    d.rows({"X|значення"});
    d.templ("{\\rtf1 Name: " + written + " end}");
    auto ds = d.dataset();
    ds->declareField(QStringLiteral("NAME")).setTag(1);
    ds->field(QStringLiteral("NAME")).setDisplayLabel(label);
    d.engine.datasets().set(0, ds.get());
    QVERIFY(d.engine.GenerateDocument(QStringLiteral("doc")));
    QCOMPARE(d.output(), "{\\rtf1 Name: " + filled + " end}");
}

void TestDocumentEngine::otherAsterisksStayAsTheyAre()
{
    // Only the placeholders the datasets name are rewritten: destinations (even one that looks
    // like a placeholder), asterisks in the text around formatted words and a placeholder of no
    // field reach the document as they were.
    Doc d;
    d.rows({"X|значення"});
    // Only the final placeholder, which lies outside any \* group, is filled.
    const QByteArray before = "{\\rtf1{\\*\\generator W;} 5 * {\\b 3} * 2, *Note*: {\\*\\'CD\\'E0\\'E7\\'E2\\'E0*} and ";
    d.templ(before + "*\\'CD\\'E0\\'E7\\'E2\\'E0*.}");
    auto ds = d.dataset();
    ds->declareField(QStringLiteral("NAME")).setTag(1);
    ds->field(QStringLiteral("NAME")).setDisplayLabel(QStringLiteral("Назва"));
    d.engine.datasets().set(0, ds.get());
    QVERIFY(d.engine.GenerateDocument(QStringLiteral("doc")));
    QCOMPARE(d.output(), before + rtfEscape(QStringLiteral("значення")) + ".}");
}

void TestDocumentEngine::cellEnds_data()
{
    // A row of two cells, "@" where a value goes.
    QTest::addColumn<QByteArray>("row");
    QTest::newRow("blank") << QByteArray("\\pard\\intbl @\\cell @\\cell\\row ");
    QTest::newRow("backslash") << QByteArray("\\pard\\intbl @\\cell\\pard\\intbl @\\cell\\row ");
    QTest::newRow("closing brace") << QByteArray("\\pard\\intbl {@\\cell}{\\f1 @\\cell}\\row ");
    QTest::newRow("line break") << QByteArray("\\pard\\intbl @\\cell\r\n@\\cell\r\n\\row ");
    QTest::newRow("opening brace") << QByteArray("\\pard\\intbl @\\cell{\\f1 @\\cell}\\row ");
}

void TestDocumentEngine::cellEnds()
{
    QFETCH(QByteArray, row);
    Doc d;
    d.rows({"X|a", "Y|b"});
    const QByteArray trowd = "\\trowd\\cellx1000\\cellx2000 ";
    // "@" is removed from the template row, leaving empty cells. The expected row puts \zwnj and a
    // value where each "@" was, so each value must land just before its \cell, whatever follows
    // that \cell.
    d.templ("{\\rtf1 *TABLE*\\par " + trowd + QByteArray(row).replace("@", "") + "*TABLE*}");
    auto ds = d.dataset();
    ds->setTag(1);
    ds->declareField(QStringLiteral("GRP")).setTag(2);
    ds->declareField(QStringLiteral("NAME")).setTag(3);
    d.engine.datasets().set(0, ds.get());
    QVERIFY(d.engine.GenerateDocument(QStringLiteral("doc")));
    // Builds the expected row for one record: the first "@" takes the group and the second the
    // name.
    auto filled = [&](const char* g, const char* n) {
        QByteArray r = row;
        r.replace(r.indexOf('@'), 1, QByteArray("\\zwnj ") + g);
        r.replace(r.indexOf('@'), 1, QByteArray("\\zwnj ") + n);
        return trowd + r;
    };
    // The first marker and its \par go, leaving the blank before the marker and the one after
    // \par.
    QCOMPARE(d.output(), "{\\rtf1  " + filled("X", "a") + filled("Y", "b") + "}");
}

void TestDocumentEngine::tableMarkersInGroups_data()
{
    // Word processors write each marker in a group of its own: the group of the first closes in
    // the paragraph that goes, the group of the second opens after the last row.
    QTest::addColumn<QByteArray>("templ");
    QTest::addColumn<QByteArray>("document");
    const QByteArray row = "\\trowd\\cellx1000 \\pard\\intbl \\cell\\row";
    const QByteArray rowA = "\\trowd\\cellx1000 \\pard\\intbl \\zwnj a\\cell\\row";
    const QByteArray rowB = "\\trowd\\cellx1000 \\pard\\intbl \\zwnj b\\cell\\row";
    // The text before the first marker and the group braces stay, while the marker and the \par
    // after it go; the second marker's group is left empty.
    QTest::newRow("markers in groups") << "{\\rtf1 {\\f1 Head *TABLE*}\\par " + row + "\\pard {\\f1 *TABLE*}\\par Tail}"
                                       << "{\\rtf1 {\\f1 Head } " + rowA + rowB + "\\pard {\\f1 }\\par Tail}";
    // The paragraph end inside the marker's group goes with the marker, and the group still
    // closes.
    QTest::newRow("marker group over the paragraph end") << "{\\rtf1 {\\f1 Head *TABLE* x\\par }" + row + "\\pard {\\f1 *TABLE*}\\par Tail}"
                                                         << "{\\rtf1 {\\f1 Head  }" + rowA + rowB + "\\pard {\\f1 }\\par Tail}";
    // When the row sits in a group, the group is kept and every repeated row is placed inside it.
    QTest::newRow("rows in a group") << "{\\rtf1 Head *TABLE*\\par {" + row + " }\\pard *TABLE*\\par Tail}"
                                     << "{\\rtf1 Head  {" + rowA + " " + rowB + " }\\pard \\par Tail}";
    // A \pard right after the marker goes with it, together with the \par that follows.
    QTest::newRow("\\pard after the marker") << "{\\rtf1 Head *TABLE*\\pard\\par " + row + " *TABLE*\\par Tail}"
                                            << "{\\rtf1 Head  " + rowA + " " + rowB + " \\par Tail}";
}

void TestDocumentEngine::tableMarkersInGroups()
{
    QFETCH(QByteArray, templ);
    QFETCH(QByteArray, document);
    Doc d;
    d.rows({"X|a", "Y|b"});
    d.templ(templ);
    auto ds = d.dataset();
    ds->setTag(1);
    ds->declareField(QStringLiteral("NAME")).setTag(3);
    d.engine.datasets().set(0, ds.get());
    QVERIFY(d.engine.GenerateDocument(QStringLiteral("doc")));
    QCOMPARE(d.output(), document);
    // The braces of the output must still pair up.
    QVERIFY(groupsBalance(d.output()));
}

void TestDocumentEngine::templateSavedByLibreOffice()
{
    if (soffice().isEmpty()) QSKIP("LibreOffice is not installed: its templates are not tried");
    // A template as a user would leave it after saving it in LibreOffice: its letters as \uN,
    // its markers and cells in LibreOffice's groups.
    Doc d;
    d.rows({"X|Перший", "X|Другий", "Y|Третій"});
    // The template as a user might type it: a name line, a heading, the *TABLE* markers around one
    // bordered two-cell row, and a closing line, all written in \'hh escapes.
    d.project.write(QStringLiteral("typed/doc.rtf"),
                    "{\\rtf1\\ansi\\ansicpg1251\\deff0{\\fonttbl{\\f0\\fcharset204 Arial;}}\\f0 "
                    "\\pard \\'cd\\'e0\\'e7\\'e2\\'e0: *\\'cd\\'e0\\'e7\\'e2\\'e0*\\par "
                    "\\pard \\'d2\\'e0\\'e1\\'eb\\'e8\\'f6\\'ff\\par \\pard *TABLE*\\par "
                    "\\trowd\\clbrdrt\\brdrs\\clbrdrb\\brdrs\\cellx2000\\clbrdrt\\brdrs\\clbrdrb\\brdrs\\cellx4000 \\pard\\intbl \\cell \\cell\\row "
                    "\\pard *TABLE*\\par \\pard \\'ca\\'b3\\'ed\\'e5\\'f6\\'fc\\par}");
    const QString profile = d.project.file(QStringLiteral("lo-profile"));
    QVERIFY(convertWithLibreOffice(d.project.file(QStringLiteral("typed/doc.rtf")), QStringLiteral("rtf"),
                                   d.project.file(QStringLiteral("saved")), profile));
    const QByteArray saved = d.project.read(QStringLiteral("saved/doc.rtf"));
    // The converted file must contain the string "LibreOffice", which shows the template really
    // was rewritten by it.
    QVERIFY2(saved.contains("LibreOffice"), "the template was not rewritten by LibreOffice");
    d.templ(saved);

    // Dataset 0 keeps only ID 1, so the name line shows the first record.
    auto main = d.dataset(QStringLiteral("where ID = 1"));
    main->declareField(QStringLiteral("NAME")).setTag(1);
    main->field(QStringLiteral("NAME")).setDisplayLabel(QStringLiteral("Назва"));
    main->declareField(QStringLiteral("PIC")).setTag(-1); // the table, right after the name
    main->field(QStringLiteral("PIC")).setDisplayLabel(QStringLiteral("-"));
    auto table = d.dataset();
    table->setTag(1);
    table->declareField(QStringLiteral("GRP")).setTag(2);
    table->declareField(QStringLiteral("NAME")).setTag(3);
    d.engine.datasets().set(0, main.get());
    d.engine.datasets().set(1, table.get());
    QVERIFY(d.engine.GenerateDocument(QStringLiteral("doc")));
    const QByteArray out = d.output();
    QVERIFY(groupsBalance(out));
    QVERIFY(!out.contains("TABLE"));

    // What LibreOffice reads from the document.
    QVERIFY(convertWithLibreOffice(d.engine.outputPath(QStringLiteral("doc")), QStringLiteral("txt:Text (encoded):UTF8"),
                                   d.project.file(QStringLiteral("text")), profile));
    const QString text = QString::fromUtf8(d.project.read(QStringLiteral("text/doc.txt")));
    QVERIFY2(text.contains(QStringLiteral("Назва: Перший")), qPrintable(text));
    // The search for "Перший" starts after the "Таблиця" heading, because the name line holds it
    // too.
    const qsizetype first = text.indexOf(QStringLiteral("Перший"), text.indexOf(QStringLiteral("Таблиця")));
    const qsizetype second = text.indexOf(QStringLiteral("Другий"));
    const qsizetype third = text.indexOf(QStringLiteral("Третій"));
    QVERIFY2(first > 0 && first < second && second < third && third < text.indexOf(QStringLiteral("Кінець")), qPrintable(text));
    QCOMPARE(text.count(QStringLiteral("X")), 1); // the group shown once
    QCOMPARE(text.count(QStringLiteral("Y")), 1);
    // No asterisk survives, so every placeholder and marker was consumed.
    QVERIFY2(!text.contains(u'*'), qPrintable(text));
}

AERIS_TEST(TestRtfEscape)
AERIS_TEST(TestDocumentEngine)
#include "tst_genrtf.moc"
