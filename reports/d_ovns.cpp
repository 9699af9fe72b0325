#include "d_ovns.h"

#include "u_error.h"
#include "u_paths.h"
#include "u_reportfile.h"


namespace aeris::reports {

TDataModuleOvns::TDataModuleOvns(AppPaths& paths, QObject* parent) : QObject(parent), m_paths(paths)
{
    IBDatabase.setParams(db::standardConnectParams());
    // Errors instead of waits: a lock held elsewhere must not freeze the window.
    IBTransaction.setOptions(db::TxReadCommitted | db::TxRecVersion | db::TxNoWait);
}

TDataModuleOvns::~TDataModuleOvns() { CloseImpactDatabase(); }

QString TDataModuleOvns::databaseFile(const QString& projectFolder) const
{
    return reportDatabaseFile(projectFolder, QStringLiteral("OVNS.FDB"));
}

bool TDataModuleOvns::OpenImpactDatabase(const QString& projectFolder)
{
    CloseImpactDatabase();
    if (!attachReportDatabase(m_paths, IBDatabase, IBTransaction, projectFolder, QStringLiteral("OVNS.FDB"), m_openError)) {
        CloseImpactDatabase();
        return false;
    }
    ImpactOpen = true;
    return true;
}

bool TDataModuleOvns::CloseImpactDatabase()
{
    try {
        if (IBTransaction.active()) IBTransaction.rollback();
        IBDatabase.disconnect();
    } catch (const Error&) {
        ImpactOpen = IBDatabase.connected() && IBTransaction.active();
        return false;
    }
    ImpactOpen = false;
    return true;
}

} // namespace aeris::reports
