/*
 * Tests the transfers from a project's state databases into report databases registered with the
 * module: kind 1 is INVENT.FDB, kind 2 OVNS.FDB, which sets the existing state beside the
 * perspective files, and kind 3 CALC.FDB, one file per state. A Project fixture seeds the object
 * through TDataModuleObj and calls ExportToReportDatabase(kind). It then reads the report through
 * a separate Direct attachment, rendering rows as ' | '-joined text. A failed transfer must leave
 * the report equal to a dump taken before it, and a repeated transfer must rewrite only rows that
 * changed.
 */
#include "d_obj.h"
#include "u_files.h"
#include "u_objschema.h"
#include "u_paths.h"
#include "u_recordingseams.h"
#include "u_refdata.h"
#include "u_reportdb.h"
#include "u_testdirs.h"
#include "u_testregistry.h"
#include "u_transfer.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTest>
#include <algorithm>
#include <memory>

using namespace aeris;
using namespace aeris::obj;

namespace {

// A substance code above the 32-bit range: 2ТП code 500000, ГДК code 123.
constexpr qint64 kBigSubst = 50000000123LL;

// A project's report database, made from the built template and opened as its module opens it
// (errors instead of waits on a locked row). A database of each state (the dispersion's) names
// a perspective's file with its number: CALC.FDB, CALC1.FDB, ...
class InventoryFile : public ReportDatabase {
public:
    // name is both the template in the program's Data folder and the project file; perState puts
    // the state number into the file name for states above 0.
    explicit InventoryFile(AppPaths& paths, const char* name = "INVENT.FDB", bool perState = false)
        : m_paths(paths), m_name(QLatin1String(name)), m_perState(perState)
    {
    }
    db::Connection conn;
    // No-wait means a locked row raises an error at once instead of blocking, which the locked-row
    // case relies on to fail quickly.
    db::Transaction tra{conn, db::TxReadCommitted | db::TxRecVersion | db::TxNoWait};

    QString file(const QString& projectFolder, int state = 0) const
    {
        QString name = m_name;
        // Number inserted before the dot: CALC.FDB for state 2 becomes CALC2.FDB; state 0, or
        // perState false, keeps the plain name.
        if (m_perState && state > 0) name.insert(name.indexOf(u'.'), QString::number(state));
        return projectFolder + QStringLiteral("/aer.dat/") + name;
    }
    bool openReportDatabase(const QString& projectFolder, int state) override
    {
        try {
            // The template is copied only when the project has no file yet, so later transfers
            // merge into the same database.
            files::copyIfAbsent(m_paths.programFile(QStringLiteral("Data\\") + m_name), file(projectFolder, state));
            conn.setDatabaseName(file(projectFolder, state));
            conn.setParams(db::standardConnectParams());
            conn.connect();
            tra.start();
        } catch (const Error&) {
            // Any aeris Error while copying, connecting or starting turns into false for the
            // module.
            return false;
        }
        return true;
    }
    db::Transaction& reportTransaction() override { return tra; }
    void closeReportDatabase() override
    {
        // Whatever the transfer left uncommitted is rolled back before disconnecting.
        if (tra.active()) tra.rollback();
        conn.disconnect();
    }

private:
    AppPaths& m_paths;
    QString m_name;
    bool m_perState;
};

// A connection of its own to a database file, for setting up and reading back.
struct Direct {
    db::Connection conn;
    db::Transaction tra{conn, db::TxReadCommitted | db::TxRecVersion | db::TxNoWait};
    explicit Direct(const QString& file)
    {
        conn.setDatabaseName(file);
        conn.setParams(db::standardConnectParams());
        conn.connect();
        tra.start();
    }
    ~Direct()
    {
        if (tra.active()) tra.rollback();
        conn.disconnect();
    }
    void exec(const QString& sql) { db::Statement(tra, sql).execute(); }
    QVariant scalar(const QString& sql) { return db::Statement(tra, sql).scalar(); }
    // Each row as its values joined by " | " (a null as "∅").
    QStringList rows(const QString& sql)
    {
        QStringList out;
        db::Statement st(tra, sql);
        st.open();
        while (st.fetch()) {
            QStringList cells;
            // Null and invalid variants both print as ∅, so an absent value differs from an empty
            // string.
            for (const QVariant& v : st.row()) cells << (v.isNull() || !v.isValid() ? QStringLiteral("∅") : v.toString());
            out << cells.join(QStringLiteral(" | "));
        }
        st.closeCursor();
        return out;
    }
};

// Tables the inventory transfer writes, each with its key columns, so dump() lists rows in a
// stable order.
const char* const kTargets[][2] = {
    {"SUBSTANCES", "SUBST_ID"},
    {"PROD_SITES", "SITE_ID"},
    {"PRODUCTIONS", "PROD_ID"},
    {"EMISSION_SRC", "SITE_ID, EMISSRC_ID"},
    {"EVOLVING_SRC", "SITE_ID, EMISSRC_ID, EVOLSRC_ID"},
    {"GOU", "SITE_ID, EMISSRC_ID, VENT_ID, CHAIN_POS"},
    {"EMISSION_DATA", "SITE_ID, EMISSRC_ID, SUBST_ID"},
    {"EVOLVING_DATA", "SITE_ID, EMISSRC_ID, EVOLSRC_ID, SUBST_ID"},
    {"GOU_DATA", "SITE_ID, EMISSRC_ID, VENT_ID, CHAIN_POS, SUBST_ID"},
    {"EMIS_PER_PROD", "PROD_ID, PRODUCT_ID, MATERIAL_ID, SUBST_ID"},
};

// A program folder with the built templates, a project, the object module over it and the
// project's inventory database registered as kind 1.
struct Project {
    test::TempDir program;
    test::TempDir work;
    AppPaths paths{program.path()};
    test::RecordingSeams ui;
    ref::InfoSubstData substRef;
    ref::InfoProdData prodRef;
    TDataModuleObj dm{paths, substRef, prodRef};
    // Report databases for kinds 1 and 2; each file name also picks its template.
    InventoryFile inv{paths};
    InventoryFile ovns{paths, "OVNS.FDB"};

    Project()
    {
        QDir().mkpath(program.file(QStringLiteral("Data")));
        // All four templates are copied, so any report kind can be opened.
        for (const char* t : {"OBJ.FDB", "INFO.FDB", "INVENT.FDB", "OVNS.FDB"})
            program.copyTemplate(QLatin1String(t), QStringLiteral("Data/") + QLatin1String(t));
        QDir().mkpath(folder() + QStringLiteral("/aer.dat"));
        paths.setProjectDir(folder());
        dm.setReportDatabase(1, &inv);
        dm.setReportDatabase(2, &ovns);
    }
    // Path of state n's file in aer.dat, named by stateFileName.
    QString stateFile(int n) const { return folder() + QStringLiteral("/aer.dat/") + stateFileName(n); }
    // A perspective made as the editor makes one (a copy of the state before it), then changed.
    void perspective(int n, const std::vector<const char*>& sqls, int from = -1)
    {
        // The module is closed first, so the file is copied while the module holds no connection
        // to it.
        QVERIFY(dm.CloseState());
        QFile::remove(stateFile(n));
        // Copies from the state before by default, or from 'from' when given;
        // perspectiveHasItsOwnFile copies state 0 to 1.
        QVERIFY(QFile::copy(stateFile(from < 0 ? n - 1 : from), stateFile(n)));
        {
            // The changes go through a Direct attachment and are committed before the module
            // reopens.
            Direct d(stateFile(n));
            for (const char* sql : sqls) d.exec(QString::fromUtf8(sql));
            d.tra.commit();
        }
        QVERIFY(dm.OpenState(folder()));
    }
    QString ovnsFile() const { return ovns.file(folder()); }
    QString folder() const { return work.file(QStringLiteral("Об'єкт")); }
    QString reportFile() const { return inv.file(folder()); }
    void exec(const QString& sql)
    {
        db::Statement(dm.IBTransaction, sql).execute();
        dm.IBTransaction.commitRetaining();
    }
    void reopen()
    {
        QVERIFY(dm.CloseState());
        QVERIFY(dm.OpenState(folder()));
    }
    // Two sites with a source numbered 1 each; production 510 emits through source 1 of both
    // sites (twice through that of site 1, by two evolving sources), production 520 through
    // source 2 of site 1; a substance code above 2^31.
    void seed()
    {
        QVERIFY(dm.OpenState(folder()));
        // Per production the seed gives: 510 emits substance 400100301 through source 1 of site 1
        // (TY 2) and source 1 of site 2 (TY 2), 4 in all; 520 through source 2 of site 1 (TY 7).
        // The three TYs of 400100301 add up to 11.
        for (const char* sql : {
                 "insert into PROD_SITES values (1, 'Котельня')",
                 "insert into PROD_SITES values (2, 'Цех')",
                 "insert into PRODUCTIONS values (510, 'Вугілля')",
                 "insert into PRODUCTIONS values (520, 'Фарбування')",
                 "insert into SUBSTANCES values (400100301, 'Азоту діоксид')",
                 "insert into SUBSTANCES values (50000000123, 'Речовина з довгим кодом')",
                 "insert into EMISSION_SRC (SITE_ID, EMISSRC_ID, EMISSRC_NAME, HEIGHT, DIAMETER, X1, Y1, SPEED, VOLUME, TEMP) "
                 "values (1, 1, 'Труба котельні', 30, 1.2, 100, 200, 5.5, 6.2, 120)",
                 "insert into EMISSION_SRC (SITE_ID, EMISSRC_ID, EMISSRC_NAME) values (1, 2, 'Вентиляція камери')",
                 "insert into EMISSION_SRC (SITE_ID, EMISSRC_ID, EMISSRC_NAME) values (2, 1, 'Труба цеху')",
                 "insert into EVOLVING_SRC (SITE_ID, PROD_ID, EMISSRC_ID, EVOLSRC_ID, EVOLSRC_NAME) values (1, 510, 1, 1, 'Котел 1')",
                 "insert into EVOLVING_SRC (SITE_ID, PROD_ID, EMISSRC_ID, EVOLSRC_ID, EVOLSRC_NAME) values (1, 510, 1, 2, 'Котел 2')",
                 "insert into EVOLVING_SRC (SITE_ID, PROD_ID, EMISSRC_ID, EVOLSRC_ID, EVOLSRC_NAME) values (1, 520, 2, 1, 'Камера')",
                 "insert into EVOLVING_SRC (SITE_ID, PROD_ID, EMISSRC_ID, EVOLSRC_ID, EVOLSRC_NAME) values (2, 510, 1, 1, 'Піч')",
                 "insert into GOU (SITE_ID, EMISSRC_ID, VENT_ID, CHAIN_POS, GOU_CLASS, GOU_CODE, GOU_NAME) values (1, 1, 0, 1, 2, '123', 'Циклон')",
                 "insert into GOU (SITE_ID, EMISSRC_ID, VENT_ID, CHAIN_POS, GOU_NAME) values (1, 2, 0, 1, 'Фільтр')",
                 "insert into EMISSION_DATA (SITE_ID, EMISSRC_ID, SUBST_ID, GS, TY, METHOD) values (1, 1, 400100301, 0.5, 2, 'розрахунок')",
                 "insert into EMISSION_DATA (SITE_ID, EMISSRC_ID, SUBST_ID, GS, TY) values (1, 1, 50000000123, 0.1, 1)",
                 "insert into EMISSION_DATA (SITE_ID, EMISSRC_ID, SUBST_ID, GS, TY) values (1, 2, 400100301, 0.2, 7)",
                 "insert into EMISSION_DATA (SITE_ID, EMISSRC_ID, SUBST_ID, GS, TY) values (2, 1, 400100301, 0.3, 2)",
                 "insert into EVOLVING_DATA (SITE_ID, EMISSRC_ID, EVOLSRC_ID, SUBST_ID, MGM3) values (1, 1, 1, 400100301, 10)",
                 "insert into EVOLVING_DATA (SITE_ID, EMISSRC_ID, EVOLSRC_ID, SUBST_ID, MGM3) values (1, 2, 1, 400100301, 20)",
                 "insert into GOU_DATA (SITE_ID, EMISSRC_ID, VENT_ID, CHAIN_POS, SUBST_ID, MGM3_IN, MGM3_OUT, EFFECT) "
                 "values (1, 1, 0, 1, 400100301, 100, 10, 90)",
                 "insert into GOU_DATA (SITE_ID, EMISSRC_ID, VENT_ID, CHAIN_POS, SUBST_ID, MGM3_IN, MGM3_OUT, EFFECT) "
                 "values (1, 2, 0, 1, 400100301, 50, 25, 50)",
             })
            exec(QString::fromUtf8(sql));
        // Reopened so the datasets read the rows inserted through the transaction.
        reopen();
    }
    // Source 1 of site 1 gets a unit without a name (chain 2) and a second unit named as its
    // first (chain 3), each cleaning the first substance.
    void addUnits()
    {
        // Callers reopen or make a perspective afterwards, so the datasets see these rows.
        for (const char* sql : {
                 "insert into GOU (SITE_ID, EMISSRC_ID, VENT_ID, CHAIN_POS, GOU_CLASS) values (1, 1, 0, 2, 3)",
                 "insert into GOU (SITE_ID, EMISSRC_ID, VENT_ID, CHAIN_POS, GOU_NAME) values (1, 1, 0, 3, 'Циклон')",
                 "insert into GOU_DATA (SITE_ID, EMISSRC_ID, VENT_ID, CHAIN_POS, SUBST_ID, MGM3_IN, EFFECT) values (1, 1, 0, 2, 400100301, 7, 30)",
                 "insert into GOU_DATA (SITE_ID, EMISSRC_ID, VENT_ID, CHAIN_POS, SUBST_ID, MGM3_IN, EFFECT) values (1, 1, 0, 3, 400100301, 8, 40)",
             })
            exec(QString::fromUtf8(sql));
    }
    // What a user does between two transfers: source 2 of site 1 is deleted, an emission of
    // source 1 changes.
    void change()
    {
        // Deleting source 2 of site 1 leaves production 520 with no emission.
        exec(QStringLiteral("delete from EMISSION_SRC where SITE_ID = 1 and EMISSRC_ID = 2"));
        // TY 3 raises production 510's total for this substance from 4 to 3 + 2 = 5.
        exec(QStringLiteral("update EMISSION_DATA set GS = 0.6, TY = 3 where SITE_ID = 1 and EMISSRC_ID = 1 and SUBST_ID = 400100301"));
        reopen();
    }
    // Every row of every table the transfer writes, in key order.
    QStringList dump()
    {
        // Opened on the inventory file only; the OVNS and calculation files have their own dumps.
        Direct d(reportFile());
        QStringList out;
        for (const auto& [table, order] : kTargets)
            for (const QString& r : d.rows(QStringLiteral("select * from %1 order by %2").arg(QLatin1String(table), QLatin1String(order))))
                out << QLatin1String(table) + QStringLiteral(": ") + r;
        return out;
    }
};

// A column rule: the row's number, its place in the source query, then its site name, as 'n.
// name'.
QVariant numberedName(const SourceRow& row)
{
    return QStringLiteral("%1. %2").arg(row.number).arg(row.value("SITE_NAME").toString());
}

} // namespace

