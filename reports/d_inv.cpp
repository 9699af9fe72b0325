/*
 * Sets up and opens the inventory's database: tables 21–24 are registered with their reading
 * order, keys and printed forms, then the title page on INFO and the productions' lists are added.
 * The project's list is on the project transaction and the full list on the production
 * reference's. Opening and closing go through the shared database routines, and InventoryOpen
 * follows whether the connection and transaction are live.
 */
#include "d_inv.h"

#include "u_inv_layouts.h"
#include "u_paths.h"
#include "u_refdata.h"


namespace aeris::reports {

TDataModuleInv::TDataModuleInv(AppPaths& paths, ref::ReferenceData& substRef, ref::ReferenceData& prodRef, QObject* parent)
    : QObject(parent), ReportTables(paths, substRef, QStringLiteral("INVENT.FDB"), QStringLiteral("Інвентаризація"), invPickCells()), m_prodRef(prodRef)
{
    setupDatasets();
}

TDataModuleInv::~TDataModuleInv() = default;

void TDataModuleInv::setupDatasets()
{
    // Each table is read in the order of the key its rows are saved by.
    addTable(21, IBQuery21, IBQuery21p, "IBQuery21", "T21", "select * from T21 order by SITE_ID, EMISSRC_ID, EVOLSRC_ID, SUBST_ID",
             invTable(21), invKey(21), invPrintForm(21));
    addTable(22, IBQuery22, IBQuery22p, "IBQuery22", "T22", "select * from T22 order by SITE_ID, EMISSRC_ID, SUBST_ID", invTable(22),
             invKey(22), invPrintForm(22));
    addTable(23, IBQuery23, IBQuery23p, "IBQuery23", "T23",
             "select * from T23 order by SITE_ID, EMISSRC_ID, VENT_ID, CHAIN_POS, SUBST_ID", invTable(23), invKey(23),
             invPrintForm(23));
    addTable(24, IBQuery24, IBQuery24p, "IBQuery24", "P24", "select * from P24 order by PROD_ID, PRODUCT_ID, MATERIAL_ID, SUBST_ID",
             invTable(24), invKey(24), invPrintForm(24));
    // P24 is no table: its rows are written through procedures.
    IBQuery24.setApplyStep([this](db::Transaction& tra, const db::RowChange& ch) { applyP24(tra, ch); });
    // Both title datasets read INFO on the project transaction, but only IBQueryTitle gets an
    // update table, so the print twin is never written back.
    for (db::Dataset* ds : {&IBQueryTitle, &IBQueryTitlep}) {
        ds->setTransaction(&IBTransaction);
        ds->setSql(QStringLiteral("select * from INFO"));
    }
    IBQueryTitle.setName(QStringLiteral("IBQueryTitle"));
    IBQueryTitlep.setName(QStringLiteral("IBQueryTitlep"));
    IBQueryTitle.setUpdateTable(QStringLiteral("INFO"), QStringLiteral("OBJ_NAME"));

    IBQuerySelPro.setName(QStringLiteral("IBQuerySelPro"));
    IBQuerySelPro.setTransaction(&IBTransaction);
    IBQuerySelPro.setSql(QStringLiteral("select * from PRODUCTIONS order by PROD_ID"));
    IBQuerySelPro.setUpdateTable(QStringLiteral("PRODUCTIONS"), QStringLiteral("PROD_ID"));
    IBQuerySelProAll.setName(QStringLiteral("IBQuerySelProAll"));
    // The full list reads the production reference through that reference's own transaction and
    // has no update table, so it is only read.
    IBQuerySelProAll.setTransaction(&m_prodRef.transaction());
    IBQuerySelProAll.setSql(QStringLiteral("select PROD_ID, PROD_NAME from PROD"));

    defineListFields();
    defineTitleFields(IBQueryTitle);
    defineTitleFields(IBQueryTitlep);
    // n runs 21 to 24 in step with the list, so reordering the list would give a dataset another
    // table's combined fields.
    int n = 21;
    for (db::Dataset* ds : {&IBQuery21, &IBQuery22, &IBQuery23, &IBQuery24}) defineCombinedFields(*ds, n++);
    n = 21;
    for (db::Dataset* ds : {&IBQuery21p, &IBQuery22p, &IBQuery23p, &IBQuery24p}) defineCombinedFields(*ds, n++);
}

bool TDataModuleInv::OpenInventoryDatabase(const QString& projectFolder)
{
    // Closing first lets a reopen start clean; closing again on failure drops a half-made
    // connection, and InventoryOpen stays false.
    CloseInventoryDatabase();
    if (!openDatabase(projectFolder)) {
        CloseInventoryDatabase();
        return false;
    }
    InventoryOpen = true;
    return true;
}

bool TDataModuleInv::CloseInventoryDatabase()
{
    if (!closeDatabase({&IBQueryTitlep, &IBQueryTitle, &IBQuerySelPro})) {
        // A failed close leaves the flag true only while the connection and transaction are both
        // still live.
        InventoryOpen = IBDatabase.connected() && IBTransaction.active();
        return false;
    }
    InventoryOpen = false;
    return true;
}

// The state is ignored, since the project has one inventory database.
bool TDataModuleInv::openReportDatabase(const QString& projectFolder, int) { return OpenInventoryDatabase(projectFolder); }

} // namespace aeris::reports
