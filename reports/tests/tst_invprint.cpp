/*
 * Tests that the inventory module prints table 22 and the title page as RTF documents in the
 * project's out folder. The Inventory fixture builds a temporary program folder with the database
 * copies and the built inv_*.rtf templates, and points the paths at a project folder inside a
 * second temporary folder. Each test opens the inventory database, adds rows through exec or the
 * title page, prints, and reads the result back with document. Where LibreOffice can convert the
 * document to HTML, its text and rows are checked too; otherwise that part is skipped.
 */
#include "d_inv.h"
#include "f_i_title.h"
#include "u_codepage.h"
#include "genrtf.h"
#include "u_paths.h"
#include "u_recordingseams.h"
#include "u_refdata.h"
#include "u_testdirs.h"
#include "u_testregistry.h"
#include "u_documenttext.h"

#include <QDir>
#include <QLineEdit>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTest>

using namespace aeris;
using namespace aeris::reports;

namespace {

// A program folder with the built templates, a project, and the inventory over them.
struct Inventory {
    test::TempDir program;
    test::TempDir work;
    // Members are initialized in declaration order, so program must stay above paths and paths,
    // substRef and prodRef above inv, or they would be used before being built.
    AppPaths paths{program.path()};
    test::RecordingSeams ui;
    ref::InfoSubstData substRef;
    ref::InfoProdData prodRef;
    TDataModuleInv inv{paths, substRef, prodRef};

    Inventory()
    {
        QDir().mkpath(program.file(QStringLiteral("Data")));
        QDir().mkpath(program.file(QStringLiteral("Template")));
        program.copyTemplate(QStringLiteral("INVENT.FDB"), QStringLiteral("Data/INVENT.FDB"));
        program.copyTemplate(QStringLiteral("INFO.FDB"), QStringLiteral("Data/INFO.FDB"));
        const QDir built(QStringLiteral(AERIS_PROGRAM_DIR "/Template"));
        for (const QString& t : built.entryList({QStringLiteral("inv_*.rtf")}))
            QFile::copy(built.filePath(t), program.file(QStringLiteral("Template/") + t));
        // mkpath makes the project folder and aer.dat inside it in one call; the folder must exist
        // before setProjectDir points the paths at it.
        QDir().mkpath(project() + QStringLiteral("/aer.dat"));
        paths.setProjectDir(project());
    }
    // The project folder's name is Cyrillic, so every path the module builds carries non-ASCII
    // characters.
    QString project() const { return work.file(QStringLiteral("Завод")); }
    void exec(const QString& sql)
    {
        db::Statement(inv.IBTransaction, sql).execute();
        // commitRetaining commits each inserted row while keeping the transaction open for the
        // module's own queries on IBTransaction.
        inv.IBTransaction.commitRetaining();
    }
    QByteArray document(const QString& name) const
    {
        QFile f(project() + QStringLiteral("/out/") + name + QStringLiteral(".rtf"));
        // A missing document yields an empty array, so the count and contains checks that follow
        // fail instead of the test stopping on an error.
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }
};

} // namespace

class TestInventoryPrint : public QObject {
    Q_OBJECT
private slots:
    void tableGroupsItsRows();
    void titlePageSavesAndPrints();
};