class TestTransfer : public QObject {
    Q_OBJECT
private slots:
    void inventoryMergeKeepsTheReportsOwnColumns();
    void failureLeavesTheReportAsItWas();
    void unsavedEditsAreSavedFirst();
    void mergeWritesOnlyWhatChanged();
};

// Inventory transfer: the first run fills an empty report. The user then adds report-only values
// and rows, the object changes, and the second run updates only the object's columns, removes the
// deleted source everywhere and keeps the user's values. A third run with no change gives the same
// dump.
void TestTransfer::inventoryMergeKeepsTheReportsOwnColumns()
{
    Project p;
    p.seed();
    QVERIFY(p.dm.ExportToReportDatabase(1));
    QVERIFY2(p.ui.messages.isEmpty(), qPrintable(p.ui.texts().join(u'\n')));
    {
        Direct r(p.reportFile());
        QCOMPARE(r.rows(QStringLiteral("select SUBST_ID, SUBST_NAME from SUBSTANCES order by SUBST_ID")),
                 (QStringList{QStringLiteral("400100301 | Азоту діоксид"), QStringLiteral("50000000123 | Речовина з довгим кодом")}));
        // The object's SPEED arrives as VELOCITY; X2 stays null since the object has no value for
        // it.
        QCOMPARE(r.rows(QStringLiteral("select EMISSRC_NAME, HEIGHT, DIAMETER, X1, Y1, X2, VELOCITY, VOLUME, TEMP from EMISSION_SRC "
                                       "where SITE_ID = 1 and EMISSRC_ID = 1")),
                 QStringList{QStringLiteral("Труба котельні | 30 | 1.2 | 100 | 200 | ∅ | 5.5 | 6.2 | 120")});
        // A null number of the object is 0 in a key column of the report.
        QCOMPARE(r.scalar(QStringLiteral("select count(*) from EVOLVING_SRC where VENT_ID = 0")).toInt(), 4);
        // One GS and one TY of the object fill all four GS and all four TR columns.
        QCOMPARE(r.rows(QStringLiteral("select GS, GS_FACT, GS_PROJ, GS_CALC, TR, TR_FACT, TR_PROJ, TR_CALC, METHOD from EMISSION_DATA "
                                       "where SITE_ID = 1 and EMISSRC_ID = 1 and SUBST_ID = 400100301")),
                 QStringList{QStringLiteral("0.5 | 0.5 | 0.5 | 0.5 | 2 | 2 | 2 | 2 | розрахунок")});
        QCOMPARE(r.scalar(QStringLiteral("select GS from EMISSION_DATA where SUBST_ID = 50000000123")).toDouble(), 0.1);
        // MGM3 20 of the evolving emission fills every concentration column.
        QCOMPARE(r.rows(QStringLiteral("select CONC_MIN, CONC_MAX, CONC_PROJ, CONC_TECH from EVOLVING_DATA where EMISSRC_ID = 2")),
                 QStringList{QStringLiteral("20 | 20 | 20 | 20")});
        // MGM3_IN and MGM3_OUT arrive as CONC_IN and CONC_OUT.
        QCOMPARE(r.rows(QStringLiteral("select CONC_IN, CONC_OUT, EFFECT from GOU_DATA where EMISSRC_ID = 1")),
                 QStringList{QStringLiteral("100 | 10 | 90")});
        QCOMPARE(r.rows(QStringLiteral("select GOU_CLASS, GOU_CODE, GOU_NAME from GOU where EMISSRC_ID = 1")),
                 QStringList{QStringLiteral("2 | 123 | Циклон")});
        // Production 510: source 1 of site 1 once (though by two evolving sources) and source 1
        // of site 2, whose emission is the same number.
        QCOMPARE(r.rows(QStringLiteral("select PROD_ID, PRODUCT_ID, MATERIAL_ID, SUBST_ID, FACT_UNIT, EMIS_FACT from EMIS_PER_PROD "
                                       "order by PROD_ID, SUBST_ID")),
                 (QStringList{QStringLiteral("510 | 0 | 0 | 400100301 | т/рік | 4"), QStringLiteral("510 | 0 | 0 | 50000000123 | т/рік | 1"),
                              QStringLiteral("520 | 0 | 0 | 400100301 | т/рік | 7")}));

        // What the user completes in the inventory, and a product and a raw material of
        // production 510.
        for (const char* sql : {
                 "update EVOLVING_SRC set TECHSTAGE = 'Спалювання' where SITE_ID = 1 and EMISSRC_ID = 1 and EVOLSRC_ID = 1",
                 "update EVOLVING_SRC set TECHSTAGE = 'Фарбування' where SITE_ID = 1 and EMISSRC_ID = 2",
                 "update GOU set REPAIR_PER = 'щороку', REPAIR_DATE = '2024-05-01' where SITE_ID = 1 and EMISSRC_ID = 1",
                 "update GOU_DATA set STAGE = 1, CONTROL = 'Газоаналізатор' where SITE_ID = 1 and EMISSRC_ID = 1",
                 "update EMIS_PER_PROD set EMIS_SPECIFIC = 0.004, SPEC_UNIT = 'т/т' where PROD_ID = 510 and SUBST_ID = 400100301",
                 "insert into EMIS_PER_PROD (PROD_ID, PRODUCT_ID, MATERIAL_ID, SUBST_ID, PRODUCT_NAME, PRODUCT_UNIT, PRODUCT_QUAN, "
                 "EMIS_FACT) values (510, 1, 0, 400100301, 'Пара', 'Гкал', 1000, 4)",
                 "insert into EMIS_PER_PROD (PROD_ID, PRODUCT_ID, MATERIAL_ID, SUBST_ID, MATERIAL_NAME, EMIS_FACT) "
                 "values (510, 0, 2, 400100301, 'Вугілля кам''яне', 4)",
             })
            r.exec(QString::fromUtf8(sql));
        // Committed, so the module's next transfer finds the user's values.
        r.tra.commit();
    }

    p.change();
    QVERIFY(p.dm.ExportToReportDatabase(1));
    QVERIFY(p.ui.messages.isEmpty());
    // Snapshot for the third transfer, which must change nothing.
    const QStringList second = p.dump();
    {
        Direct r(p.reportFile());
        // The deleted source is gone from every table; its site and production stay.
        for (const char* table : {"EMISSION_SRC", "EVOLVING_SRC", "GOU", "EMISSION_DATA", "EVOLVING_DATA", "GOU_DATA"})
            QVERIFY2(r.scalar(QStringLiteral("select count(*) from %1 where SITE_ID = 1 and EMISSRC_ID = 2").arg(QLatin1String(table))).toInt() == 0,
                     table);
        // Source 1 of site 1 and source 1 of site 2.
        QCOMPARE(r.scalar(QStringLiteral("select count(*) from EMISSION_SRC")).toInt(), 2);
        // Production 520 stays although it now emits nothing.
        QCOMPARE(r.scalar(QStringLiteral("select count(*) from PRODUCTIONS")).toInt(), 2);
        // The report's own columns survive.
        QCOMPARE(r.rows(QStringLiteral("select EVOLSRC_NAME, TECHSTAGE from EVOLVING_SRC where TECHSTAGE is not null")),
                 QStringList{QStringLiteral("Котел 1 | Спалювання")});
        QCOMPARE(r.rows(QStringLiteral("select GOU_NAME, REPAIR_PER, REPAIR_DATE from GOU")),
                 QStringList{QStringLiteral("Циклон | щороку | 2024-05-01")});
        // CONC_IN is still the object's 100, while STAGE and CONTROL are the user's.
        QCOMPARE(r.rows(QStringLiteral("select STAGE, CONTROL, CONC_IN from GOU_DATA")), QStringList{QStringLiteral("1 | Газоаналізатор | 100")});
        QCOMPARE(r.rows(QStringLiteral("select GS, GS_FACT, GS_PROJ, GS_CALC, TR, TR_FACT, TR_PROJ, TR_CALC from EMISSION_DATA "
                                       "where SITE_ID = 1 and EMISSRC_ID = 1 and SUBST_ID = 400100301")),
                 QStringList{QStringLiteral("0.6 | 0.6 | 0.6 | 0.6 | 3 | 3 | 3 | 3")});
        // Every row of production 510 and the substance takes the new emission, the product and
        // raw material rows stay with what the user gave them; production 520 emits nothing now.
        QCOMPARE(r.rows(QStringLiteral("select PROD_ID, PRODUCT_ID, MATERIAL_ID, SUBST_ID, PRODUCT_NAME, PRODUCT_QUAN, MATERIAL_NAME, "
                                       "FACT_UNIT, EMIS_FACT, EMIS_SPECIFIC, SPEC_UNIT from EMIS_PER_PROD "
                                       "order by PROD_ID, PRODUCT_ID, MATERIAL_ID, SUBST_ID")),
                 (QStringList{QStringLiteral("510 | 0 | 0 | 400100301 | ∅ | ∅ | ∅ | т/рік | 5 | 0.004 | т/т"),
                              QStringLiteral("510 | 0 | 0 | 50000000123 | ∅ | ∅ | ∅ | т/рік | 1 | ∅ | ∅"),
                              QStringLiteral("510 | 0 | 2 | 400100301 | ∅ | ∅ | Вугілля кам'яне | т/рік | 5 | ∅ | ∅"),
                              QStringLiteral("510 | 1 | 0 | 400100301 | Пара | 1000 | ∅ | т/рік | 5 | ∅ | ∅")}));
    }

    // Nothing changed in the object: the report holds the same rows.
    QVERIFY(p.dm.ExportToReportDatabase(1));
    QCOMPARE(p.dump(), second);
    QVERIFY(p.ui.messages.isEmpty());
}

