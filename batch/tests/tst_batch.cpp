/*
 * Drives the batch tool's commands in-process through test::BatchRun, whose exec takes the
 * argument list, returns the exit code and leaves the printed text in out and err. Each slot makes
 * its own Run, with a scratch work folder for projects and a scratch program folder. Into the
 * program folder it copies the database, engine and print templates that the commands read.
 * Commands run in an order where later ones rely on files that earlier ones made, such as `state
 * 0` making OBJ.FDB before `transfer` reads it. Some steps write rows straight into a project's
 * databases with db::Connection to give the commands data. The checks expect 0 on success, 1 when
 * the operation fails and 2 when the arguments are malformed.
 */
#include "u_baseyear.h"
#include "DBF.h"
#include "u_batchcommands.h"
#include "u_batchrun.h"
#include "u_fbclient.h"
#include "u_paths.h"
#include "u_recordingseams.h"
#include "u_testdirs.h"
#include "u_testregistry.h"

#include <QDate>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTest>

using namespace aeris;

namespace {

using Run = test::BatchRun;

} // namespace

// QTest runs these slots in declaration order, but each builds a fresh Run, so no slot depends on
// files another left behind.
class TestBatch : public QObject {
    Q_OBJECT
private slots:
    void newInfoHistory();
    void failuresExitNonZero();
    void binaryPrintsUsage();
    void referenceSearchAndStates();
    void dbfListing();
    void transferToTheInventory();
    void tablesOnTheCommandLine();
};

// Runs new, info and history on one project; info and history read back the name and the empty
// comment that new wrote.
void TestBatch::newInfoHistory()
{
    Run r;
    const QString f = r.work.file(QStringLiteral("Завод"));
    QCOMPARE(r.exec({QStringLiteral("new"), f, QStringLiteral("Завод №1")}), 0);
    QVERIFY(r.out.contains(f));
    // The two files hold one byte each and are not databases, yet info succeeds and reports the
    // inventory as present. So info goes by which files exist in aer.dat rather than by opening
    // them.
    r.work.write(QStringLiteral("Завод/aer.dat/OBJ1.FDB"), "x");
    r.work.write(QStringLiteral("Завод/aer.dat/invent.fdb"), "x");
    QCOMPARE(r.exec({QStringLiteral("info"), f}), 0);
    const int year = QDate::currentDate().year();
    QVERIFY2(r.out.contains(QStringLiteral("Назва: Завод №1\n")), qPrintable(r.out));
    QVERIFY(r.out.contains(QStringLiteral("Коментар: (коментарів немає)\n")));
    // For a current year Y the line reads Y for the existing state and Y + 1 for the perspective,
    // as new sets them on a fresh project.
    QVERIFY(r.out.contains(QStringLiteral("Стани: Існуюч. стан: %1; Перспектива: %2\n").arg(year).arg(year + 1)));
    QVERIFY(r.out.contains(QStringLiteral("Інвентаризація: є")));
    QVERIFY(r.out.contains(QStringLiteral("ОВНС: немає")));
    // history takes no arguments and prints name, folder and comment separated by tabs. The exact
    // comparison needs the list to hold only this project, so each Run starts with an empty
    // history.
    QCOMPARE(r.exec({QStringLiteral("history")}), 0);
    QCOMPARE(r.out, QStringLiteral("Завод №1\t%1\t(коментарів немає)\n").arg(f));
}

// Each kind of failure must end with a non-zero code and leave text on err; malformed arguments
// must give exactly 2.
void TestBatch::failuresExitNonZero()
{
    Run r;
    // Making the folder beforehand is what makes new refuse, because the target already exists.
    QDir().mkpath(r.work.file(QStringLiteral("taken")));
    QVERIFY(r.exec({QStringLiteral("new"), r.work.file(QStringLiteral("taken")), QStringLiteral("x")}) != 0);
    QVERIFY(!r.err.isEmpty());
    // The same folder exists but is not a project, so info fails with the open message and nothing
    // else on err.
    QVERIFY(r.exec({QStringLiteral("info"), r.work.file(QStringLiteral("taken"))}) != 0);
    QCOMPARE(r.err, QStringLiteral("Відкрити БД...: Вказана база не знайдена\n"));
    // new without its name argument is an argument error (2), not a failed operation (1).
    QCOMPARE(r.exec({QStringLiteral("new"), r.work.file(QStringLiteral("x"))}), 2);
    // An unknown command gives 2 and puts the usage text on err; an empty argument list gives 2 as
    // well.
    QCOMPARE(r.exec({QStringLiteral("nonsense")}), 2);
    QVERIFY(r.err.contains(QStringLiteral("Використання: aeris-batch")));
    QCOMPARE(r.exec({}), 2);
}

// Starts the built executable, whose path the build passes in as AERIS_BATCH, so main's own setup
// runs. help must exit 0 and print the usage on stdout, unlike the unknown command above, whose
// usage went to err.
void TestBatch::binaryPrintsUsage()
{
    QProcess p;
    p.start(QStringLiteral(AERIS_BATCH), {QStringLiteral("help")});
    // waitForFinished returns false after 30 seconds, which fails the check instead of letting the
    // run hang.
    QVERIFY(p.waitForFinished(30000));
    QCOMPARE(p.exitCode(), 0);
    const QString text = QString::fromUtf8(p.readAllStandardOutput());
    for (const char* c : {"new", "info", "history"}) QVERIFY(text.contains(QLatin1String(c)));
}

