#pragma once
// The inventory: the project's database INVENT.FDB (made from the template when missing), the
// datasets of tables 2.1–2.4 and of the title page with their combined cells, the table
// definitions the viewer shows, the keys a save finds its records by, the pickers of the cells,
// and the printed forms. The object data reach it through the transfer, which opens the
// database through this module; from then on the user corrects the inventory here, and nothing
// flows back to the object.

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

class TDataModuleInv : public QObject, public ReportTables, public obj::ReportDatabase {
    Q_OBJECT
public:
    TDataModuleInv(AppPaths& paths, ref::ReferenceData& substRef, ref::ReferenceData& prodRef, QObject* parent = nullptr);
    ~TDataModuleInv() override;

    db::Dataset IBQuery21, IBQuery22, IBQuery23, IBQuery24, IBQueryTitle;
    // Read-only twins the printed forms are filled from.
    db::Dataset IBQuery21p, IBQuery22p, IBQuery23p, IBQuery24p, IBQueryTitlep;
    // The productions' lists: the project's own and the reference's.
    db::Dataset IBQuerySelPro, IBQuerySelProAll;

    bool InventoryOpen = false;

    bool OpenInventoryDatabase(const QString& projectFolder);
    bool CloseInventoryDatabase();

    // ---- the title page
    // Posts and saves the title's edits; "Помилка при збереженні форми" when that fails.
    bool SaveTitle();
    void PrintTitle();

    // ---- the transfer
    bool openReportDatabase(const QString& projectFolder, int state) override;
    QString openError() const override { return m_openError; }
    db::Transaction& reportTransaction() override { return IBTransaction; }
    void closeReportDatabase() override { CloseInventoryDatabase(); }

protected:
    bool isOpen() const override { return InventoryOpen; }
    void resetPickers() override;
    void pickOther(const PickCell& cell, int row, TableGrid& grid) override;
    void initRow(int number, db::Dataset& ds) override;

private:
    void setupDatasets();
    void defineCombinedFields(db::Dataset& ds, int number);

    ref::ReferenceData& m_prodRef;

    // ---- the tables as the viewer saves them (u_inv_tables.cpp)
    // The production list's calculated fields and the title page's trimmed texts.
    void defineListFields();
    void defineTitleFields(db::Dataset& ds);
    // P24 is written through its procedures.
    void applyP24(db::Transaction& tra, const db::RowChange& change);
    db::Dataset& productionReference();
    void pickProduction(int codeCol, int row, TableGrid& grid);
};

} // namespace aeris::reports