// Three ways to spoil a target: a trigger exception on GOU_DATA inserts, a check no row passes on
// EMIS_PER_PROD, and a PROD_SITES row locked by another attachment. Each must stop the transfer
// with one box naming the table and the server's text, and leave the report equal to the dump
// taken before.
void TestTransfer::failureLeavesTheReportAsItWas()
{
    // Each case spoils one target after the first transfer; the object meanwhile changes in
    // every table before that target, so a transfer that kept its earlier tables would show.
    struct Case {
        const char* name;
        const char* table;    // where the transfer stops
        const char* fragment; // of the server's text
        std::vector<const char*> ddl;
        const char* lockSql = nullptr; // held by another attachment during the transfer
    };
    const Case cases[] = {
        {"trigger", "GOU_DATA", "transfer stopped here",
         {"create exception E_STOP 'transfer stopped here'",
          "create trigger GOU_DATA_STOP for GOU_DATA before insert as begin exception E_STOP; end"}},
        {"check", "EMIS_PER_PROD", "CK_NO_EMISSION", {"alter table EMIS_PER_PROD add constraint CK_NO_EMISSION check (EMIS_FACT < 0)"}},
        {"locked row", "PROD_SITES", "update conflicts with concurrent update", {}, "update PROD_SITES set SITE_NAME = 'зайнято' where SITE_ID = 1"},
    };
    for (const Case& c : cases) {
        Project p;
        p.seed();
        QVERIFY(p.dm.ExportToReportDatabase(1));
        // The DDL runs over a separate connection that is closed before the transfer, so it holds
        // nothing open.
        if (!c.ddl.empty()) {
            db::Connection ddl;
            ddl.setDatabaseName(p.reportFile());
            ddl.setParams(db::standardConnectParams());
            ddl.connect();
            for (const char* sql : c.ddl) ddl.executeImmediate(QString::fromUtf8(sql));
            ddl.disconnect();
        }
        const QStringList before = p.dump();
        // The object changes in SUBSTANCES, PROD_SITES and GOU_DATA, so tables transferred before
        // the spoiled one have writes to lose.
        p.exec(QStringLiteral("update SUBSTANCES set SUBST_NAME = 'Діоксид азоту' where SUBST_ID = 400100301"));
        p.exec(QStringLiteral("update PROD_SITES set SITE_NAME = 'Котельня №1' where SITE_ID = 1"));
        // A new efficiency row, so the transfer inserts into GOU_DATA and the before-insert
        // trigger fires.
        p.exec(QStringLiteral("insert into GOU_DATA (SITE_ID, EMISSRC_ID, VENT_ID, CHAIN_POS, SUBST_ID, EFFECT) "
                              "values (1, 1, 0, 1, 50000000123, 10)"));
        p.change();
        bool done = true;
        {
            // holder lives until the block ends, keeping its uncommitted update, and so the row
            // lock, through the transfer; its destructor rolls back.
            std::unique_ptr<Direct> holder;
            if (c.lockSql) {
                holder = std::make_unique<Direct>(p.reportFile());
                // The transfer updates the same row to carry the new site name, which conflicts
                // with this open update.
                holder->exec(QString::fromUtf8(c.lockSql));
            }
            done = p.dm.ExportToReportDatabase(1);
        }
        QVERIFY2(!done, c.name);
        // One box only, naming the table where the transfer stopped.
        QCOMPARE(p.ui.messages.size(), 1);
        const test::RecordedMessage& m = p.ui.messages[0];
        QVERIFY2(m.text.startsWith(QStringLiteral("Помилка при перенесенні таблиці %1: ").arg(QLatin1String(c.table))), qPrintable(m.text));
        QVERIFY2(m.text.contains(QLatin1String(c.fragment)), qPrintable(m.text));
        QCOMPARE(m.caption, QStringLiteral("Помилка"));
        QCOMPARE(m.icon, MsgIcon::Error);
        // The whole report is unchanged: earlier tables' writes went back with the failing one.
        QCOMPARE(p.dump(), before);
        // The report connection is closed after the failure.
        QVERIFY(!p.inv.conn.connected());
        // Nothing is left half-done: once the other user lets go of the row, the same transfer
        // goes through.
        if (c.lockSql) {
            // holder has been destroyed, so the lock is gone and the same transfer now succeeds.
            QVERIFY(p.dm.ExportToReportDatabase(1));
            QCOMPARE(Direct(p.reportFile()).scalar(QStringLiteral("select SITE_NAME from PROD_SITES where SITE_ID = 1")).toString(),
                     QStringLiteral("Котельня №1"));
        }
    }
}

// An unsaved edit is saved before the transfer and reaches the report. A pending edit that cannot
// be saved stops the transfer before the report is touched.
void TestTransfer::unsavedEditsAreSavedFirst()
{
    Project p;
    p.seed();
    TDataModuleObj& dm = p.dm;
    QVERIFY(dm.IBQueryEmisSrc.locate(QStringLiteral("SITE_ID;EMISSRC_ID"), {2, 1}));
    dm.IBQueryEmisSrc.edit();
    dm.IBQueryEmisSrc[QStringLiteral("EMISSRC_NAME")].setValue(QStringLiteral("Нова труба"));
    // The pending name is saved first, then transferred.
    QVERIFY(dm.ExportToReportDatabase(1));
    QVERIFY(!dm.IBQueryEmisSrc.updatesPending());
    {
        Direct r(p.reportFile());
        QCOMPARE(r.scalar(QStringLiteral("select EMISSRC_NAME from EMISSION_SRC where SITE_ID = 2")).toString(), QStringLiteral("Нова труба"));
    }
    // An edit that cannot be saved stops the transfer after the save has told why.
    const QStringList before = p.dump();
    dm.IBQueryEmisData.append();
    // A substance code that does not exist makes the save fail.
    dm.IBQueryEmisData[QStringLiteral("SUBST_ID")].setValue(qlonglong(999)); // not among the substances
    dm.IBQueryEmisData[QStringLiteral("TY")].setValue(100.0);
    QVERIFY(!dm.ExportToReportDatabase(1));
    QVERIFY(!p.ui.texts().isEmpty());
    // Only save boxes appear; none carries the transfer's failure text.
    for (const QString& t : p.ui.texts()) QVERIFY2(!t.startsWith(QStringLiteral("Помилка при перенесенні")), qPrintable(t));
    QCOMPARE(p.dump(), before);
    QVERIFY(!p.inv.conn.connected());
}

