/*
 * Locates a project's report database file and creates it from the program's template when it is
 * absent. It then connects and starts the transaction, turning any Error into the message returned
 * in error.
 */
#include "u_reportfile.h"

#include "u_error.h"
#include "u_fbclient.h"
#include "u_files.h"
#include "u_objschema.h"
#include "u_paths.h"

#include <QFileInfo>

namespace aeris::reports {

QString reportDatabaseFile(const QString& projectFolder, const QString& name)
{
    return files::findNoCase(files::resolve(projectFolder, obj::kProjectDataDir), name);
}

bool attachReportDatabase(AppPaths& paths, db::Connection& conn, db::Transaction& tra, const QString& projectFolder,
                          const QString& name, QString& error, const QString& templ)
{
    error.clear();
    try {
        const QString file = reportDatabaseFile(projectFolder, name);
        if (!QFileInfo::exists(file) && !files::copyIfAbsent(paths.programFile(QStringLiteral("Data\\") + (templ.isEmpty() ? name : templ)), file))
            throw IoError(QStringLiteral("не вдалося створити файл %1 із шаблону").arg(file));
        conn.setDatabaseName(file);
        conn.setParams(db::standardConnectParams());
        conn.connect();
        tra.start();
    } catch (const Error& e) {
        error = e.message();
        return false;
    }
    // This can still be false without an exception, and then error stays empty.
    return conn.connected() && tra.active();
}

} // namespace aeris::reports
