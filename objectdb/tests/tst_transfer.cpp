#include "d_obj.h"
#include "u_files.h"
#include "u_paths.h"
#include "u_recordingseams.h"
#include "u_refdata.h"
#include "u_reportdb.h"
#include "u_testdirs.h"
#include "u_testregistry.h"
#include "u_transfer.h"

#include <QDir>
#include <QFileInfo>
#include <QTest>
#include <memory>

using namespace aeris;
using namespace aeris::obj;

namespace {

// A substance code above the 32-bit range: 2ТП code 500000, ГДК code 123.
constexpr qint64 kBigSubst = 50000000123LL;

// The project's inventory database, made from the built template and opened as the inventory
// module opens it (errors instead of waits on a locked row).
class InventoryFile : public ReportDatabase {
public:
    explicit InventoryFile(AppPaths& paths) : m_paths(paths) {}
    db::Connection conn;
    db::Transaction tra{conn, db::TxReadCommitted | db::TxRecVersion | db::TxNoWait};

    QString file(const QString& projectFolder) const { return projectFolder + QStringLiteral("/aer.dat/INVENT.FDB"); }
    bool openReportDatabase(const QString& projectFolder, int) override
    {
        try {
            files::copyIfAbsent(m_paths.programFile(QStringLiteral("Data\\INVENT.FDB")), file(projectFolder));
            conn.setDatabaseName(file(projectFolder));
            conn.setParams(db::standardConnectParams());
            conn.connect();
            tra.start();
        } catch (const Error&) {
            return false;
        }
        return true;
    }
    db::Transaction& reportTransaction() override { return tra; }
    void closeReportDatabase() override
    {
        if (tra.active()) tra.rollback();
        conn.disconnect();
    }

private:
    AppPaths& m_paths;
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
            for (const QVariant& v : st.row()) cells << (v.isNull() || !v.isValid() ? QStringLiteral("∅") : v.toString());
            out << cells.join(QStringLiteral(" | "));
        }
        st.closeCursor();
        return out;
    }
};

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
    InventoryFile inv{paths};

    Project()
    {
        QDir().mkpath(program.file(QStringLiteral("Data")));
        for (const char* t : {"OBJ.FDB", "INFO.FDB", "INVENT.FDB"})
            program.copyTemplate(QLatin1String(t), QStringLiteral("Data/") + QLatin1String(t));
        QDir().mkpath(folder() + QStringLiteral("/aer.dat"));
        paths.setProjectDir(folder());
        dm.setReportDatabase(1, &inv);
    }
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
        reopen();
    }
    // What a user does between two transfers: source 2 of site 1 is deleted, an emission of
    // source 1 changes.
    void change()
    {
        exec(QStringLiteral("delete from EMISSION_SRC where SITE_ID = 1 and EMISSRC_ID = 2"));
        exec(QStringLiteral("update EMISSION_DATA set GS = 0.6, TY = 3 where SITE_ID = 1 and EMISSRC_ID = 1 and SUBST_ID = 400100301"));
        reopen();
    }
    // Every row of every table the transfer writes, in key order.
    QStringList dump()
    {
        Direct d(reportFile());
        QStringList out;
        for (const auto& [table, order] : kTargets)
            for (const QString& r : d.rows(QStringLiteral("select * from %1 order by %2").arg(QLatin1String(table), QLatin1String(order))))
                out << QLatin1String(table) + QStringLiteral(": ") + r;
        return out;
    }
};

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
        QCOMPARE(r.rows(QStringLiteral("select EMISSRC_NAME, HEIGHT, DIAMETER, X1, Y1, X2, VELOCITY, VOLUME, TEMP from EMISSION_SRC "
                                       "where SITE_ID = 1 and EMISSRC_ID = 1")),
                 QStringList{QStringLiteral("Труба котельні | 30 | 1.2 | 100 | 200 | ∅ | 5.5 | 6.2 | 120")});
        // A null number of the object is 0 in a key column of the report.
        QCOMPARE(r.scalar(QStringLiteral("select count(*) from EVOLVING_SRC where VENT_ID = 0")).toInt(), 4);
        QCOMPARE(r.rows(QStringLiteral("select GS, GS_FACT, GS_PROJ, GS_CALC, TR, TR_FACT, TR_PROJ, TR_CALC, METHOD from EMISSION_DATA "
                                       "where SITE_ID = 1 and EMISSRC_ID = 1 and SUBST_ID = 400100301")),
                 QStringList{QStringLiteral("0.5 | 0.5 | 0.5 | 0.5 | 2 | 2 | 2 | 2 | розрахунок")});
        QCOMPARE(r.scalar(QStringLiteral("select GS from EMISSION_DATA where SUBST_ID = 50000000123")).toDouble(), 0.1);
        QCOMPARE(r.rows(QStringLiteral("select CONC_MIN, CONC_MAX, CONC_PROJ, CONC_TECH from EVOLVING_DATA where EMISSRC_ID = 2")),
                 QStringList{QStringLiteral("20 | 20 | 20 | 20")});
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
        r.tra.commit();
    }

    p.change();
    QVERIFY(p.dm.ExportToReportDatabase(1));
    QVERIFY(p.ui.messages.isEmpty());
    const QStringList second = p.dump();
    {
        Direct r(p.reportFile());
        // The deleted source is gone from every table; its site and production stay.
        for (const char* table : {"EMISSION_SRC", "EVOLVING_SRC", "GOU", "EMISSION_DATA", "EVOLVING_DATA", "GOU_DATA"})
            QVERIFY2(r.scalar(QStringLiteral("select count(*) from %1 where SITE_ID = 1 and EMISSRC_ID = 2").arg(QLatin1String(table))).toInt() == 0,
                     table);
        QCOMPARE(r.scalar(QStringLiteral("select count(*) from EMISSION_SRC")).toInt(), 2);
        QCOMPARE(r.scalar(QStringLiteral("select count(*) from PRODUCTIONS")).toInt(), 2);
        // The report's own columns survive.
        QCOMPARE(r.rows(QStringLiteral("select EVOLSRC_NAME, TECHSTAGE from EVOLVING_SRC where TECHSTAGE is not null")),
                 QStringList{QStringLiteral("Котел 1 | Спалювання")});
        QCOMPARE(r.rows(QStringLiteral("select GOU_NAME, REPAIR_PER, REPAIR_DATE from GOU")),
                 QStringList{QStringLiteral("Циклон | щороку | 2024-05-01")});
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
        if (!c.ddl.empty()) {
            db::Connection ddl;
            ddl.setDatabaseName(p.reportFile());
            ddl.setParams(db::standardConnectParams());
            ddl.connect();
            for (const char* sql : c.ddl) ddl.executeImmediate(QString::fromUtf8(sql));
            ddl.disconnect();
        }
        const QStringList before = p.dump();
        p.exec(QStringLiteral("update SUBSTANCES set SUBST_NAME = 'Діоксид азоту' where SUBST_ID = 400100301"));
        p.exec(QStringLiteral("update PROD_SITES set SITE_NAME = 'Котельня №1' where SITE_ID = 1"));
        p.exec(QStringLiteral("insert into GOU_DATA (SITE_ID, EMISSRC_ID, VENT_ID, CHAIN_POS, SUBST_ID, EFFECT) "
                              "values (1, 1, 0, 1, 50000000123, 10)"));
        p.change();
        bool done = true;
        {
            std::unique_ptr<Direct> holder;
            if (c.lockSql) {
                holder = std::make_unique<Direct>(p.reportFile());
                holder->exec(QString::fromUtf8(c.lockSql));
            }
            done = p.dm.ExportToReportDatabase(1);
        }
        QVERIFY2(!done, c.name);
        QCOMPARE(p.ui.messages.size(), 1);
        const test::RecordedMessage& m = p.ui.messages[0];
        QVERIFY2(m.text.startsWith(QStringLiteral("Помилка при перенесенні таблиці %1: ").arg(QLatin1String(c.table))), qPrintable(m.text));
        QVERIFY2(m.text.contains(QLatin1String(c.fragment)), qPrintable(m.text));
        QCOMPARE(m.caption, QStringLiteral("Помилка"));
        QCOMPARE(m.icon, MsgIcon::Error);
        QCOMPARE(p.dump(), before);
        QVERIFY(!p.inv.conn.connected());
        // Nothing is left half-done: once the other user lets go of the row, the same transfer
        // goes through.
        if (c.lockSql) {
            QVERIFY(p.dm.ExportToReportDatabase(1));
            QCOMPARE(Direct(p.reportFile()).scalar(QStringLiteral("select SITE_NAME from PROD_SITES where SITE_ID = 1")).toString(),
                     QStringLiteral("Котельня №1"));
        }
    }
}