void TestTransfer::mergeWritesOnlyWhatChanged()
{
    // A mapping with a rule of its own: the site's name numbered by its place in the query.
    static constexpr ColumnMap columns[] = {{"SITE_ID", "SITE_ID", MapKind::Int}, {"SITE_NAME", nullptr, MapKind::Rule, numberedName}};
    // Target table, source query, key column and column mapping.
    const TableTransfer sites{"PROD_SITES", "select * from prod_sites order by site_id", "SITE_ID", columns};
    Project p;
    p.seed();
    // The inventory is opened directly, and TransferTable runs without the module's export around
    // it.
    QVERIFY(p.inv.openReportDatabase(p.folder(), 0));
    auto run = [&] {
        TransferGuard guard(p.inv.tra);
        const TransferCounts c = TransferTable(p.dm.IBTransaction, p.inv.tra, sites);
        // commit ends the report transaction, so it is started again for the next run.
        guard.commit();
        p.inv.tra.start();
        return QStringLiteral("+%1 ~%2 =%3 -%4").arg(c.appended).arg(c.updated).arg(c.kept).arg(c.deleted);
    };
    auto names = [&] { return Direct(p.reportFile()).rows(QStringLiteral("select SITE_ID, SITE_NAME from PROD_SITES order by SITE_ID")); };
    // Both sites appended to an empty table.
    QCOMPARE(run(), QStringLiteral("+2 ~0 =0 -0"));
    QCOMPARE(names(), (QStringList{QStringLiteral("1 | 1. Котельня"), QStringLiteral("2 | 2. Цех")}));
    // Identical rows are kept, not rewritten.
    QCOMPARE(run(), QStringLiteral("+0 ~0 =2 -0"));
    p.exec(QStringLiteral("update PROD_SITES set SITE_NAME = 'Цех №2' where SITE_ID = 2"));
    QCOMPARE(run(), QStringLiteral("+0 ~1 =1 -0"));
    p.exec(QStringLiteral("delete from PROD_SITES where SITE_ID = 1"));
    // Deleting site 1 removes its row (-1). Site 2 moves to place 1 of the query, so its name goes
    // from '2. ' to '1. ', an update (~1).
    QCOMPARE(run(), QStringLiteral("+0 ~1 =0 -1"));
    QCOMPARE(names(), QStringList{QStringLiteral("2 | 1. Цех №2")});

    // A 64-bit code given to a 32-bit mapping is refused, never cut to another number.
    static constexpr ColumnMap narrow[] = {{"SUBST_ID", "SUBST_ID", MapKind::Int}};
    const TableTransfer substances{"SUBSTANCES", "select * from substances order by subst_id", "SUBST_ID", narrow};
    QString refused;
    try {
        TransferTable(p.dm.IBTransaction, p.inv.tra, substances);
    } catch (const Error& e) {
        refused = e.message();
    }
    // The error names the column and the value.
    QCOMPARE(refused, QStringLiteral("SUBST_ID: 50000000123 is not a 32-bit integer"));
    // The report transaction is rolled back and the connection closed.
    p.inv.closeReportDatabase();
}

AERIS_TEST(TestTransfer)

namespace {

// Tables ovnsDump snapshots, each with the key columns used to order it; units are keyed by their
// two names.
const char* const kOvnsTables[][2] = {
    {"SUBSTANCES", "SUBST_ID"},
    {"PROD_SITES", "SITE_ID"},
    {"EMISSION_SUBST", "SUBST_ID"},
    {"EMISSION_SRC", "SITE_ID, EMISSRC_ID"},
    {"GOU", "SITE_ID, EMISSRC_ID, GOU_NAME, GOU_NAME_P"},
    {"EMISSION_DATA", "SITE_ID, EMISSRC_ID, SUBST_ID"},
    {"GOU_DATA", "SITE_ID, EMISSRC_ID, GOU_NAME, GOU_NAME_P, SUBST_ID"},
    {"NORMATIVES", "SITE_ID, EMISSRC_ID, SUBST_ID"},
    {"PROPOSALS", "SITE_ID, EMISSRC_ID, SUBST_ID"},
    {"MEASURES", "SITE_ID, EMISSRC_ID, MEAS_NAME"},
    {"MEASURES_DATA", "SITE_ID, EMISSRC_ID, MEAS_NAME, SUBST_ID"},
};

QStringList ovnsDump(const QString& file)
{
    Direct d(file);
    QStringList out;
    for (const auto& [table, order] : kOvnsTables)
        for (const QString& r : d.rows(QStringLiteral("select * from %1 order by %2").arg(QLatin1String(table), QLatin1String(order))))
            out << QLatin1String(table) + QStringLiteral(": ") + r;
    return out;
}

// Expected rows as UTF-8 literals, turned into a QStringList.
QStringList lines(const std::vector<const char*>& l)
{
    QStringList out;
    for (const char* s : l) out << QString::fromUtf8(s);
    return out;
}

} // namespace

class TestOvnsTransfer : public QObject {
    Q_OBJECT
private slots:
    void oneStateGivesEqualPerspectiveColumns();
    void statesSideBySide();
    void damagedPerspectiveLeavesTheDatabaseAsItWas();
    void measuresBetweenStates();
    void missingPerspectivesFallBackToTheStateBefore();
    void unitsPairByNameAcrossStates();
    void repeatedTransferWritesOnlyWhatChanged();
};

// With the existing state alone, every perspective column equals its state column and all five
// year columns repeat the state. Units get stable names, and a second transfer leaves even the
// user's measures as they are.
void TestOvnsTransfer::oneStateGivesEqualPerspectiveColumns()
{
    Project p;
    p.seed();
    p.addUnits();
    p.reopen();
    QVERIFY(p.dm.ExportToReportDatabase(2));
    QVERIFY2(p.ui.messages.isEmpty(), qPrintable(p.ui.texts().join(u'\n')));
    const int base = p.dm.GetBaseYear();
    {
        Direct r(p.ovnsFile());
        QCOMPARE(r.rows(QStringLiteral("select EMISSRC_NAME, HEIGHT, HEIGHT_P, DIAMETER, DIAMETER_P, VOLUME, VOLUME_P, VELOCITY, "
                                       "VELOCITY_P, TEMP, TEMP_C, X1, Y1 from EMISSION_SRC where SITE_ID = 1 and EMISSRC_ID = 1")),
                 lines({"Труба котельні | 30 | 30 | 1.2 | 1.2 | 6.2 | 6.2 | 5.5 | 5.5 | 120 | 120 | 100 | 200"}));
        QCOMPARE(r.rows(QStringLiteral("select GS, GS_P, TR, TR_P from EMISSION_DATA where SITE_ID = 1 and EMISSRC_ID = 2")),
                 lines({"0.2 | 0.2 | 7 | 7"}));
        // One stable name per unit, the same in the units and their efficiency rows; a repeated
        // name stays a row of its own.
        const QStringList units = lines({"1 | ГОУ №2 | ГОУ №2 | 3 | 3", "1 | Циклон | Циклон | 2 | 2", "1 | Циклон №2 | Циклон №2 | ∅ | ∅",
                                         "2 | Фільтр | Фільтр | ∅ | ∅"});
        QCOMPARE(r.rows(QStringLiteral("select EMISSRC_ID, GOU_NAME, GOU_NAME_P, GOU_CLASS, GOU_CLASS_P from GOU order by EMISSRC_ID, GOU_NAME")),
                 units);
        QCOMPARE(r.rows(QStringLiteral("select EMISSRC_ID, GOU_NAME, GOU_NAME_P, CONC_IN, CONC_IN_P, EFFECT, EFFECT_P from GOU_DATA "
                                       "order by EMISSRC_ID, GOU_NAME")),
                 lines({"1 | ГОУ №2 | ГОУ №2 | 7 | 7 | 30 | 30", "1 | Циклон | Циклон | 100 | 100 | 90 | 90",
                        "1 | Циклон №2 | Циклон №2 | 8 | 8 | 40 | 40", "2 | Фільтр | Фільтр | 50 | 50 | 50 | 50"}));
        // The view the module reads gives each row its unit's classes.
        QCOMPARE(r.rows(QStringLiteral("select GOU_NAME, GOU_CLASS, GOU_CLASS_P, SUBST_NAME from GOU_DAT where EMISSRC_ID = 1 "
                                       "order by SITE_ID, EMISSRC_ID, GOU_NAME, GOU_NAME_P, SUBST_ID")),
                 lines({"ГОУ №2 | 3 | 3 | Азоту діоксид", "Циклон | 2 | 2 | Азоту діоксид", "Циклон №2 | ∅ | ∅ | Азоту діоксид"}));
        // All five years and the permitted value are the state's, and YEAR_GDV is the base year
        // itself.
        QCOMPARE(r.rows(QStringLiteral("select GS_1, GS_2, GS_3, GS_4, GS_5, GS_GDV, TR_1, TR_5, TR_GDV, YEAR_GDV from NORMATIVES "
                                       "where SITE_ID = 1 and EMISSRC_ID = 1 and SUBST_ID = 400100301")),
                 QStringList{QStringLiteral("0.5 | 0.5 | 0.5 | 0.5 | 0.5 | 0.5 | 2 | 2 | 2 | %1").arg(base)});
        // The seed's four emissions.
        QCOMPARE(r.scalar(QStringLiteral("select count(*) from NORMATIVES where YEAR_GDV = %1").arg(base)).toInt(), 4);
        QCOMPARE(r.rows(QStringLiteral("select GS_1, GS_5, GS_GDV from PROPOS where SITE_ID = 2")), lines({"0.3 | 0.3 | 0.3"}));
        // The annual emission of each substance; one the reference does not know has no limit.
        QCOMPARE(r.rows(QStringLiteral("select SUBST_ID, TR, GDK_OBRV, DANGER_CLASS from EMIS_SUBST where SUBST_ID = 50000000123")),
                 lines({"50000000123 | 1 | ∅ | ∅"}));
        // 11 = TY 2 + 7 + 2, the three emissions of this substance.
        QCOMPARE(r.scalar(QStringLiteral("select TR from EMISSION_SUBST where SUBST_ID = 400100301")).toDouble(), 11.0);
        // No perspective, so no measure is made.
        QCOMPARE(r.scalar(QStringLiteral("select count(*) from MEASURES")).toInt(), 0);
        // Without a perspective the measures are left as they are.
        r.exec(QStringLiteral("insert into MEASURES (SITE_ID, EMISSRC_ID, MEAS_NAME, TERMIN) values (1, 1, 'Власний захід', '2030')"));
        r.exec(QStringLiteral("insert into MEASURES_DATA (SITE_ID, EMISSRC_ID, MEAS_NAME, SUBST_ID) values (1, 1, 'Власний захід', 0)"));
        r.tra.commit();
    }
    const QStringList first = ovnsDump(p.ovnsFile());
    QVERIFY(p.dm.ExportToReportDatabase(2));
    QCOMPARE(ovnsDump(p.ovnsFile()), first);
}

