#include "d_ovns.h"

#include "u_error.h"
#include "u_files.h"
#include "u_objschema.h"
#include "u_paths.h"

#include <QFileInfo>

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
    return files::findNoCase(files::resolve(projectFolder, obj::kProjectDataDir), QStringLiteral("OVNS.FDB"));
}

bool TDataModuleOvns::OpenImpactDatabase(const QString& projectFolder)
{
    CloseImpactDatabase();
    m_openError.clear();
    try {
        const QString file = databaseFile(projectFolder);
        if (!QFileInfo::exists(file) && !files::copyIfAbsent(m_paths.programFile(QStringLiteral("Data\\OVNS.FDB")), file))
            throw IoError(QStringLiteral("не вдалося створити файл %1 із шаблону").arg(file));
        IBDatabase.setDatabaseName(file);
        IBDatabase.setParams(db::standardConnectParams());
        IBDatabase.connect();
        IBTransaction.start();
    } catch (const Error& e) {
        m_openError = e.message();
        CloseImpactDatabase();
        return false;
    }
    ImpactOpen = IBDatabase.connected() && IBTransaction.active();
    return ImpactOpen;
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