void TestInventoryPrint::tableGroupsItsRows()
{
    Inventory t;
    QVERIFY(t.inv.OpenInventoryDatabase(t.project()));
    t.exec(QStringLiteral("insert into T22 (SITE_ID, EMISSRC_ID, EMISSRC_NAME, HEIGHT, SUBST_ID, SUBST_NAME, GS, TR, GS_PROJ, TR_PROJ)"
                          " values (1, 1, 'Труба котельні', 30, 400100301, 'Азоту діоксид', 0.004, 1.5, 0.25, 7)"));
    t.exec(QStringLiteral("insert into T22 (SITE_ID, EMISSRC_ID, EMISSRC_NAME, HEIGHT, SUBST_ID, SUBST_NAME, GS, TR)"
                          " values (1, 1, 'Труба котельні', 30, 33700337, 'Вуглецю оксид', 1, 2)"));
    t.exec(QStringLiteral("insert into T22 (SITE_ID, EMISSRC_ID, EMISSRC_NAME, HEIGHT, SUBST_ID, SUBST_NAME, GS, TR)"
                          " values (1, 2, 'Аспірація', 12, 290200000, 'Пил деревний', 0.5, 3)"));
    t.inv.PrintTable(22);
    QCOMPARE(t.inv.lastDocument, t.project() + QStringLiteral("/out/inv_22.rtf"));
    QCOMPARE(t.ui.openedDocuments, QStringList{t.inv.lastDocument});
    const QByteArray doc = t.document(QStringLiteral("inv_22"));
    QCOMPARE(doc.count("\\row"), 3 + 3); // the three header rows, one row per record
    // No *TABLE* marker may remain: the template's table section must have been replaced by the
    // rows.
    QVERIFY(!doc.contains("*TABLE*"));
    // The source's values stand once for its two substances.
    QCOMPARE(doc.count(rtf::rtfEscape(QStringLiteral("Труба котельні"))), 1);
    QVERIFY(doc.contains(rtf::rtfEscape(QStringLiteral("Пил деревний"))));
    QVERIFY(t.ui.messages.isEmpty());
    const QString html = test::asHtml(t.inv.lastDocument, t.work);
    // QSKIP marks the test skipped only after all the RTF checks above have passed.
    if (html.isEmpty()) QSKIP("LibreOffice is not installed: the document is not opened in it");
    QVERIFY(html.contains(QStringLiteral("Характеристика джерел викиду")));
    QVERIFY(html.contains(QStringLiteral("Азоту діоксид")));
    QVERIFY(html.contains(QStringLiteral("Аспірація")));
    // The six @row@ marks match the six \row of the RTF: three header rows and three records.
    QCOMPARE(html.count(QStringLiteral("@row@")), 6);
}

void TestInventoryPrint::titlePageSavesAndPrints()
{
    Inventory t;
    TFormInvTitle page(t.inv);
    // Only kind 1 opens the inventory database; any other kind returns false, as a failed open
    // would.
    page.openModuleDatabase = [&](int kind) { return kind == 1 && t.inv.OpenInventoryDatabase(t.project()); };
    page.show();
    page.ShowTitle();
    QVERIFY(page.isShown());
    const std::pair<const char*, const char*> values[] = {{"OBJ_NAME", "ТОВ \"Деревообробний комбінат\""},
                                                          {"ADDRESS", "м. Житомир, вул. Промислова, 7"},
                                                          {"EXECUTORS", "Іваненко О. П."}};
    for (const auto& [field, text] : values) {
        QLineEdit* box = page.edit(QString::fromLatin1(field));
        QVERIFY(box);
        box->setText(QString::fromUtf8(text));
        // editingFinished is emitted by hand so the page takes the typed text into its record
        // before the save.
        emit box->editingFinished();
    }
    page.SpeedButtonSaveClick();
    // On failure, every recorded message is printed, joined by '|'.
    QVERIFY2(t.ui.messages.isEmpty(), qPrintable(t.ui.texts().join(u'|')));
    QCOMPARE(db::Statement(t.inv.IBTransaction, QStringLiteral("select ADDRESS from INFO")).scalar().toString(),
             QStringLiteral("м. Житомир, вул. Промислова, 7"));
    page.SpeedButtonPrintClick();
    const QByteArray doc = t.document(QStringLiteral("inv_title"));
    QVERIFY(doc.contains(rtf::rtfEscape(QStringLiteral("Промислова"))));
    QVERIFY(doc.contains(rtf::rtfEscape(QStringLiteral("Іваненко"))));
    // No '*' may remain, so every placeholder in the title template was filled.
    QVERIFY(!doc.contains("*"));
    // A name left empty cannot be saved: the page says so and keeps what was typed.
    page.edit(QStringLiteral("OBJ_NAME"))->setText(QString());
    emit page.edit(QStringLiteral("OBJ_NAME"))->editingFinished();
    page.edit(QStringLiteral("TEL"))->setText(QStringLiteral("0412 55-55-55"));
    emit page.edit(QStringLiteral("TEL"))->editingFinished();
    page.SpeedButtonSaveClick();
    QCOMPARE(t.ui.texts(), QStringList{QStringLiteral("Помилка при збереженні форми")});
    QCOMPARE(page.edit(QStringLiteral("TEL"))->text(), QStringLiteral("0412 55-55-55"));
    page.hide();
    QVERIFY(!page.isShown());
    // Hiding the page must also close the title query, not just the window.
    QVERIFY(!t.inv.IBQueryTitle.active());
}

AERIS_TEST(TestInventoryPrint)
#include "tst_invprint.moc"