// State and perspectives side by side. With one perspective, the perspective columns and years 2
// to 5 come from it. With two, rows present on one side only have the other side null, and units
// pair by name. When a perspective file goes missing its year falls back to the state before,
// without the file being recreated.
void TestOvnsTransfer::statesSideBySide()
{
    Project p;
    p.seed();
    const int base = p.dm.GetBaseYear();
    // Perspective 1 is made as a copy of the existing state with one emission changed.
    p.perspective(1, {"update EMISSION_DATA set GS = 0.4, TY = 1.5 where SITE_ID = 1 and EMISSRC_ID = 1 and SUBST_ID = 400100301"});
    // Two states: the perspective columns are perspective 1's, years 2-4 repeat it.
    QVERIFY(p.dm.ExportToReportDatabase(2));
    {
        Direct r(p.ovnsFile());
        QCOMPARE(r.rows(QStringLiteral("select GS, GS_P, TR, TR_P from EMISSION_DATA where SITE_ID = 1 and EMISSRC_ID = 1 and SUBST_ID = 400100301")),
                 lines({"0.5 | 0.4 | 2 | 1.5"}));
        QCOMPARE(r.rows(QStringLiteral("select GS_1, GS_2, GS_3, GS_5, GS_GDV, TR_GDV, YEAR_GDV from NORMATIVES "
                                       "where SITE_ID = 1 and EMISSRC_ID = 1 and SUBST_ID = 400100301")),
                 QStringList{QStringLiteral("0.5 | 0.4 | 0.4 | 0.4 | 0.4 | 1.5 | %1").arg(base + 1)});
    }

    // Three states: perspective 2 drops source 2, renames the unit of source 1, raises its
    // stack and opens source 3 with a substance new to the object.
    p.perspective(2, {
        "update EMISSION_DATA set GS = 0.3, TY = 1 where SITE_ID = 1 and EMISSRC_ID = 1 and SUBST_ID = 400100301",
        "delete from EMISSION_SRC where SITE_ID = 1 and EMISSRC_ID = 2",
        "update GOU set GOU_NAME = 'Циклон-2' where SITE_ID = 1 and EMISSRC_ID = 1",
        "update EMISSION_SRC set HEIGHT = 35 where SITE_ID = 1 and EMISSRC_ID = 1",
        "insert into SUBSTANCES values (30000100, 'Пил')",
        "insert into EMISSION_SRC (SITE_ID, EMISSRC_ID, EMISSRC_NAME, HEIGHT) values (1, 3, 'Нова труба', 20)",
        "insert into EMISSION_DATA (SITE_ID, EMISSRC_ID, SUBST_ID, GS, TY) values (1, 3, 30000100, 0.05, 0.2)",
    });
    QVERIFY(p.dm.ExportToReportDatabase(2));
    QVERIFY2(p.ui.messages.isEmpty(), qPrintable(p.ui.texts().join(u'\n')));
    {
        Direct r(p.ovnsFile());
        // A side without the row is empty: no value of the other state or of an earlier transfer.
        QCOMPARE(r.rows(QStringLiteral("select SITE_ID, EMISSRC_ID, EMISSRC_NAME, HEIGHT, HEIGHT_P, VOLUME, VOLUME_P from EMISSION_SRC "
                                       "order by SITE_ID, EMISSRC_ID")),
                 lines({"1 | 1 | Труба котельні | 30 | 35 | 6.2 | 6.2", "1 | 2 | Вентиляція камери | ∅ | ∅ | ∅ | ∅",
                        "1 | 3 | Нова труба | ∅ | 20 | ∅ | ∅", "2 | 1 | Труба цеху | ∅ | ∅ | ∅ | ∅"}));
        QCOMPARE(r.rows(QStringLiteral("select EMISSRC_ID, GOU_NAME, GOU_NAME_P, GOU_CLASS, GOU_CLASS_P from GOU order by EMISSRC_ID, GOU_NAME")),
                 lines({"1 | - | Циклон-2 | ∅ | 2", "1 | Циклон | - | 2 | ∅", "2 | Фільтр | - | ∅ | ∅"}));
        QCOMPARE(r.rows(QStringLiteral("select EMISSRC_ID, GOU_NAME, GOU_NAME_P, CONC_IN, CONC_IN_P from GOU_DATA order by EMISSRC_ID, GOU_NAME")),
                 lines({"1 | - | Циклон-2 | ∅ | 100", "1 | Циклон | - | 100 | ∅", "2 | Фільтр | - | 50 | ∅"}));
        QCOMPARE(r.rows(QStringLiteral("select EMISSRC_ID, SUBST_ID, GS, GS_P from EMISSION_DATA where SITE_ID = 1 order by EMISSRC_ID, SUBST_ID")),
                 lines({"1 | 400100301 | 0.5 | 0.3", "1 | 50000000123 | 0.1 | 0.1", "2 | 400100301 | 0.2 | ∅", "3 | 30000100 | ∅ | 0.05"}));
        QCOMPARE(r.scalar(QStringLiteral("select SUBST_NAME from SUBSTANCES where SUBST_ID = 30000100")).toString(), QStringLiteral("Пил"));
        // Year columns: the open state, perspectives 1 and 2, perspective 2 repeated; a year
        // without the row emits 0; a row of a perspective alone is one row.
        QCOMPARE(r.rows(QStringLiteral("select EMISSRC_ID, SUBST_ID, GS_1, GS_2, GS_3, GS_4, GS_5, GS_GDV, TR_GDV, YEAR_GDV - %1 "
                                       "from NORMATIVES where SITE_ID = 1 order by EMISSRC_ID, SUBST_ID").arg(base)),
                 lines({"1 | 400100301 | 0.5 | 0.4 | 0.3 | 0.3 | 0.3 | 0.3 | 1 | 2", "1 | 50000000123 | 0.1 | 0.1 | 0.1 | 0.1 | 0.1 | 0.1 | 1 | 0",
                        "2 | 400100301 | 0.2 | 0.2 | 0 | 0 | 0 | 0 | 0 | 2", "3 | 30000100 | 0 | 0 | 0.05 | 0.05 | 0.05 | 0.05 | 0.2 | 2"}));
        QCOMPARE(r.rows(QStringLiteral("select EMISSRC_ID, GS_1, GS_2, GS_3, GS_GDV from PROPOSALS where SITE_ID = 1 and SUBST_ID = 400100301 "
                                       "order by EMISSRC_ID")),
                 lines({"1 | 0.5 | 0.4 | 0.3 | 0.3", "2 | 0.2 | 0.2 | 0 | 0"}));
        // The user's own column, and a value a transfer must not leave behind.
        r.exec(QStringLiteral("update EMISSION_SRC set HOURS = 8760 where SITE_ID = 1 and EMISSRC_ID = 1"));
        r.exec(QStringLiteral("update EMISSION_DATA set GS_P = 99 where SITE_ID = 1 and EMISSRC_ID = 2"));
        r.exec(QStringLiteral("update NORMATIVES set GS_3 = 99 where SITE_ID = 1 and EMISSRC_ID = 2"));
        r.tra.commit();
    }

    // A gap: perspective 1's file is gone. Year 1 falls back to the existing state, years 2-4
    // are perspective 2; nothing attaches (and so creates) the missing file.
    QVERIFY(QFile::remove(p.stateFile(1)));
    QVERIFY(p.dm.ExportToReportDatabase(2));
    QVERIFY(!QFileInfo::exists(p.stateFile(1)));
    {
        Direct r(p.ovnsFile());
        // Years 3 and 5 are perspective 2's 0.3, and the source dropped there emits 0.
        QCOMPARE(r.rows(QStringLiteral("select EMISSRC_ID, GS_1, GS_2, GS_3, GS_5, GS_GDV from NORMATIVES where SITE_ID = 1 and SUBST_ID = 400100301 "
                                       "order by EMISSRC_ID")),
                 lines({"1 | 0.5 | 0.5 | 0.3 | 0.3 | 0.3", "2 | 0.2 | 0.2 | 0 | 0 | 0"}));
        // The stale 99 is cleared: the perspective side now comes from perspective 2, which lacks
        // that source.
        QCOMPARE(r.scalar(QStringLiteral("select GS_P from EMISSION_DATA where SITE_ID = 1 and EMISSRC_ID = 2")), QVariant());
        QCOMPARE(r.scalar(QStringLiteral("select HOURS from EMISSION_SRC where SITE_ID = 1 and EMISSRC_ID = 1")).toDouble(), 8760.0);
        // The measures compare the existing state with perspective 2 directly.
        QCOMPARE(r.rows(QStringLiteral("select EMISSRC_ID, MEAS_NAME, cast(TERMIN as integer) - %1 from MEASURES order by EMISSRC_ID").arg(base)),
                 lines({"1 | Модифікація джерела викиду | 2", "2 | Ліквідація джерела | 2"}));
    }
}

// A perspective file that cannot be opened stops the transfer with one box naming it, and leaves
// the OVNS database and the user's values exactly as before. Once the file is removed, the same
// transfer goes through as a gap.
void TestOvnsTransfer::damagedPerspectiveLeavesTheDatabaseAsItWas()
{
    Project p;
    p.seed();
    p.perspective(1, {"update EMISSION_DATA set TY = 1 where SITE_ID = 2"});
    p.perspective(2, {"delete from EMISSION_SRC where SITE_ID = 1 and EMISSRC_ID = 2"});
    QVERIFY(p.dm.ExportToReportDatabase(2));
    {
        Direct r(p.ovnsFile());
        // A user's value in the measures, part of the snapshot that must survive.
        r.exec(QStringLiteral("update MEASURES_DATA set GS_NGDV = 0.15 where SITE_ID = 2"));
        r.tra.commit();
    }
    const QStringList before = ovnsDump(p.ovnsFile());
    // Site 2's technology change in year 1, the liquidation of source 2 in year 2.
    QCOMPARE(before.filter(QStringLiteral("MEASURES_DATA: ")).size(), 2);
    // Object changes after the snapshot, which a partial transfer would reveal.
    p.exec(QStringLiteral("update PROD_SITES set SITE_NAME = 'Котельня №1' where SITE_ID = 1"));
    p.exec(QStringLiteral("update EMISSION_DATA set GS = 0.9 where SITE_ID = 2"));
    {
        // OBJ2.FDB is overwritten with 8 KiB of junk.
        QFile damaged(p.stateFile(2));
        QVERIFY(damaged.open(QIODevice::WriteOnly | QIODevice::Truncate));
        damaged.write(QByteArray(8192, 'x'));
    }
    QVERIFY(!p.dm.ExportToReportDatabase(2));
    QCOMPARE(p.ui.messages.size(), 1);
    QCOMPARE(p.ui.messages[0].caption, QStringLiteral("Помилка"));
    QCOMPARE(p.ui.messages[0].icon, MsgIcon::Error);
    QVERIFY2(p.ui.messages[0].text.startsWith(QStringLiteral("Помилка при відкритті стану об'єкта: ")), qPrintable(p.ui.messages[0].text));
    // The box names the file that failed.
    QVERIFY2(p.ui.messages[0].text.contains(QStringLiteral("OBJ2.FDB")), qPrintable(p.ui.messages[0].text));
    QCOMPARE(ovnsDump(p.ovnsFile()), before);
    QVERIFY(!p.ovns.conn.connected());

    // A missing perspective in the middle is a gap, not a failure.
    QVERIFY(QFile::remove(p.stateFile(2)));
    // Cleared so the check below sees only this export's boxes.
    p.ui.messages.clear();
    QVERIFY(p.dm.ExportToReportDatabase(2));
    QVERIFY(p.ui.messages.isEmpty());
}

