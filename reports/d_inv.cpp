#include "d_inv.h"

#include "u_error.h"
#include "u_paths.h"
#include "u_refdata.h"
#include "u_reportfile.h"


namespace aeris::reports {
namespace {

void define(db::Dataset& ds, db::Transaction& tra, const char* name, const char* sql)
{
    ds.setName(QString::fromLatin1(name));
    ds.setTransaction(&tra);
    ds.setSql(QString::fromUtf8(sql));
}

// Each table is read in the order of the key its rows are saved by.
const char* const kSql21 = "select * from T21 order by SITE_ID, EMISSRC_ID, EVOLSRC_ID, SUBST_ID";
const char* const kSql22 = "select * from T22 order by SITE_ID, EMISSRC_ID, SUBST_ID";
const char* const kSql23 = "select * from T23 order by SITE_ID, EMISSRC_ID, VENT_ID, CHAIN_POS, SUBST_ID";
const char* const kSql24 = "select * from P24 order by PROD_ID, PRODUCT_ID, MATERIAL_ID, SUBST_ID";
const char* const kSqlTitle = "select * from INFO";

} // namespace

TDataModuleInv::TDataModuleInv(AppPaths& paths, ref::ReferenceData& substRef, ref::ReferenceData& prodRef, QObject* parent)
    : QObject(parent), m_paths(paths), m_substRef(substRef), m_prodRef(prodRef)
{
    IBDatabase.setParams(db::standardConnectParams());
    // Errors instead of waits: a lock held elsewhere must not freeze the window.
    IBTransaction.setOptions(db::TxReadCommitted | db::TxRecVersion | db::TxNoWait);
    setupDatasets();
}

TDataModuleInv::~TDataModuleInv() = default;

QString TDataModuleInv::infoFile() const { return m_paths.programFile(QStringLiteral("Data\\INFO.FDB")); }

void TDataModuleInv::setupDatasets()
{
    define(IBQuery21, IBTransaction, "IBQuery21", kSql21);
    define(IBQuery22, IBTransaction, "IBQuery22", kSql22);
    define(IBQuery23, IBTransaction, "IBQuery23", kSql23);
    define(IBQuery24, IBTransaction, "IBQuery24", kSql24);
    define(IBQueryTitle, IBTransaction, "IBQueryTitle", kSqlTitle);
    IBQuery21.setUpdateTable(QStringLiteral("T21"), QStringLiteral("SITE_ID;EMISSRC_ID;EVOLSRC_ID;SUBST_ID"));
    IBQuery22.setUpdateTable(QStringLiteral("T22"), QStringLiteral("SITE_ID;EMISSRC_ID;SUBST_ID"));
    IBQuery23.setUpdateTable(QStringLiteral("T23"), QStringLiteral("SITE_ID;EMISSRC_ID;VENT_ID;CHAIN_POS;SUBST_ID"));
    IBQueryTitle.setUpdateTable(QStringLiteral("INFO"), QStringLiteral("OBJ_NAME"));

    define(IBQuery21p, IBTransaction, "IBQuery21p", kSql21);
    define(IBQuery22p, IBTransaction, "IBQuery22p", kSql22);
    define(IBQuery23p, IBTransaction, "IBQuery23p", kSql23);
    define(IBQuery24p, IBTransaction, "IBQuery24p", kSql24);
    define(IBQueryTitlep, IBTransaction, "IBQueryTitlep", kSqlTitle);

    define(IBQuerySelSubst, IBTransaction, "IBQuerySelSubst", "select * from SUBSTANCES\norder by subst_id");
    IBQuerySelSubst.setUpdateTable(QStringLiteral("SUBSTANCES"), QStringLiteral("SUBST_ID"));
    define(IBQuerySelSrc, IBTransaction, "IBQuerySelSrc", "select * from EMISSION_SRC order by site_id, emissrc_id");
    define(IBQuerySelPro, IBTransaction, "IBQuerySelPro", "select * from PRODUCTIONS order by PROD_ID");
    IBQuerySelPro.setUpdateTable(QStringLiteral("PRODUCTIONS"), QStringLiteral("PROD_ID"));
    define(IBQuerySelSubstAll, m_substRef.transaction(), "IBQuerySelSubstAll", "select * from SUBST");
    define(IBQuerySelProAll, m_prodRef.transaction(), "IBQuerySelProAll", "select PROD_ID, PROD_NAME from PROD");

    int n = 21;
    for (db::Dataset* ds : {&IBQuery21, &IBQuery22, &IBQuery23, &IBQuery24}) defineCombinedFields(*ds, n++);
    n = 21;
    for (db::Dataset* ds : {&IBQuery21p, &IBQuery22p, &IBQuery23p, &IBQuery24p}) defineCombinedFields(*ds, n++);
}

db::Dataset* TDataModuleInv::tableDataset(int number)
{
    switch (number) {
    case 21: return &IBQuery21;
    case 22: return &IBQuery22;
    case 23: return &IBQuery23;
    case 24: return &IBQuery24;
    }
    return nullptr;
}

QString TDataModuleInv::databaseFile(const QString& projectFolder) const
{
    return reportDatabaseFile(projectFolder, QStringLiteral("INVENT.FDB"));
}

bool TDataModuleInv::OpenInventoryDatabase(const QString& projectFolder)
{
    CloseInventoryDatabase();
    if (!attachReportDatabase(m_paths, IBDatabase, IBTransaction, projectFolder, QStringLiteral("INVENT.FDB"), m_openError)) {
        CloseInventoryDatabase();
        return false;
    }
    InventoryOpen = true;
    return true;
}

bool TDataModuleInv::CloseInventoryDatabase()
{
    try {
        for (db::Dataset* ds : {&IBQueryTitlep, &IBQuery21p, &IBQuery22p, &IBQuery23p, &IBQuery24p, &IBQueryTitle, &IBQuery21,
                                &IBQuery22, &IBQuery23, &IBQuery24, &IBQuerySelSubst, &IBQuerySelSrc, &IBQuerySelPro})
            ds->close();
        if (IBTransaction.active()) IBTransaction.rollback();
        IBDatabase.disconnect();
    } catch (const Error&) {
        InventoryOpen = IBDatabase.connected() && IBTransaction.active();
        return false;
    }
    InventoryOpen = false;
    return true;
}

bool TDataModuleInv::openReportDatabase(const QString& projectFolder, int) { return OpenInventoryDatabase(projectFolder); }

} // namespace aeris::reports