// reference search reads only the program's Data/INFO.FDB, state makes a project's state databases
// from Data/OBJ.FDB, and measures compares two states.
void TestBatch::referenceSearchAndStates()
{
    Run r;
    QDir().mkpath(r.program.file(QStringLiteral("Data")));
    r.program.copyTemplate(QStringLiteral("INFO.FDB"), QStringLiteral("Data/INFO.FDB"));
    r.program.copyTemplate(QStringLiteral("OBJ.FDB"), QStringLiteral("Data/OBJ.FDB"));
    // A number is matched against the codes: 301 gives a first line that starts with the code pair
    // "04001 / 301", then the name and a tab.
    QCOMPARE(r.exec({QStringLiteral("reference"), QStringLiteral("search"), QStringLiteral("301")}), 0);
    QVERIFY2(r.out.startsWith(QStringLiteral("04001 / 301\tАзоту діоксид\t")), qPrintable(r.out));
    // Several words after search are taken together as one phrase; a phrase that matches nothing
    // gives 1.
    QCOMPARE(r.exec({QStringLiteral("reference"), QStringLiteral("search"), QStringLiteral("пил"), QStringLiteral("неорганічний")}), 0);
    QVERIFY(r.out.contains(QStringLiteral("Пил неорганічний")));
    QCOMPARE(r.exec({QStringLiteral("reference"), QStringLiteral("search"), QStringLiteral("немає такої")}), 1);

    const QString f = r.work.file(QStringLiteral("p"));
    QCOMPARE(r.exec({QStringLiteral("new"), f, QStringLiteral("P")}), 0);
    // State 0 is created as aer.dat/OBJ.FDB and listed with one line per table and its row count;
    // a fresh copy has zero rows, starting with PROD_SITES.
    QCOMPARE(r.exec({QStringLiteral("state"), f, QStringLiteral("0")}), 0);
    QVERIFY(r.out.startsWith(QStringLiteral("PROD_SITES\t0\n")));
    // Nine line ends mean nine tables in the listing.
    QCOMPARE(r.out.count(u'\n'), 9);
    QVERIFY(QFileInfo::exists(f + QStringLiteral("/aer.dat/OBJ.FDB")));
    // Every state other than 0 goes to OBJn.FDB, here OBJ1.FDB.
    QCOMPARE(r.exec({QStringLiteral("state"), f, QStringLiteral("1")}), 0);
    QVERIFY(QFileInfo::exists(f + QStringLiteral("/aer.dat/OBJ1.FDB")));
    QCOMPARE(r.exec({QStringLiteral("state"), f, QStringLiteral("3")}), 1); // state 2 does not exist yet
    QVERIFY(r.err.contains(QStringLiteral("ПОМИЛКА.")));
    // 7 is refused as an argument (2), while 3 failed as a missing state (1), so 7 lies outside
    // the numbers that state accepts.
    QCOMPARE(r.exec({QStringLiteral("state"), f, QStringLiteral("7")}), 2);

    // Two identical states: no measures; then the perspective closes a source.
    {
        // The block ends the connection's lifetime before measures opens the same file. The rows
        // go only into OBJ.FDB, so perspective 1 lacks source 4.
        db::Connection c;
        c.setDatabaseName(f + QStringLiteral("/aer.dat/OBJ.FDB"));
        c.connect();
        c.executeImmediate(QStringLiteral("insert into PROD_SITES values (1, 'М')"));
        c.executeImmediate(QStringLiteral("insert into EMISSION_SRC (SITE_ID, EMISSRC_ID) values (1, 4)"));
    }
    QCOMPARE(r.exec({QStringLiteral("measures"), f}), 0);
    // The measure falls in the perspective's year, the base year plus one. It closes source 4 of
    // site 1 because only the existing state has that source.
    QCOMPARE(r.out, QStringLiteral("%1 р.: джерело № 4 (пм.1): закрити\n").arg(obj::peekBaseYear(f) + 1));
}

// Writes one record into a copy of the engine's result template. dbf must list the code page, each
// field's name, type, width and decimals, the record count, and then the records separated by
// tabs.
void TestBatch::dbfListing()
{
    Run r;
    // The engine's result template, as the build made it, with one record written into it.
    const QString file = r.work.file(QStringLiteral("ras_dsx.dbf"));
    // builtProgramDir holds the templates as the build produced them.
    QVERIFY(QFile::copy(test::builtProgramDir() + QStringLiteral("/utils/ras_dsx.dbf"), file));
    // The copy may carry over a read-only mode from the build folder; adding owner write lets TDBF
    // append to it.
    QFile::setPermissions(file, QFile::permissions(file) | QFileDevice::WriteOwner);
    {
        dbf::TDBF t;
        t.setTableName(file);
        t.Open();
        t.Append();
        // Fields are numbered from 1. Field 1 is the two-digit numeric KIND; field 9 gets a value
        // whose printed form shows that field's decimals.
        t.SetFieldData(1, QStringLiteral("2"));
        t.SetFieldData(9, QStringLiteral("0.125"));
        t.Post();
        t.Close();
    }
    QCOMPARE(r.exec({QStringLiteral("dbf"), file}), 0);
    const QStringList lines = r.out.split(u'\n', Qt::SkipEmptyParts);
    QCOMPARE(lines[0], QStringLiteral("кодова сторінка: 0x57"));
    QCOMPARE(lines[1], QStringLiteral("поле 1: KIND N 2 0"));
    QVERIFY(lines.contains(QStringLiteral("записів: 1")));
    // The code page line, 35 field lines, the count line and the one record make 38 lines.
    QCOMPARE(lines.size(), 1 + 35 + 1 + 1);
    QVERIFY(lines.last().startsWith(QStringLiteral("2\t\t\t")));
    // 0.125 prints as 0.1250000, padded to the seven decimals of field 9; empty fields print as
    // nothing between tabs.
    QVERIFY(lines.last().contains(QStringLiteral("\t0.1250000\t")));
    QVERIFY(r.exec({QStringLiteral("dbf"), r.work.file(QStringLiteral("none.dbf"))}) != 0);
    // The error text of TDBF's Open follows "Помилка: " unchanged.
    QVERIFY(r.err.startsWith(QStringLiteral("Помилка: Open: Не найден файл")));
}