// Measures derived from comparing each state with the one before. Each source of site 1 gets one
// kind of change, and the view MEASURES_DAT lists the measure, its year and each substance's
// emission before and after, with the annual reduction in TR_EFF.
void TestOvnsTransfer::measuresBetweenStates()
{
    Project p;
    QVERIFY(p.dm.OpenState(p.folder()));
    const int base = p.dm.GetBaseYear();
    // Eight sources, each 10 high; only source 1 has a unit, and source 8's second emission is of
    // type 1.
    for (const char* sql : {
             "insert into PROD_SITES values (1, 'Цех')",
             "insert into SUBSTANCES values (100100001, 'А')",
             "insert into SUBSTANCES values (200200002, 'Б')",
             "insert into EMISSION_SRC (SITE_ID, EMISSRC_ID, HEIGHT) values (1, 1, 10)",
             "insert into EMISSION_SRC (SITE_ID, EMISSRC_ID, HEIGHT) values (1, 2, 10)",
             "insert into EMISSION_SRC (SITE_ID, EMISSRC_ID, HEIGHT) values (1, 3, 10)",
             "insert into EMISSION_SRC (SITE_ID, EMISSRC_ID, HEIGHT) values (1, 4, 10)",
             "insert into EMISSION_SRC (SITE_ID, EMISSRC_ID, HEIGHT) values (1, 5, 10)",
             "insert into EMISSION_SRC (SITE_ID, EMISSRC_ID, HEIGHT) values (1, 6, 10)",
             "insert into EMISSION_SRC (SITE_ID, EMISSRC_ID, HEIGHT) values (1, 7, 10)",
             "insert into EMISSION_SRC (SITE_ID, EMISSRC_ID, HEIGHT) values (1, 8, 10)",
             "insert into GOU (SITE_ID, EMISSRC_ID, VENT_ID, CHAIN_POS, VOLUME_OUT) values (1, 1, 0, 1, 10)",
             "insert into EMISSION_DATA (SITE_ID, EMISSRC_ID, SUBST_ID, GS, TY) values (1, 1, 100100001, 1, 5)",
             "insert into EMISSION_DATA (SITE_ID, EMISSRC_ID, SUBST_ID, GS, TY) values (1, 1, 200200002, 0.1, 1)",
             "insert into EMISSION_DATA (SITE_ID, EMISSRC_ID, SUBST_ID, GS, TY) values (1, 2, 100100001, 0.1, 1)",
             "insert into EMISSION_DATA (SITE_ID, EMISSRC_ID, SUBST_ID, GS, TY) values (1, 3, 100100001, 0.2, 2)",
             "insert into EMISSION_DATA (SITE_ID, EMISSRC_ID, SUBST_ID, GS, TY) values (1, 3, 200200002, 0.3, 3)",
             "insert into EMISSION_DATA (SITE_ID, EMISSRC_ID, SUBST_ID, GS, TY) values (1, 5, 100100001, 0.4, 4)",
             "insert into EMISSION_DATA (SITE_ID, EMISSRC_ID, SUBST_ID, GS, TY) values (1, 6, 100100001, 0.6, 6)",
             "insert into EMISSION_DATA (SITE_ID, EMISSRC_ID, SUBST_ID, GS, TY) values (1, 7, 100100001, 0.7, 7)",
             "insert into EMISSION_DATA (SITE_ID, EMISSRC_ID, SUBST_ID, GS, TY) values (1, 8, 100100001, 0.8, 8)",
             "insert into EMISSION_DATA (SITE_ID, EMISSRC_ID, SUBST_ID, EMIS_TYPE, GS, TY) values (1, 8, 200200002, 1, 0.1, 1)",
         })
        p.exec(QString::fromUtf8(sql));
    p.perspective(1, {
        // 1: less emitted behind a larger unit; 2: a taller stack alone; 3 and 4 (no emissions)
        // liquidated; 5: a technology change; 6: a new unit; 7: a new stack and less emitted;
        // 8: only its emission of another type changes; 9 is new.
        "update EMISSION_DATA set TY = 3 where SITE_ID = 1 and EMISSRC_ID = 1 and SUBST_ID = 100100001",
        "update GOU set VOLUME_OUT = 20 where SITE_ID = 1 and EMISSRC_ID = 1",
        "update EMISSION_SRC set HEIGHT = 12 where SITE_ID = 1 and EMISSRC_ID = 2",
        "delete from EMISSION_SRC where SITE_ID = 1 and EMISSRC_ID in (3, 4)",
        "update EMISSION_DATA set GS = 0.3, TY = 3 where SITE_ID = 1 and EMISSRC_ID = 5",
        "insert into GOU (SITE_ID, EMISSRC_ID, VENT_ID, CHAIN_POS, VOLUME_OUT) values (1, 6, 0, 1, 5)",
        "update EMISSION_DATA set TY = 5 where SITE_ID = 1 and EMISSRC_ID = 6",
        "update EMISSION_SRC set HEIGHT = 11 where SITE_ID = 1 and EMISSRC_ID = 7",
        "update EMISSION_DATA set TY = 6 where SITE_ID = 1 and EMISSRC_ID = 7",
        "update EMISSION_DATA set TY = 2 where SITE_ID = 1 and EMISSRC_ID = 8 and EMIS_TYPE = 1",
        "insert into EMISSION_SRC (SITE_ID, EMISSRC_ID) values (1, 9)",
        "insert into EMISSION_DATA (SITE_ID, EMISSRC_ID, SUBST_ID, GS, TY) values (1, 9, 100100001, 1, 1)",
    });
    // Perspective 2 changes source 5 again, so it gets a second measure a year later.
    p.perspective(2, {"update EMISSION_DATA set GS = 0.2, TY = 2 where SITE_ID = 1 and EMISSRC_ID = 5"});
    QVERIFY(p.dm.ExportToReportDatabase(2));
    QVERIFY2(p.ui.messages.isEmpty(), qPrintable(p.ui.texts().join(u'\n')));
    const QString y1 = QString::number(base + 1), y2 = QString::number(base + 2);
    const QString measuresSql = QStringLiteral("select EMISSRC_ID, MEAS_NAME, TERMIN, SUBST_ID, GS_BEF, GS_AFT, TR_EFF, GS_NGDV from MEASURES_DAT "
                                               "order by SITE_ID, EMISSRC_ID, MEAS_NAME, SUBST_ID");
    // Source 1: TY 5 → 3 gives TR_EFF 2 while GS stays 1. Source 3 drops to 0, its whole TY.
    // Source 4 had no emission and shows one row of zeros with substance 0. Source 6: TY 6 → 5.
    // Sources 2, 8 and 9 have no row in this view.
    const QStringList expected = lines({
        "1 | Модифікація/введення нових ГОУ | Y1 | 100100001 | 1 | 1 | 2 | ∅",
        "3 | Ліквідація джерела | Y1 | 100100001 | 0.2 | 0 | 2 | ∅",
        "3 | Ліквідація джерела | Y1 | 200200002 | 0.3 | 0 | 3 | ∅",
        "4 | Ліквідація джерела | Y1 | 0 | 0 | 0 | 0 | ∅",
        "5 | Зміна у технологічному процесі | Y1 | 100100001 | 0.4 | 0.3 | 1 | ∅",
        "5 | Зміна у технологічному процесі №2 | Y2 | 100100001 | 0.3 | 0.2 | 1 | ∅",
        "6 | Модифікація/введення нових ГОУ | Y1 | 100100001 | 0.6 | 0.6 | 1 | ∅",
        "7 | Модифікація джерела викиду | Y1 | 100100001 | 0.7 | 0.7 | 1 | ∅",
    }).replaceInStrings(QStringLiteral("Y1"), y1).replaceInStrings(QStringLiteral("Y2"), y2);
    QCOMPARE(Direct(p.ovnsFile()).rows(measuresSql), expected);

    // The user's permitted emission of a measure survives the next transfer's rebuild.
    {
        Direct r(p.ovnsFile());
        // The user's permitted emission for source 5's second measure.
        r.exec(QStringLiteral("update MEASURES_DAT set GS_NGDV = 0.25 where EMISSRC_ID = 5 and MEAS_NAME = 'Зміна у технологічному процесі №2'"));
        r.tra.commit();
    }
    QVERIFY(p.dm.ExportToReportDatabase(2));
    QStringList kept = expected;
    // Row 5 is that measure; only its GS_NGDV changes, to the user's 0.25.
    kept[5].replace(QStringLiteral("| ∅"), QStringLiteral("| 0.25"));
    QCOMPARE(Direct(p.ovnsFile()).rows(measuresSql), kept);
}