void TestTransfer::unsavedEditsAreSavedFirst()
{
    Project p;
    p.seed();
    TDataModuleObj& dm = p.dm;
    QVERIFY(dm.IBQueryEmisSrc.locate(QStringLiteral("SITE_ID;EMISSRC_ID"), {2, 1}));
    dm.IBQueryEmisSrc.edit();
    dm.IBQueryEmisSrc[QStringLiteral("EMISSRC_NAME")].setValue(QStringLiteral("Нова труба"));
    QVERIFY(dm.ExportToReportDatabase(1));
    QVERIFY(!dm.IBQueryEmisSrc.updatesPending());
    {
        Direct r(p.reportFile());
        QCOMPARE(r.scalar(QStringLiteral("select EMISSRC_NAME from EMISSION_SRC where SITE_ID = 2")).toString(), QStringLiteral("Нова труба"));
    }
    // An edit that cannot be saved stops the transfer after the save has told why.
    const QStringList before = p.dump();
    dm.IBQueryEmisData.append();
    dm.IBQueryEmisData[QStringLiteral("SUBST_ID")].setValue(qlonglong(999)); // not among the substances
    dm.IBQueryEmisData[QStringLiteral("TY")].setValue(100.0);
    QVERIFY(!dm.ExportToReportDatabase(1));
    QVERIFY(!p.ui.texts().isEmpty());
    for (const QString& t : p.ui.texts()) QVERIFY2(!t.startsWith(QStringLiteral("Помилка при перенесенні")), qPrintable(t));
    QCOMPARE(p.dump(), before);
    QVERIFY(!p.inv.conn.connected());
}