// Moves a project's data into the inventory, the impact assessment and the dispersion database,
// then runs the dispersion steps one by one and as a whole. Each step reads files that the steps
// before it made, so their order cannot change.
void TestBatch::transferToTheInventory()
{
    Run r;
    QDir().mkpath(r.program.file(QStringLiteral("Data")));
    // The five templates cover every database that the state command and the transfers create
    // here.
    for (const char* t : {"INFO.FDB", "OBJ.FDB", "INVENT.FDB", "OVNS.FDB", "CALC.FDB"})
        r.program.copyTemplate(QLatin1String(t), QStringLiteral("Data/") + QLatin1String(t));
    const QString f = r.work.file(QStringLiteral("p"));
    QCOMPARE(r.exec({QStringLiteral("new"), f, QStringLiteral("P")}), 0);
    QCOMPARE(r.exec({QStringLiteral("state"), f, QStringLiteral("0")}), 0);
    // Opens a database file with the standard parameters, runs each statement in turn and
    // disconnects before the next command runs.
    auto sql = [](const QString& file, const QStringList& statements) {
        db::Connection c;
        c.setDatabaseName(file);
        c.setParams(db::standardConnectParams());
        c.connect();
        for (const QString& s : statements) c.executeImmediate(s);
        c.disconnect();
    };
    // One site, one production and one substance; sources 1 and 2; an evolving source on source 1
    // under production 510; and an emission of the substance from each source.
    sql(f + QStringLiteral("/aer.dat/OBJ.FDB"),
        {QStringLiteral("insert into PROD_SITES values (1, 'М')"), QStringLiteral("insert into PRODUCTIONS values (510, 'В')"),
         QStringLiteral("insert into SUBSTANCES values (400100301, 'Азоту діоксид')"),
         QStringLiteral("insert into EMISSION_SRC (SITE_ID, EMISSRC_ID) values (1, 1)"),
         QStringLiteral("insert into EMISSION_SRC (SITE_ID, EMISSRC_ID) values (1, 2)"),
         QStringLiteral("insert into EVOLVING_SRC (SITE_ID, PROD_ID, EMISSRC_ID, EVOLSRC_ID) values (1, 510, 1, 1)"),
         QStringLiteral("insert into EMISSION_DATA (SITE_ID, EMISSRC_ID, SUBST_ID, GS, TY) values (1, 1, 400100301, 0.5, 2)"),
         QStringLiteral("insert into EMISSION_DATA (SITE_ID, EMISSRC_ID, SUBST_ID, GS, TY) values (1, 2, 400100301, 0.1, 1)")});

    // inv writes aer.dat/INVENT.FDB and prints each table it filled with the table's row count, in
    // the order of filling; the completion message goes to err.
    QCOMPARE(r.exec({QStringLiteral("transfer"), f, QStringLiteral("inv")}), 0);
    QCOMPARE(r.err, QStringLiteral("Експорт: Експорт завершено\n"));
    // EMIS_PER_PROD reports one row, though none of the inserts above fill it.
    QCOMPARE(r.out, QStringLiteral("SUBSTANCES\t1\nPROD_SITES\t1\nPRODUCTIONS\t1\nEMISSION_SRC\t2\nEVOLVING_SRC\t1\nGOU\t0\n"
                                   "EMISSION_DATA\t2\nEVOLVING_DATA\t0\nGOU_DATA\t0\nEMIS_PER_PROD\t1\n"));
    QVERIFY(QFileInfo::exists(f + QStringLiteral("/aer.dat/INVENT.FDB")));

    // A perspective is transferred from its own file; one that does not exist is refused.
    QVERIFY(QFile::copy(f + QStringLiteral("/aer.dat/OBJ.FDB"), f + QStringLiteral("/aer.dat/OBJ1.FDB")));
    // Perspective 1 is the existing state without source 2.
    sql(f + QStringLiteral("/aer.dat/OBJ1.FDB"), {QStringLiteral("delete from EMISSION_SRC where EMISSRC_ID = 2")});
    // --state 1 takes the rows from OBJ1.FDB, so only one source reaches the inventory.
    QCOMPARE(r.exec({QStringLiteral("transfer"), f, QStringLiteral("inv"), QStringLiteral("--state"), QStringLiteral("1")}), 0);
    QVERIFY2(r.out.contains(QStringLiteral("EMISSION_SRC\t1\n")), qPrintable(r.out));
    // A state whose file is missing fails with 1, and the transfer does not create OBJ2.FDB the
    // way state does.
    QCOMPARE(r.exec({QStringLiteral("transfer"), f, QStringLiteral("inv"), QStringLiteral("--state"), QStringLiteral("2")}), 1);
    QVERIFY(!QFileInfo::exists(f + QStringLiteral("/aer.dat/OBJ2.FDB")));

    // A failure names the table, the server's text follows, and the report stays as it was.
    sql(f + QStringLiteral("/aer.dat/INVENT.FDB"),
        {QStringLiteral("create exception E_STOP 'no more rows here'"),
         QStringLiteral("create trigger EMISSION_DATA_STOP for EMISSION_DATA before update as begin exception E_STOP; end")});
    // Changing GS in the existing state makes the next inv transfer update the EMISSION_DATA rows
    // already in the inventory, which fires the trigger's exception before each update.
    sql(f + QStringLiteral("/aer.dat/OBJ.FDB"), {QStringLiteral("update EMISSION_DATA set GS = 0.7")});
    // The failure gives 1. err names the table and carries the server's exception text, and no
    // table counts are printed.
    QCOMPARE(r.exec({QStringLiteral("transfer"), f, QStringLiteral("inv")}), 1);
    QVERIFY2(r.err.startsWith(QStringLiteral("Помилка: Помилка при перенесенні таблиці EMISSION_DATA: ")), qPrintable(r.err));
    QVERIFY(r.err.contains(QStringLiteral("no more rows here")));
    QVERIFY(!r.err.contains(QStringLiteral("Експорт завершено")));
    QVERIFY(r.out.isEmpty());
    {
        // The inventory still holds the one source from the perspective's transfer, not the two of
        // the existing state, so a failed transfer keeps none of the tables it wrote before the
        // failure.
        db::Connection c;
        c.setDatabaseName(f + QStringLiteral("/aer.dat/INVENT.FDB"));
        c.setParams(db::standardConnectParams());
        c.connect();
        db::Transaction t(c);
        t.start();
        // scalar reads the single count, and the rollback ends a transaction that changed nothing.
        QCOMPARE(db::Statement(t, QStringLiteral("select count(*) from EMISSION_SRC")).scalar().toInt(), 1);
        t.rollback();
        c.disconnect();
    }

    // The impact assessment: the existing state beside perspective 1, which drops source 2.
    QCOMPARE(r.exec({QStringLiteral("transfer"), f, QStringLiteral("ovns")}), 0);
    QCOMPARE(r.err, QStringLiteral("Експорт: Експорт завершено\n"));
    QCOMPARE(r.out, QStringLiteral("SUBSTANCES\t1\nPROD_SITES\t1\nEMISSION_SUBST\t1\nEMISSION_SRC\t2\nGOU\t0\nEMISSION_DATA\t2\n"
                                   "GOU_DATA\t0\nNORMATIVES\t2\nPROPOSALS\t2\nMEASURES\t1\nMEASURES_DATA\t1\n"));
    // A damaged perspective stops it with the cause, and the command fails.
    {
        // 4096 bytes of one letter replace the perspective's file, so it no longer opens as a
        // database.
        QFile damaged(f + QStringLiteral("/aer.dat/OBJ1.FDB"));
        QVERIFY(damaged.open(QIODevice::WriteOnly | QIODevice::Truncate));
        damaged.write(QByteArray(4096, 'x'));
    }
    // The command gives 1 and names OBJ1.FDB on err, and no completion message follows.
    QCOMPARE(r.exec({QStringLiteral("transfer"), f, QStringLiteral("ovns")}), 1);
    QVERIFY2(r.err.startsWith(QStringLiteral("Помилка: ")) && r.err.contains(QStringLiteral("OBJ1.FDB")), qPrintable(r.err));
    QVERIFY2(!r.err.contains(QStringLiteral("Експорт завершено")), qPrintable(r.err));

    // The dispersion database of the existing state, under the city the transfer makes, with a
    // task row for it; "all" stops at the damaged perspective of the impact assessment.
    QCOMPARE(r.exec({QStringLiteral("transfer"), f, QStringLiteral("calc")}), 0);
    QVERIFY2(r.err.endsWith(QStringLiteral("Експорт: Експорт завершено\n")), qPrintable(r.err));
    QCOMPARE(r.out, QStringLiteral("SUBSTANCES\t1\nSUBSTANCES_CALC\t1\nPROD_SITES\t1\nPROD_SITES_CALC\t1\nEMISSION_SRC\t2\n"
                                   "EMISSION_DATA\t2\n"));
    QVERIFY(QFileInfo::exists(f + QStringLiteral("/aer.dat/CALC.FDB")));
    QCOMPARE(r.exec({QStringLiteral("table"), f, QStringLiteral("2015")}), 0);
    QVERIFY2(r.out.contains(QStringLiteral("\n1.")), qPrintable(r.out));
    // The first step of a run: the engine's input set from that database.
    QDir().mkpath(r.program.file(QStringLiteral("utils")));
    for (const QString& t : QDir(QStringLiteral(AERIS_PROGRAM_DIR "/utils")).entryList({QStringLiteral("*.dbf")}))
        QFile::copy(QStringLiteral(AERIS_PROGRAM_DIR "/utils/") + t, r.program.file(QStringLiteral("utils/") + t));
    // calc-input writes the input set into the program's utils/FILES and prints that folder with
    // native separators; sostav.dbf is one of its files.
    QCOMPARE(r.exec({QStringLiteral("calc-input"), f}), 0);
    QCOMPARE(r.out.trimmed(), QDir::toNativeSeparators(r.program.file(QStringLiteral("utils/FILES"))));
    QVERIFY(QFileInfo::exists(r.program.file(QStringLiteral("utils/FILES/sostav.dbf"))));
    // A state that is not a number is an argument error.
    QCOMPARE(r.exec({QStringLiteral("calc-input"), f, QStringLiteral("--state"), QStringLiteral("x")}), 2);
    // The run's settings: "-15" loses its sign, "abc" is 10 and warned of; a missing zone key reads 1.
    QCOMPARE(r.exec({QStringLiteral("calc-settings")}), 0);
    // When nothing has been set, Zone reads 1 and WorthyConst reads 10.
    QVERIFY2(r.out.contains(QStringLiteral("Zone\t1")) && r.out.contains(QStringLiteral("WorthyConst\t10")), qPrintable(r.out));
    // "worthyconst" sets WorthyConst: keys are compared without regard to case.
    QCOMPARE(r.exec({QStringLiteral("calc-settings"), QStringLiteral("worthyconst=-15"), QStringLiteral("Format=1")}), 0);
    QVERIFY2(r.out.contains(QStringLiteral("WorthyConst\t15")) && r.out.contains(QStringLiteral("Format\t1")), qPrintable(r.out));
    QCOMPARE(r.exec({QStringLiteral("calc-settings"), QStringLiteral("WorthyConst=abc")}), 0);
    QCOMPARE(r.err, QStringLiteral("Увага: Невірно задано поріг доцільності\n"));
    // Format=1 from the earlier call still holds, so calc-settings keeps its values between runs.
    // A bad value gives a warning on err but does not fail the command.
    QVERIFY2(r.out.contains(QStringLiteral("WorthyConst\t10")) && r.out.contains(QStringLiteral("Format\t1")), qPrintable(r.out));
    // Speed is not a key, so the command gives 2.
    QCOMPARE(r.exec({QStringLiteral("calc-settings"), QStringLiteral("Speed=3")}), 2);
    // A whole run on a grid around the object's two sources: the steps, the engine's progress,
    // the results and a drawing; the last step run again by itself does the same.
    QVERIFY(QFile::copy(QStringLiteral(AERIS_PROGRAM_DIR "/utils/dispex"), r.program.file(QStringLiteral("utils/dispex"))));
    // One grid row follows the "@" line. With 400 and 100 in it the run gives 400 / 100 + 1 = 5
    // nodes a side, the 25 results checked below.
    r.work.write(QStringLiteral("grid.txt"), "@\n1\t0\t0\t400\t400\t100\t100\t0\t\n");
    QCOMPARE(r.exec({QStringLiteral("table-save"), f, QStringLiteral("2014"), r.work.file(QStringLiteral("grid.txt"))}), 0);
    // calc runs the steps in order and prints each with a leading "+", followed by the engine's
    // progress up to "100 %"; err holds only the completion message.
    QCOMPARE(r.exec({QStringLiteral("calc"), f}), 0);
    QVERIFY2(r.out.contains(QStringLiteral("+ Обробка вихідних даних розрахунку")) && r.out.contains(QStringLiteral("100 %")), qPrintable(r.out));
    QCOMPARE(r.err, QStringLiteral("Результати: Розрахунок завершено\n"));
    QCOMPARE(r.exec({QStringLiteral("table"), f, QStringLiteral("2021"), QStringLiteral("--option"), QStringLiteral("0")}), 0);
    QCOMPARE(r.out.count(u'\n'), 1 + 1 + 25); // the header, "@", 5 x 5 nodes
    QVERIFY(QFileInfo::exists(f + QStringLiteral("/out/1_301.dxf"))); // the settings above asked for drawings
    // calc-results by itself reads the engine's result file again and reports the same 25 results.
    QCOMPARE(r.exec({QStringLiteral("calc-results"), f}), 0);
    QVERIFY2(r.out.startsWith(QStringLiteral("Результатів: 25\n")), qPrintable(r.out));
    // Removing the engine's result file leaves calc-results nothing to read.
    QVERIFY(QFile::remove(r.program.file(QStringLiteral("utils/FILES/ras_dsx.dbf"))));
    // The last step without an engine's result: told, and nothing done.
    QCOMPARE(r.exec({QStringLiteral("calc-results"), f}), 1);
    QVERIFY2(r.err.contains(QStringLiteral("ras_dsx.dbf")), qPrintable(r.err));
    QCOMPARE(r.exec({QStringLiteral("transfer"), f, QStringLiteral("all")}), 1);
    // "invent" is not one of inv, ovns, calc or all, and --state without a number is malformed:
    // both give 2.
    QCOMPARE(r.exec({QStringLiteral("transfer"), f, QStringLiteral("invent")}), 2);
    QCOMPARE(r.exec({QStringLiteral("transfer"), f, QStringLiteral("inv"), QStringLiteral("--state")}), 2);
    QCOMPARE(r.exec({QStringLiteral("help")}), 0);
    QVERIFY(r.out.contains(QStringLiteral("transfer <каталог> inv|ovns|calc|all [--state n]")));
}