// Runs the fallback rules over five sets of surviving perspectives, checking the years, the
// proposals, the compared columns and the measures. Perspective files not in the set are deleted
// before the export, and the export must not create them again.
void TestOvnsTransfer::missingPerspectivesFallBackToTheStateBefore()
{
    // Perspective n emits GS n/10 and TY 10 + n of the first emission; the existing state 0.5 and
    // 2. A year without its file takes the nearest existing state before it, the comparison
    // columns and the permitted values the last existing perspective, and the measures compare
    // each existing state with the existing one before it.
    struct Case {
        const char* name;
        std::vector<int> perspectives;
        const char* years;     // GS_1 … GS_5, GS_GDV, TR_GDV, YEAR_GDV - base year
        const char* compared;  // GS, GS_P, TR, TR_P of EMISSION_DATA
        std::vector<const char*> measures; // MEAS_NAME | TERMIN - base year
    };
    // Middle missing {1, 3}: GS_2 is perspective 1's 0.1, GS_3 falls back to 0.1, GS_4 is
    // perspective 3's 0.3 and GS_5 repeats it. TR_GDV 13 and year 3 come from perspective 3.
    const Case cases[] = {
        {"existing state alone", {}, "0.5 | 0.5 | 0.5 | 0.5 | 0.5 | 0.5 | 2 | 0", "0.5 | 0.5 | 2 | 2", {}},
        {"first missing", {2}, "0.5 | 0.5 | 0.2 | 0.2 | 0.2 | 0.2 | 12 | 2", "0.5 | 0.2 | 2 | 12",
         {"Зміна у технологічному процесі | 2"}},
        {"middle missing", {1, 3}, "0.5 | 0.1 | 0.1 | 0.3 | 0.3 | 0.3 | 13 | 3", "0.5 | 0.3 | 2 | 13",
         {"Зміна у технологічному процесі | 1", "Зміна у технологічному процесі №2 | 3"}},
        {"only the last", {4}, "0.5 | 0.5 | 0.5 | 0.5 | 0.4 | 0.4 | 14 | 4", "0.5 | 0.4 | 2 | 14",
         {"Зміна у технологічному процесі | 4"}},
        {"all four", {1, 2, 3, 4}, "0.5 | 0.1 | 0.2 | 0.3 | 0.4 | 0.4 | 14 | 4", "0.5 | 0.4 | 2 | 14",
         {"Зміна у технологічному процесі | 1", "Зміна у технологічному процесі №2 | 2", "Зміна у технологічному процесі №3 | 3",
          "Зміна у технологічному процесі №4 | 4"}},
    };
    for (const Case& c : cases) {
        Project p;
        p.seed();
        const int base = p.dm.GetBaseYear();
        // Every perspective from 1 to kMaxPerspectives is made from the one before, each
        // overwriting the same emission.
        for (int n = 1; n <= kMaxPerspectives; ++n) {
            const QByteArray sql = QStringLiteral("update EMISSION_DATA set GS = %1, TY = %2 where SITE_ID = 1 and EMISSRC_ID = 1 "
                                                  "and SUBST_ID = 400100301").arg(n / 10.0).arg(10 + n).toUtf8();
            p.perspective(n, {sql.constData()});
        }
        for (int n = 1; n <= kMaxPerspectives; ++n)
            if (std::find(c.perspectives.begin(), c.perspectives.end(), n) == c.perspectives.end()) QVERIFY(QFile::remove(p.stateFile(n)));
        QVERIFY2(p.dm.ExportToReportDatabase(2), c.name);
        QVERIFY2(p.ui.messages.isEmpty(), qPrintable(p.ui.texts().join(u'\n')));
        // The export created none of the removed files.
        for (int n = 1; n <= kMaxPerspectives; ++n)
            if (std::find(c.perspectives.begin(), c.perspectives.end(), n) == c.perspectives.end())
                QVERIFY2(!QFileInfo::exists(p.stateFile(n)), c.name);
        Direct r(p.ovnsFile());
        const QString where = QStringLiteral(" where SITE_ID = 1 and EMISSRC_ID = 1 and SUBST_ID = 400100301");
        QCOMPARE(r.rows(QStringLiteral("select GS_1, GS_2, GS_3, GS_4, GS_5, GS_GDV, TR_GDV, YEAR_GDV - %1 from NORMATIVES").arg(base) + where),
                 lines({c.years}));
        QCOMPARE(r.rows(QStringLiteral("select GS_1, GS_2, GS_3, GS_4, GS_5, GS_GDV from PROPOSALS") + where),
                 QStringList{lines({c.years})[0].section(QStringLiteral(" | "), 0, 5)});
        QCOMPARE(r.rows(QStringLiteral("select GS, GS_P, TR, TR_P from EMISSION_DATA") + where), lines({c.compared}));
        QStringList measures;
        for (const char* m : c.measures) measures << QStringLiteral("1 | 1 | ") + QString::fromUtf8(m);
        // The measures are ordered by their year, and each names site 1 and source 1.
        QCOMPARE(r.rows(QStringLiteral("select SITE_ID, EMISSRC_ID, MEAS_NAME, cast(TERMIN as integer) - %1 from MEASURES "
                                       "order by TERMIN").arg(base)),
                 measures);
    }
}

// Unit pairing between the state and perspective 1 by name, in four cases. Each case is checked
// after two transfers, and every efficiency row must stand on a unit of each side it names.
void TestOvnsTransfer::unitsPairByNameAcrossStates()
{
    // Source 1 of site 1 has "Циклон" (chain 1), a unit without a name (chain 2) and a second
    // "Циклон" (chain 3), as addUnits makes them. Each case changes the perspective; every unit
    // keeps one name, the same in its units row and in its efficiency rows, and a name on one
    // side only is a row of its own.
    struct Case {
        const char* name;
        std::vector<const char*> perspective;
        std::vector<const char*> units; // GOU_NAME | GOU_NAME_P | GOU_CLASS | GOU_CLASS_P of source 1
        std::vector<const char*> data;  // GOU_NAME | GOU_NAME_P | CONC_IN | CONC_IN_P of source 1
    };
    const Case cases[] = {
        {"unchanged",
         {},
         {"ГОУ №2 | ГОУ №2 | 3 | 3", "Циклон | Циклон | 2 | 2", "Циклон №2 | Циклон №2 | ∅ | ∅"},
         {"ГОУ №2 | ГОУ №2 | 7 | 7", "Циклон | Циклон | 100 | 100", "Циклон №2 | Циклон №2 | 8 | 8"}},
        {"the unit without a name changes its class and efficiency",
         {"update GOU set GOU_CLASS = 4 where EMISSRC_ID = 1 and CHAIN_POS = 2",
          "update GOU_DATA set MGM3_IN = 9 where EMISSRC_ID = 1 and CHAIN_POS = 2"},
         {"ГОУ №2 | ГОУ №2 | 3 | 4", "Циклон | Циклон | 2 | 2", "Циклон №2 | Циклон №2 | ∅ | ∅"},
         {"ГОУ №2 | ГОУ №2 | 7 | 9", "Циклон | Циклон | 100 | 100", "Циклон №2 | Циклон №2 | 8 | 8"}},
        {"the unit without a name is named",
         {"update GOU set GOU_NAME = 'Скрубер' where EMISSRC_ID = 1 and CHAIN_POS = 2"},
         {"- | Скрубер | ∅ | 3", "ГОУ №2 | - | 3 | ∅", "Циклон | Циклон | 2 | 2", "Циклон №2 | Циклон №2 | ∅ | ∅"},
         {"- | Скрубер | ∅ | 7", "ГОУ №2 | - | 7 | ∅", "Циклон | Циклон | 100 | 100", "Циклон №2 | Циклон №2 | 8 | 8"}},
        {"the second unit of a name is removed",
         {"delete from GOU where EMISSRC_ID = 1 and CHAIN_POS = 3"},
         {"ГОУ №2 | ГОУ №2 | 3 | 3", "Циклон | Циклон | 2 | 2", "Циклон №2 | - | ∅ | ∅"},
         {"ГОУ №2 | ГОУ №2 | 7 | 7", "Циклон | Циклон | 100 | 100", "Циклон №2 | - | 8 | ∅"}},
    };
    for (const Case& c : cases) {
        Project p;
        p.seed();
        p.addUnits();
        // The 'unchanged' case passes no SQL, so perspective 1 is a plain copy of the state.
        p.perspective(1, c.perspective);
        QVERIFY2(p.dm.ExportToReportDatabase(2), c.name);
        QVERIFY2(p.ui.messages.isEmpty(), qPrintable(p.ui.texts().join(u'\n')));
        const QStringList units = lines(c.units), data = lines(c.data);
        // The same rows after a second transfer: the names do not depend on what was there before.
        for (int pass = 0; pass < 2; ++pass) {
            Direct r(p.ovnsFile());
            QVERIFY2(r.rows(QStringLiteral("select GOU_NAME, GOU_NAME_P, GOU_CLASS, GOU_CLASS_P from GOU where EMISSRC_ID = 1 "
                                           "order by GOU_NAME, GOU_NAME_P")) == units,
                     c.name);
            QVERIFY2(r.rows(QStringLiteral("select GOU_NAME, GOU_NAME_P, CONC_IN, CONC_IN_P from GOU_DATA where EMISSRC_ID = 1 "
                                           "order by GOU_NAME, GOU_NAME_P")) == data,
                     c.name);
            // Every efficiency row stands on a unit of each side it names.
            QCOMPARE(r.scalar(QStringLiteral(
                                  "select count(*) from GOU_DATA d where "
                                  "(d.GOU_NAME <> '-' and not exists(select 1 from GOU g where g.SITE_ID = d.SITE_ID and "
                                  "g.EMISSRC_ID = d.EMISSRC_ID and g.GOU_NAME = d.GOU_NAME)) or "
                                  "(d.GOU_NAME_P <> '-' and not exists(select 1 from GOU g where g.SITE_ID = d.SITE_ID and "
                                  "g.EMISSRC_ID = d.EMISSRC_ID and g.GOU_NAME_P = d.GOU_NAME_P))"))
                         .toInt(),
                     0);
            if (pass == 0) QVERIFY(p.dm.ExportToReportDatabase(2));
        }
    }
}

// Record versions show which rows each transfer wrote. A second identical transfer must change
// none, and one changed emission must touch only the tables that carry it.
void TestOvnsTransfer::repeatedTransferWritesOnlyWhatChanged()
{
    // Each row carries the number of the transaction that last wrote it: a transfer that finds a
    // row as it would write it leaves the row alone.
    Project p;
    p.seed();
    p.perspective(1, {"update EMISSION_DATA set GS = 0.4, TY = 1.5 where SITE_ID = 1 and EMISSRC_ID = 1 and SUBST_ID = 400100301",
                      "delete from EMISSION_SRC where SITE_ID = 1 and EMISSRC_ID = 2"});
    const char* const tables[] = {"SUBSTANCES", "PROD_SITES", "EMISSION_SUBST", "EMISSION_SRC", "GOU", "EMISSION_DATA",
                                  "GOU_DATA", "PROPOSALS", "MEASURES", "MEASURES_DATA"};
    // Returns every row of the tracked tables, and per table the list of RDB$RECORD_VERSION
    // values, the number of the transaction that last wrote each record.
    auto written = [&] {
        Direct r(p.ovnsFile());
        QStringList out;
        for (const char* t : tables)
            for (const QString& row : r.rows(QStringLiteral("select * from %1").arg(QLatin1String(t))))
                out << QLatin1String(t) + QStringLiteral(": ") + row;
        QStringList versions;
        for (const char* t : tables)
            versions << QLatin1String(t) + QStringLiteral(": ") +
                            r.rows(QStringLiteral("select list(RDB$RECORD_VERSION) from %1").arg(QLatin1String(t))).join(u',');
        return std::pair{out, versions};
    };
    QVERIFY(p.dm.ExportToReportDatabase(2));
    const auto [rows, versions] = written();
    QVERIFY(p.dm.ExportToReportDatabase(2));
    // Neither the rows nor any record version changed.
    QCOMPARE(written(), std::pair(rows, versions));

    // One emission of the open state changes: its rows are written, no other row is.
    p.exec(QStringLiteral("update EMISSION_DATA set GS = 0.7 where SITE_ID = 2 and EMISSRC_ID = 1"));
    QVERIFY(p.dm.ExportToReportDatabase(2));
    const auto [rows2, versions2] = written();
    QStringList changed;
    for (qsizetype i = 0; i < versions.size(); ++i)
        if (versions[i] != versions2[i]) changed << versions[i].section(u':', 0, 0);
    // Only these two tables were rewritten.
    QCOMPARE(changed, (QStringList{QStringLiteral("EMISSION_DATA"), QStringLiteral("PROPOSALS")}));
    // GS_P stays perspective 1's 0.3; the change in the open state does not reach it.
    QCOMPARE(Direct(p.ovnsFile()).rows(QStringLiteral("select GS, GS_P from EMISSION_DATA where SITE_ID = 2")), lines({"0.7 | 0.3"}));
}