void TestTransfer::mergeWritesOnlyWhatChanged()
{
    // A mapping with a rule of its own: the site's name numbered by its place in the query.
    static constexpr ColumnMap columns[] = {{"SITE_ID", "SITE_ID", MapKind::Int}, {"SITE_NAME", nullptr, MapKind::Rule, numberedName}};
    const TableTransfer sites{"PROD_SITES", "select * from prod_sites order by site_id", "SITE_ID", columns};
    Project p;
    p.seed();
    QVERIFY(p.inv.openReportDatabase(p.folder(), 0));
    auto run = [&] {
        TransferGuard guard(p.inv.tra);
        const TransferCounts c = TransferTable(p.dm.IBTransaction, p.inv.tra, sites);
        guard.commit();
        p.inv.tra.start();
        return QStringLiteral("+%1 ~%2 =%3 -%4").arg(c.appended).arg(c.updated).arg(c.kept).arg(c.deleted);
    };
    auto names = [&] { return Direct(p.reportFile()).rows(QStringLiteral("select SITE_ID, SITE_NAME from PROD_SITES order by SITE_ID")); };
    QCOMPARE(run(), QStringLiteral("+2 ~0 =0 -0"));
    QCOMPARE(names(), (QStringList{QStringLiteral("1 | 1. Котельня"), QStringLiteral("2 | 2. Цех")}));
    QCOMPARE(run(), QStringLiteral("+0 ~0 =2 -0"));
    p.exec(QStringLiteral("update PROD_SITES set SITE_NAME = 'Цех №2' where SITE_ID = 2"));
    QCOMPARE(run(), QStringLiteral("+0 ~1 =1 -0"));
    p.exec(QStringLiteral("delete from PROD_SITES where SITE_ID = 1"));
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
    QCOMPARE(refused, QStringLiteral("SUBST_ID: 50000000123 is not a 32-bit integer"));
    p.inv.closeReportDatabase();
}

AERIS_TEST(TestTransfer)
#include "tst_transfer.moc"
