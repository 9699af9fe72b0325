#pragma once
// The impact assessment: the project's database OVNS.FDB (made from the template when missing),
// its connection and its one transaction. The object data reach it through the transfer, which
// opens the database through this module (as obj::ReportDatabase) and writes the existing state
// and the perspectives side by side, the permitted emissions and the measures; the tables the
// user completes grow on this connection.

#include "u_fbclient.h"
#include "u_reportdb.h"

#include <QObject>

namespace aeris {
class AppPaths;
}

namespace aeris::reports {

class TDataModuleOvns : public QObject, public obj::ReportDatabase {
    Q_OBJECT
public:
    explicit TDataModuleOvns(AppPaths& paths, QObject* parent = nullptr);
    ~TDataModuleOvns() override;

    db::Connection IBDatabase;
    db::Transaction IBTransaction{IBDatabase};

    bool ImpactOpen = false;

    // Closes first; copies the template when the project has no database yet (never over an
    // existing file); connects and starts the transaction. False, and closed, on any failure.
    bool OpenImpactDatabase(const QString& projectFolder);
    // Rolls back what was not committed and disconnects; false when that failed.
    bool CloseImpactDatabase();
    QString databaseFile(const QString& projectFolder) const;

    // ---- the transfer
    bool openReportDatabase(const QString& projectFolder, int) override { return OpenImpactDatabase(projectFolder); }
    QString openError() const override { return m_openError; }
    db::Transaction& reportTransaction() override { return IBTransaction; }
    void closeReportDatabase() override { CloseImpactDatabase(); }

private:
    QString m_openError; // why the last opening failed
    AppPaths& m_paths;
};

} // namespace aeris::reports