AERIS_TEST(TestOvnsTransfer)

// ---- the dispersion calculation

class TestCalcTransfer : public QObject {
    Q_OBJECT
private slots:
    void objectInTheCalculationsTerms();
    void secondTransferKeepsWhatTheUserGave();
    void perspectiveHasItsOwnFile();
    void substanceWithoutLimitIsToldOf();
};

namespace {

// Adds the per-state calculation database as kind 3. After the seed it gives source 2 of site 1
// type 2 with a speed and source 1 of site 2 type 1, beside the seed's type-0 source.
struct CalcProject : Project {
    // perState true: state n above 0 writes CALCn.FDB.
    InventoryFile calc{paths, "CALC.FDB", true};
    CalcProject()
    {
        program.copyTemplate(QStringLiteral("CALC.FDB"), QStringLiteral("Data/CALC.FDB"));
        dm.setReportDatabase(3, &calc);
        seed();
        // Three kinds of source: a point (the seed's), a linear one and an area one.
        exec(QStringLiteral("update EMISSION_SRC set EMISSRC_TYPE = 2, SPEED = 3.5, DIAMETER = 0.4 where SITE_ID = 1 and EMISSRC_ID = 2"));
        exec(QStringLiteral("update EMISSION_SRC set EMISSRC_TYPE = 1, DIAMETER = 0.8 where SITE_ID = 2 and EMISSRC_ID = 1"));
        reopen();
    }
    QString calcFile(int state = 0) const { return calc.file(folder(), state); }
    // Reads through a Direct attachment to the given state's calculation file.
    QStringList rows(const QString& sql, int state = 0)
    {
        Direct d(calcFile(state));
        return d.rows(sql);
    }
};

} // namespace

// The sources with their model and its diameter or speed, the emissions of type 0 with their
// g/s at the lowest wind speed, the substances with the reference's limit, the sites, all under
// the city the transfer makes, and a task row for that city.
void TestCalcTransfer::objectInTheCalculationsTerms()
{
    CalcProject p;
    // A type-1 emission that must not reach the calculation.
    p.exec(QStringLiteral("insert into EMISSION_DATA (SITE_ID, EMISSRC_ID, SUBST_ID, EMIS_TYPE, GS, TY) values (2, 1, 50000000123, 1, 9, 9)"));
    QVERIFY(p.dm.ExportToReportDatabase(3));
    // The transfer creates city 1 in the empty template and a task row for it.
    QCOMPARE(p.rows(QStringLiteral("select CITY_ID from CITIES")), QStringList{"1"});
    QCOMPARE(p.rows(QStringLiteral("select CITY_ID from TASK_C")), QStringList{"1"});
    QCOMPARE(p.rows(QStringLiteral("select CITY_ID, SITE_ID, SITE_NAME from PROD_SITES order by 2")), (QStringList{"1 | 1 | Котельня", "1 | 2 | Цех"}));
    QCOMPARE(p.rows(QStringLiteral("select CITY_ID, SITE_ID from PROD_SITES_CALC order by 2")), (QStringList{"1 | 1", "1 | 2"}));
    // DIAMETER_SPEED holds the diameter 1.2 for the type-0 source, the speed 3.5 for the type-2
    // source and null for the type-1 source.
    QCOMPARE(p.rows(QStringLiteral("select SITE_ID, EMISSRC_ID, MODEL_ANGLE, DIAMETER_SPEED, KOEF_REL, HEIGHT, X1 from EMISSION_SRC order by 1, 2")),
             (QStringList{"1 | 1 | 444 | 1.2 | 1 | 30 | 100", "1 | 2 | 555 | 3.5 | 1 | ∅ | ∅", "2 | 1 | 666 | ∅ | 1 | ∅ | ∅"}));
    // GS_05 takes the object's GS, and only type-0 emissions appear.
    QCOMPARE(p.rows(QStringLiteral("select SITE_ID, EMISSRC_ID, SUBST_ID, TR, GS_05 from EMISSION_DATA order by 1, 2, 3")),
             (QStringList{"1 | 1 | 400100301 | 2 | 0.5", "1 | 1 | 50000000123 | 1 | 0.1", "1 | 2 | 400100301 | 7 | 0.2", "2 | 1 | 400100301 | 2 | 0.3"}));
    const QStringList nitrogen = p.rows(QStringLiteral("select GDK, KOEF from SUBSTANCES where SUBST_ID = 400100301"));
    QCOMPARE(nitrogen.size(), 1);
    // The reference gives this substance a limit, and KOEF is 1.
    QVERIFY2(!nitrogen[0].startsWith(QStringLiteral("∅")) && nitrogen[0].endsWith(QStringLiteral(" | 1")), qPrintable(nitrogen[0]));
    QCOMPARE(p.rows(QStringLiteral("select SUBST_ID from SUBSTANCES_CALC order by 1")), (QStringList{"400100301", "50000000123"}));
    // A calculation whose first city is another: every row is that city's.
    QFile::remove(p.calcFile());
    {
        // A fresh template whose first city is 7, which every transferred row then takes.
        QVERIFY(files::copyIfAbsent(p.program.file(QStringLiteral("Data/CALC.FDB")), p.calcFile()));
        Direct d(p.calcFile());
        d.exec(QStringLiteral("insert into CITIES (CITY_ID, CITY_NAME) values (7, 'Бердичів')"));
        d.tra.commit();
    }
    QVERIFY(p.dm.ExportToReportDatabase(3));
    QCOMPARE(p.rows(QStringLiteral("select distinct CITY_ID from EMISSION_SRC")), QStringList{"7"});
    QCOMPARE(p.rows(QStringLiteral("select CITY_ID, CITY_NAME from TASK_C")), QStringList{"7 | Бердичів"});
}

// What the user gave the calculation stays: the g/s at higher wind speeds and the coefficient
// of an emission, the size of an area source, the limit of a substance the reference does not
// know; a source the object no longer has goes, with its emissions.
void TestCalcTransfer::secondTransferKeepsWhatTheUserGave()
{
    CalcProject p;
    QVERIFY(p.dm.ExportToReportDatabase(3));
    {
        Direct d(p.calcFile());
        // Values only the user gives: g/s at other wind speeds, an emission coefficient, an area
        // source's size, a substance limit, and a calculation site.
        d.exec(QStringLiteral("update EMISSION_DATA set GS_1 = 0.45, GS_16 = 0.1, KOEF = 3 where SITE_ID = 1 and EMISSRC_ID = 1 and SUBST_ID = 400100301"));
        d.exec(QStringLiteral("update EMISSION_SRC set DIAMETER_SPEED = 25 where SITE_ID = 2 and EMISSRC_ID = 1"));
        d.exec(QStringLiteral("update SUBSTANCES set GDK = 0.05, KOEF = 2 where SUBST_ID = 50000000123"));
        d.exec(QStringLiteral("insert into CALC_SITES (SITE_ID, X, Y, L, W, DX, DY) values (1, 0, 0, 1000, 1000, 100, 100)"));
        d.tra.commit();
    }
    p.change();
    QVERIFY(p.dm.ExportToReportDatabase(3));
    // A warning box may come last and is tolerated; any other box fails.
    QVERIFY2(p.ui.messages.isEmpty() || p.ui.messages.back().caption == QStringLiteral("Увага"), qPrintable(p.ui.texts().join(u'|')));
    // GS_05 and TR follow the object's change to 0.6 and 3, while GS_1, GS_16 and KOEF keep the
    // user's values.
    QCOMPARE(p.rows(QStringLiteral("select GS_05, GS_1, GS_16, KOEF, TR from EMISSION_DATA where SITE_ID = 1 and EMISSRC_ID = 1 and SUBST_ID = 400100301")),
             QStringList{"0.6 | 0.45 | 0.1 | 3 | 3"});
    QCOMPARE(p.rows(QStringLiteral("select DIAMETER_SPEED from EMISSION_SRC where SITE_ID = 2 and EMISSRC_ID = 1")), QStringList{"25"});
    QCOMPARE(p.rows(QStringLiteral("select GDK, KOEF from SUBSTANCES where SUBST_ID = 50000000123")), QStringList{"0.05 | 2"});
    // The deleted source and its emissions are gone.
    QCOMPARE(p.rows(QStringLiteral("select count(*) from EMISSION_SRC where SITE_ID = 1 and EMISSRC_ID = 2")), QStringList{"0"});
    QCOMPARE(p.rows(QStringLiteral("select count(*) from EMISSION_DATA where SITE_ID = 1 and EMISSRC_ID = 2")), QStringList{"0"});
    QCOMPARE(p.rows(QStringLiteral("select count(*) from CALC_SITES")), QStringList{"1"});
    QCOMPARE(p.rows(QStringLiteral("select count(*) from TASK_C")), QStringList{"1"});
}

// A perspective's calculation is its own file; the existing state's stays as it was.
void TestCalcTransfer::perspectiveHasItsOwnFile()
{
    CalcProject p;
    QVERIFY(p.dm.ExportToReportDatabase(3));
    const QStringList before = p.rows(QStringLiteral("select * from EMISSION_DATA order by 1, 2, 3, 4"));
    // State 1 is selected, so the perspective's open writes CALC1.FDB.
    p.dm.selectedState = [] { return 1; };
    // Perspective 1 is copied from state 0, with site 2's source removed.
    p.perspective(1, {"delete from EMISSION_SRC where SITE_ID = 2"}, 0);
    QVERIFY(p.dm.ExportToReportDatabase(3));
    QVERIFY(QFileInfo::exists(p.calcFile(1)));
    QCOMPARE(p.rows(QStringLiteral("select count(*) from EMISSION_SRC where SITE_ID = 2"), 1), QStringList{"0"});
    // CALC.FDB of the existing state is unchanged.
    QCOMPARE(p.rows(QStringLiteral("select * from EMISSION_DATA order by 1, 2, 3, 4")), before);
}

// A substance with no limit in the reference would give results in fractions of nothing: the
// transfer names it.
void TestCalcTransfer::substanceWithoutLimitIsToldOf()
{
    // One warning names the long-code substance, which has no limit in the reference, and not the
    // one that has a limit.
    CalcProject p;
    QVERIFY(p.dm.ExportToReportDatabase(3));
    QCOMPARE(p.ui.messages.size(), 1);
    QCOMPARE(p.ui.messages.front().caption, QStringLiteral("Увага"));
    QVERIFY2(p.ui.messages.front().text.contains(QStringLiteral("Речовина з довгим кодом")), qPrintable(p.ui.messages.front().text));
    QVERIFY(!p.ui.messages.front().text.contains(QStringLiteral("Азоту діоксид")));
}

AERIS_TEST(TestCalcTransfer)
#include "tst_transfer.moc"
