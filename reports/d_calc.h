#pragma once
// The dispersion calculation of a state: its database CALC.FDB (CALC<n>.FDB for perspective n,
// made from the template when missing), the input tables 1–7 (the object in the engine's
// terms), the task tables 11–16 and the result tables 21–23 with their selector of site and
// substance or group; their display fields, keys, pickers and printed forms. The object data
// reach it through the transfer, which opens the database through this module; the run window
// reads the task here and stores the results through PROC_RES_BI.

#include "u_reportdb.h"
#include "u_reporttables.h"

#include <QObject>
#include <functional>

namespace aeris {
class AppPaths;
namespace ref {
class ReferenceData;
}
} // namespace aeris

namespace aeris::reports {

class TDataModuleCalc : public QObject, public ReportTables, public obj::ReportDatabase {
    Q_OBJECT
public:
    TDataModuleCalc(AppPaths& paths, ref::ReferenceData& substRef, QObject* parent = nullptr);
    ~TDataModuleCalc() override;

    db::Dataset IBQueryCities, IBQueryProdSites, IBQueryEmisSrc, IBQueryEmisData, IBQuerySubst, IBQueryGrSum, IBQueryBg,
        IBQueryProdS, IBQuerySub, IBQueryGrS, IBQueryCalcS, IBQueryTaskC, IBQueryPts, IBQueryRes;
    db::Dataset IBQueryCitiesP, IBQueryProdSitesP, IBQueryEmisSrcP, IBQueryEmisDataP, IBQuerySubstP, IBQueryGrSumP, IBQueryBgP,
        IBQueryProdSP, IBQuerySubP, IBQueryGrSP, IBQueryCalcSP, IBQueryTaskCP, IBQueryPtsP, IBQueryResP;
    // The printed results' caption: the site and the substance or group.
    db::Dataset IBQueryComment;
    // The summation groups for the picker: the database's and the reference's.
    db::Dataset IBQuerySelGr, IBQuerySelGrAll;

    bool CalcOpen = false;
    // The state whose database is opened (0 the existing state, n perspective n).
    std::function<int()> selectedState = [] { return 0; };

    // Closes first; the state's file, made from the template when missing (never over an
    // existing file); connects and starts the transaction. False, and closed, on any failure.
    bool OpenCalcDatabase(const QString& projectFolder);
    bool CloseCalcDatabase();
    // CALC.FDB, or CALC<n>.FDB for perspective n.
    static QString stateFileName(int state);

    void DefineTable(int number, TableGrid& grid) override;
    void SelectResultOption(int code, int index) override;
    void PrintTable(int number) override;

    // The choices of results (and of maps) in order: each calculation site with the task's
    // substances, then its summation groups; and their texts as the selectors show them.
    struct ResultChoice {
        int site;
        qint64 subst; // a substance code or a group number
        bool group;
    };
    std::vector<ResultChoice> resultChoices();
    static QString choiceText(const ResultChoice& c);

    // The results shown: city, calculation site, substance code or group, kind (0 grid nodes,
    // 1 points of largest concentration, 2 separate points).
    int resultCity() const { return m_city; }
    int resultSite() const { return m_site; }
    qint64 resultSubst() const { return m_subst; }

    // ---- the transfer
    bool openReportDatabase(const QString& projectFolder, int state) override;
    QString openError() const override { return m_openError; }
    db::Transaction& reportTransaction() override { return IBTransaction; }
    void closeReportDatabase() override { CloseCalcDatabase(); }

protected:
    bool isOpen() const override { return CalcOpen; }
    void resetPickers() override;
    void pickOther(const PickCell& cell, int row, TableGrid& grid) override;
    void substancePicked(int number, int row, TableGrid& grid, db::Dataset& list, bool full) override;

private:
    void setupDatasets();
    void defineDisplayFields(db::Dataset& ds);
    bool openFor(const QString& projectFolder, int state);
    void setResultParams();
    void applyResult(db::Transaction& tra, const db::RowChange& change);
    void pickGroup(int row, TableGrid& grid);
    db::Dataset& groupReference();
    QString comment();

    int m_city = 0, m_site = 0, m_tab = 0;
    qint64 m_subst = 0;
};

} // namespace aeris::reports