// A table as text, saved back unchanged and changed, its errors, and its printed form.
void TestBatch::tablesOnTheCommandLine()
{
    Run r;
    QDir().mkpath(r.program.file(QStringLiteral("Data")));
    QDir().mkpath(r.program.file(QStringLiteral("Template")));
    // No OBJ.FDB template is copied: these tables live in INVENT.FDB, OVNS.FDB and the CALC
    // databases, which the commands create from these templates.
    for (const char* t : {"INFO.FDB", "INVENT.FDB", "OVNS.FDB", "CALC.FDB"})
        r.program.copyTemplate(QLatin1String(t), QStringLiteral("Data/") + QLatin1String(t));
    // The print templates are copied by name prefix from the built Template folder; print writes
    // its forms from them.
    const QDir built(QStringLiteral(AERIS_PROGRAM_DIR "/Template"));
    for (const QString& t : built.entryList({QStringLiteral("inv_*.rtf"), QStringLiteral("ovns_*.rtf"), QStringLiteral("calc_*.rtf")}))
        QFile::copy(built.filePath(t), r.program.file(QStringLiteral("Template/") + t));
    const QString f = r.work.file(QStringLiteral("p"));
    QCOMPARE(r.exec({QStringLiteral("new"), f, QStringLiteral("P")}), 0);
    // An empty table: its header, the field names and one empty row; the database is made.
    QCOMPARE(r.exec({QStringLiteral("table"), f, QStringLiteral("22")}), 0);
    QStringList lines = r.out.split(u'\n');
    // split keeps the empty string after the final line end, so five lines give six parts.
    QCOMPARE(lines.size(), 6); // 3 header rows, "@", one row, and the end of the last line
    // A line break inside a header cell prints as the two characters backslash and n, which keeps
    // each row on one line.
    QCOMPARE(lines[0].split(u'\t').first(), QStringLiteral("№\\nджер."));
    QCOMPARE(lines[3], QStringLiteral("@\tEMISSRC_ID\tEMISSRC_NAME\tHEIGHT\tDIAMETER\tX1\tY1\tX2\tY2\tANGLE\tVOLUME\tVELOCITY\tTEMP\tSUBST_SUM\t"
                                      "SUBST_NAME\tGS_FACT\tPROJ_SUM\tCALC_SUM\tSUM\tMETHOD"));
    // 18 tabs make 19 empty cells, one for each field of the "@" line.
    QCOMPARE(lines[4], QString(18, u'\t'));
    const QString invent = f + QStringLiteral("/aer.dat/INVENT.FDB");
    QVERIFY(QFileInfo::exists(invent));

    // Reads the inventory in a transaction that it rolls back. Each row's cells are joined with
    // "/", and a null becomes empty text, as the trailing "/" of an expected row shows.
    auto query = [&](const QString& sql) {
        db::Connection c;
        c.setDatabaseName(invent);
        c.setParams(db::standardConnectParams());
        c.connect();
        QStringList out;
        {
            db::Transaction t(c);
            t.start();
            db::Statement s(t, sql);
            s.open();
            while (s.fetch()) {
                QStringList cells;
                for (size_t i = 0; i < s.columns().size(); ++i) cells << s.value(int(i)).toString();
                out << cells.join(u'/');
            }
            t.rollback();
        }
        c.disconnect();
        return out;
    };
    {
        db::Connection c;
        c.setDatabaseName(invent);
        c.setParams(db::standardConnectParams());
        c.connect();
        for (const char* sql : {"insert into PROD_SITES values (1, 'М')", "insert into SUBSTANCES values (400100301, 'Азоту діоксид')",
                                "insert into SUBSTANCES values (600000337, 'Вуглецю оксид')",
                                // a name with a tab, a line break and a backslash in it
                                "insert into EMISSION_SRC (SITE_ID, EMISSRC_ID, EMISSRC_NAME, HEIGHT) values (1, 1, 'Котельня' || ascii_char(9) || "
                                "'№1' || ascii_char(13) || ascii_char(10) || 'C:\\n', 30)",
                                "insert into EMISSION_SRC (SITE_ID, EMISSRC_ID, EMISSRC_NAME) values (1, 2, 'Піч')",
                                "insert into EMISSION_DATA (SITE_ID, EMISSRC_ID, SUBST_ID, GS, TR, GS_FACT) values (1, 1, 400100301, 0.004, 0.3, 0.5)",
                                "insert into EMISSION_DATA (SITE_ID, EMISSRC_ID, SUBST_ID, GS, TR) values (1, 1, 600000337, 1.5, 2)",
                                "insert into EMISSION_DATA (SITE_ID, EMISSRC_ID, SUBST_ID, GS, TR) values (1, 2, 600000337, 3, 4)"})
            c.executeImmediate(QString::fromUtf8(sql));
        c.disconnect();
    }
    // Ordered by key, so two reads compare row for row.
    const QString dataSql = QStringLiteral("select SITE_ID, EMISSRC_ID, SUBST_ID, GS, TR, GS_FACT from EMISSION_DATA order by 1, 2, 3");
    const QStringList stored = query(dataSql);
    // Three data rows: source 1 with its two substances, then source 2.
    QCOMPARE(r.exec({QStringLiteral("table"), f, QStringLiteral("22")}), 0);
    lines = r.out.split(u'\n');
    QCOMPARE(lines.size(), 8);
    // A tab prints as \t, the CR LF pair as a single \n, and the name's own backslash doubled, so
    // that backslash is not read as an escape.
    QCOMPARE(lines[4].split(u'\t').mid(0, 3), (QStringList{"1", "Котельня\\t№1\\nC:\\\\n", "30"}));
    // Column 12 (SUBST_SUM) shows the two codes of 400100301, 04001 and 301, above and below a
    // dashed line. Column 14 is GS_FACT, and column 15 shows two zero values the same way.
    QCOMPARE(lines[4].split(u'\t').mid(12, 4), (QStringList{"04001\\n-------\\n301", "Азоту діоксид", "0.5", "0.00\\n-------------------\\n0.00"}));
    // Column 17 (SUM) shows GS 0.004 above TR 0.30.
    QCOMPARE(lines[4].split(u'\t')[17], QStringLiteral("0.004\\n-------------------\\n0.30"));
    // A further substance of the same source leaves the source's own cells empty.
    QCOMPARE(lines[5].split(u'\t').mid(0, 2), (QStringList{"", ""})); // the source's second substance
    QCOMPARE(lines[6].split(u'\t').mid(0, 2), (QStringList{"2", "Піч"}));

    // Saved back as it is: nothing changes (the name with its tab, break and backslash neither).
    r.work.write(QStringLiteral("t22.txt"), r.out.toUtf8());
    const QString file = r.work.file(QStringLiteral("t22.txt"));
    // Saving the printed text unchanged leaves the stored rows as they were and writes nothing to
    // err.
    QCOMPARE(r.exec({QStringLiteral("table-save"), f, QStringLiteral("22"), file}), 0);
    QVERIFY2(r.err.isEmpty(), qPrintable(r.err));
    QCOMPARE(query(dataSql), stored);
    // The stored name still has its CR LF, though the printed text showed only \n.
    QCOMPARE(query(QStringLiteral("select EMISSRC_NAME from EMISSION_SRC where EMISSRC_ID = 1")),
             QStringList{QStringLiteral("Котельня\t№1\r\nC:\\n")});

    // Changed: a cell, a row added under source 2, the source's first substance deleted. Only the
    // rows matter; the header lines may be anything.
    QStringList rows = lines.mid(4, 3);
    // cells holds source 1's first row. Its column 14 gets a decimal comma and is stored below as
    // GS_FACT 0.75.
    QStringList cells = rows[0].split(u'\t');
    // Dropping rows[1] deletes source 1's substance 600000337, which the expected rows no longer
    // list.
    rows.removeAt(1); // the second substance of source 1 becomes the first row's group: keep source 1's cells on row 0
    cells[14] = QStringLiteral("0,75");
    rows[0] = cells.join(u'\t');
    // A new row of 19 cells with empty source cells, which puts it under the source above, source
    // 2. "412-301" in SUBST_SUM is stored as SUBST_ID 41200301, and "1\n2" in SUM as GS 1 and TR
    // 2.
    QStringList added(19);
    added[12] = QStringLiteral("412-301");
    added[17] = QStringLiteral("1\\n2");
    rows << added.join(u'\t');
    // Only the lines after "@" are rows; the one header line before it is arbitrary text.
    r.work.write(QStringLiteral("t22b.txt"), ("шапка\n@\n" + rows.join(u'\n') + u'\n').toUtf8());
    QCOMPARE(r.exec({QStringLiteral("table-save"), f, QStringLiteral("22"), r.work.file(QStringLiteral("t22b.txt"))}), 0);
    // The file replaces the table's rows: rows it leaves out are deleted, and the untouched row of
    // source 2 keeps its GS 3 and TR 4.
    QCOMPARE(query(dataSql), (QStringList{"1/1/400100301/0.004/0.3/0.75", "1/2/41200301/1/2/", "1/2/600000337/3/4/"}));

    // A key cell left empty: the viewer's message, the marked cell, and nothing saved.
    added[12].clear();
    // A new source 3 with SUBST_SUM empty lacks a key. The save gives 1, marks data row 1 and
    // column 13, which is 0-based column 12 plus one, and the stored rows stay at three.
    added[0] = QStringLiteral("3");
    r.work.write(QStringLiteral("t22c.txt"), ("@\n" + added.join(u'\t') + u'\n').toUtf8());
    QCOMPARE(r.exec({QStringLiteral("table-save"), f, QStringLiteral("22"), r.work.file(QStringLiteral("t22c.txt"))}), 1);
    QCOMPARE(r.err, QStringLiteral("Помилка при збереженні: Ключові поля не заповнено\nПозначено: рядок 1, стовпець 13 (SUBST_SUM)\n"));
    QCOMPARE(query(dataSql).size(), 3);
    // A file without the "@" line is refused.
    r.work.write(QStringLiteral("bad.txt"), "1\t2\n");
    // A file without the "@" line has no rows and is refused with 1; the message quotes the
    // marker.
    QCOMPARE(r.exec({QStringLiteral("table-save"), f, QStringLiteral("22"), r.work.file(QStringLiteral("bad.txt"))}), 1);
    QVERIFY(r.err.contains(QStringLiteral("\"@\"")));

    // The printed form: written into the project's out folder and named, not opened.
    QCOMPARE(r.exec({QStringLiteral("print"), f, QStringLiteral("22")}), 0);
    const QString doc = r.out.trimmed();
    QVERIFY2(doc.endsWith(QStringLiteral("inv_22.rtf")) && QFileInfo(doc).absolutePath() == QDir(f).filePath(QStringLiteral("out")),
             qPrintable(doc));
    QVERIFY(QFileInfo(doc).size() > 0);
    // The inventory's title page prints the same way.
    QCOMPARE(r.exec({QStringLiteral("print"), f, QStringLiteral("title")}), 0);
    QVERIFY2(r.out.trimmed().endsWith(QStringLiteral("inv_title.rtf")), qPrintable(r.out));

    // Codes without a table, a folder without a project, an option the table does not have.
    QCOMPARE(r.exec({QStringLiteral("table"), f, QStringLiteral("99")}), 1);
    QVERIFY(r.err.contains(QStringLiteral("99")));
    QCOMPARE(r.exec({QStringLiteral("table"), r.work.file(QStringLiteral("none")), QStringLiteral("22")}), 1);
    QCOMPARE(r.exec({QStringLiteral("table"), f, QStringLiteral("22"), QStringLiteral("--option"), QStringLiteral("1")}), 2);
    QCOMPARE(r.exec({QStringLiteral("table"), f, QStringLiteral("22"), QStringLiteral("--state"), QStringLiteral("9")}), 2);
    QCOMPARE(r.exec({QStringLiteral("print"), f, QStringLiteral("1206")}), 1);
    QVERIFY(r.err.contains(QStringLiteral("1206")));

    // The impact assessment's tables and its meteorology page, the same way.
    QCOMPARE(r.exec({QStringLiteral("table"), f, QStringLiteral("1205")}), 0);
    lines = r.out.split(u'\n');
    QCOMPARE(lines[2], QStringLiteral("@\tEMISSRC_ID\tGOU_SUM\tGOU_P_SUM\tGOU_NAME\tGOU_NAME_P\tSUBST_ID\tSUBST_NAME\tCONC_IN\tCONC_IN_P\t"
                                      "EFFECT\tEFFECT_P\tCONC_OUT\tCONC_OUT_P"));
    QVERIFY(QFileInfo::exists(f + QStringLiteral("/aer.dat/OVNS.FDB")));
    // Nine cells for table 1204, one of them with a decimal comma; table 1204 then prints the row
    // back with the code pair in its escaped form.
    r.work.write(QStringLiteral("salvo.txt"), "@\n7\tКотельня\tАзоту діоксид\t04001\\n-------\\n301\t0.5\t2,5\t12\t0.5\t0.02\n");
    QCOMPARE(r.exec({QStringLiteral("table-save"), f, QStringLiteral("1204"), r.work.file(QStringLiteral("salvo.txt"))}), 0);
    QCOMPARE(r.exec({QStringLiteral("table"), f, QStringLiteral("1204")}), 0);
    QVERIFY2(r.out.contains(QStringLiteral("7\tКотельня\tАзоту діоксид\t04001\\n-------\\n301\t")), qPrintable(r.out));
    // The dispersion tables of a state, in that state's own database; a result table's choices.
    QCOMPARE(r.exec({QStringLiteral("table"), f, QStringLiteral("2014"), QStringLiteral("--state"), QStringLiteral("1")}), 0);
    QVERIFY(QFileInfo::exists(f + QStringLiteral("/aer.dat/CALC1.FDB")));
    QVERIFY(!QFileInfo::exists(f + QStringLiteral("/aer.dat/CALC.FDB")));
    r.work.write(QStringLiteral("sites.txt"), "@\n1\t0\t0\t1000\t1000\t500\t500\t0\t\n");
    QCOMPARE(r.exec({QStringLiteral("table-save"), f, QStringLiteral("2014"), r.work.file(QStringLiteral("sites.txt")), QStringLiteral("--state"),
                     QStringLiteral("1")}),
             0);
    // A substance row for table 2012: the code pair cell, then the name.
    r.work.write(QStringLiteral("substances.txt"), "@\n00301\\n-------\\n301\tАзоту діоксид\n");
    QCOMPARE(r.exec({QStringLiteral("table-save"), f, QStringLiteral("2012"), r.work.file(QStringLiteral("substances.txt")),
                     QStringLiteral("--state"), QStringLiteral("1")}),
             0);
    // The result table 2021 accepts option 0 for state 1 and refuses option 1 as an argument
    // error.
    QCOMPARE(r.exec({QStringLiteral("table"), f, QStringLiteral("2021"), QStringLiteral("--state"), QStringLiteral("1"), QStringLiteral("--option"),
                     QStringLiteral("0")}),
             0);
    QCOMPARE(r.exec({QStringLiteral("table"), f, QStringLiteral("2021"), QStringLiteral("--state"), QStringLiteral("1"), QStringLiteral("--option"),
                     QStringLiteral("1")}),
             2);
    QCOMPARE(r.exec({QStringLiteral("print"), f, QStringLiteral("2021"), QStringLiteral("--state"), QStringLiteral("1")}), 0);
    QVERIFY2(r.out.trimmed().endsWith(QStringLiteral("calc_rezult.rtf")), qPrintable(r.out));
    // The meteorology page's values, as the page saves them.
    QCOMPARE(r.exec({QStringLiteral("meteo"), f, QStringLiteral("KOEF_STRAT=180"), QStringLiteral("temp_max=27,5"), QStringLiteral("NW=9.5")}), 0);
    QVERIFY2(r.out.startsWith(QStringLiteral("KOEF_STRAT\t180\nKOEF_RELIEF\t\nTEMP_MAX\t27")), qPrintable(r.out));
    // WIND is not a key, so the command gives 2.
    QCOMPARE(r.exec({QStringLiteral("meteo"), f, QStringLiteral("WIND=3")}), 2);
    for (const char* what : {"1204", "1209", "1210", "meteo"}) {
        // Each form's printed path starts with the project's out folder in native separators.
        QCOMPARE(r.exec({QStringLiteral("print"), f, QLatin1String(what)}), 0);
        QVERIFY2(r.out.trimmed().startsWith(QDir::toNativeSeparators(QDir(f).filePath(QStringLiteral("out")))), qPrintable(r.out));
    }
    QCOMPARE(r.exec({QStringLiteral("help")}), 0);
    // The help text lists the usages of the table commands.
    for (const char* usage : {"table <каталог> <код> [--state n] [--option i]", "table-save <каталог> <код> <файл> [--state n]",
                              "print <каталог> <код> [--state n]"})
        QVERIFY(r.out.contains(QString::fromUtf8(usage)));
}

AERIS_TEST(TestBatch)
#include "tst_batch.moc"
