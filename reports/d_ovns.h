#pragma once
// The impact assessment: the project's database OVNS.FDB (made from the template when missing),
// the datasets of its thirteen tables and of the meteorology page, their display fields, the
// table definitions the viewer shows, the keys a save finds its records by, the pickers of the
// cells and the printed forms. The object data reach it through the transfer, which opens the
// database through this module (as obj::ReportDatabase) and writes the existing state and the
// perspectives side by side, the permitted emissions and the measures; the user completes the
// tables here, and nothing flows back to the object.

#include "u_reportdb.h"
#include "u_reporttables.h"

#include <QObject>

namespace aeris {
class AppPaths;
namespace ref {
class ReferenceData;
}
} // namespace aeris

namespace aeris::reports {

class TDataModuleOvns : public QObject, public ReportTables, public obj::ReportDatabase {
    Q_OBJECT
public:
    TDataModuleOvns(AppPaths& paths, ref::ReferenceData& substRef, QObject* parent = nullptr);
    ~TDataModuleOvns() override;

    db::Dataset IBQueryEmisSubst, IBQueryEmisSrc, IBQueryEmisDat, IBQuerySalvo, IBQueryGou, IBQuery01gdk, IBQueryMeas,
        IBQueryNorm, IBQueryProp, IBQueryCtrl, IBQueryConc, IBQueryNCalc, IBQueryNCtrl, IBQueryMeteo;
    // Read-only twins the printed forms are filled from; table 209 prints three nested ones
    // (the totals, a section per substance, in it a row per source).
    db::Dataset IBQueryEmisSubstP, IBQueryEmisSrcP, IBQueryEmisDatP, IBQuerySalvoP, IBQueryGouP, IBQuery01gdkP,
        IBQueryMeasP, IBQueryNorm0P, IBQueryNormP, IBQueryNormSP, IBQueryPropP, IBQueryCtrlP, IBQueryConcP, IBQueryNCalcP,
        IBQueryNCtrlP, IBQueryMeteoP;

    bool ImpactOpen = false;

    // Closes first; copies the template when the project has no database yet (never over an
    // existing file); connects and starts the transaction. False, and closed, on any failure.
    bool OpenImpactDatabase(const QString& projectFolder);
    // Closes the datasets, rolls back what was not committed and disconnects; false when that
    // failed.
    bool CloseImpactDatabase();

    void DefineTable(int number, TableGrid& grid) override;
    void PrintTable(int number) override;

    // ---- the meteorology page
    // Posts and saves the page's edits; "Помилка при збереженні форми" when that fails (the
    // edits stay).
    bool SaveMeteo();
    void PrintMeteo();

    // ---- the transfer
    bool openReportDatabase(const QString& projectFolder, int) override { return OpenImpactDatabase(projectFolder); }
    QString openError() const override { return m_openError; }
    db::Transaction& reportTransaction() override { return IBTransaction; }
    void closeReportDatabase() override { CloseImpactDatabase(); }

protected:
    bool isOpen() const override { return ImpactOpen; }
    void substancePicked(int number, int row, TableGrid& grid, db::Dataset& list, bool full) override;
    void initRow(int number, db::Dataset& ds) override;

private:
    void setupDatasets();
    void defineDisplayFields(db::Dataset& ds);
    void printNormatives();
};

} // namespace aeris::reports
