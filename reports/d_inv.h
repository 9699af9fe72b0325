#pragma once
// The inventory: the project's database INVENT.FDB (made from the template when missing), the
// datasets of tables 2.1–2.4 and of the title page with their combined cells, the table
// definitions the viewer shows, the keys a save finds its records by, the pickers of the cells,
// and the printed forms. The object data reach it through the transfer, which opens the
// database through this module; from then on the user corrects the inventory here, and nothing
// flows back to the object.

#include "u_dataset.h"
#include "u_fbclient.h"
#include "u_keyindex.h"
#include "u_reportdb.h"
#include "u_tablegrid.h"

#include <QObject>
#include <map>
#include <memory>

namespace aeris {
class AppPaths;
namespace ref {
class ReferenceData;
}
} // namespace aeris

namespace aeris::reports {

class PickerPort;

class TDataModuleInv : public QObject, public ReportModule, public obj::ReportDatabase {
    Q_OBJECT
public:
    TDataModuleInv(AppPaths& paths, ref::ReferenceData& substRef, ref::ReferenceData& prodRef, QObject* parent = nullptr);
    ~TDataModuleInv() override;

    db::Connection IBDatabase;
    db::Transaction IBTransaction{IBDatabase};

    db::Dataset IBQuery21, IBQuery22, IBQuery23, IBQuery24, IBQueryTitle;
    // Read-only twins the printed forms are filled from.
    db::Dataset IBQuery21p, IBQuery22p, IBQuery23p, IBQuery24p, IBQueryTitlep;
    // The pickers' lists: the project's own and, over the reference, the full ones.
    db::Dataset IBQuerySelSubst, IBQuerySelSrc, IBQuerySelPro;
    db::Dataset IBQuerySelSubstAll, IBQuerySelProAll;

    bool InventoryOpen = false;
    // Where the module's pickers are shown (set by the windows; nothing is picked without).
    PickerPort* pickers = nullptr;

    bool OpenInventoryDatabase(const QString& projectFolder);
    bool CloseInventoryDatabase();
    QString databaseFile(const QString& projectFolder) const;

    // ---- the viewer's contract (table numbers 21–24)
    void DefineTable(int number, TableGrid& grid) override;
    int LocateRow(int number, const QStringList& texts) override;
    void RowOrigin(int number, int record) override;
    void InitNewRow(int number) override;
    void Reload(int number) override;
    void PickForCell(int number, int column, int row, TableGrid& grid) override;
    void PrintTable(int number) override;
    db::Transaction* transaction() override { return &IBTransaction; }

    // The dataset of a table (21–24), or null.
    db::Dataset* tableDataset(int number);

    // ---- the title page
    // Posts and saves the title's edits; "Помилка при збереженні форми" when that fails.
    bool SaveTitle();
    void PrintTitle();

    // ---- the transfer
    bool openReportDatabase(const QString& projectFolder, int state) override;
    QString openError() const override { return m_openError; }
    db::Transaction& reportTransaction() override { return IBTransaction; }
    void closeReportDatabase() override { CloseInventoryDatabase(); }

    // The last printed document (empty when none was produced).
    QString lastDocument;

private:
    void setupDatasets();
    void defineCombinedFields(db::Dataset& ds, int number);
    db::Dataset* printDataset(int number);
    bool produceDocument(db::Dataset& ds, const QString& templ);
    QString infoFile() const;

    QString m_openError; // why the last opening failed
    AppPaths& m_paths;
    ref::ReferenceData& m_substRef;
    ref::ReferenceData& m_prodRef;
    // Each table's records by the key its rows are saved by.
    std::unique_ptr<db::KeyIndex> m_index[4];

    // ---- the tables as the viewer saves them (u_inv_tables.cpp)
    db::KeyIndex& keyIndex(int number);
    // The production site of the grid row being saved: its record's, or 1 for a row of its own.
    int siteOfRecord(int number, int record);
    int m_rowOrigin = -1;
    int m_rowSite = 1;
    // The picker lists' calculated fields, the questions before a deletion from them, and the
    // title page's trimmed texts.
    void defineListFields();
    void defineTitleFields(db::Dataset& ds);
    // Writing the tables: unchanged rows are skipped, P24 goes through its procedures. The
    // statements are prepared once per opening of the dataset (cleared when it closes).
    void applyTableRow(int number, db::Transaction& tra, const db::RowChange& change);
    void applyP24(db::Transaction& tra, const db::RowChange& change);
    db::Statement& applyStatement(int number, int kind, db::Transaction& tra, const QString& sql);
    std::map<int, std::unique_ptr<db::Statement>> m_applyCache; // number × 10 + kind
    // The pickers.
    db::Dataset& substanceReference();
    db::Dataset& productionReference();
    void pickSubstance(int codeCol, int nameCol, int row, TableGrid& grid);
    void pickSource(int number, int codeCol, int nameCol, int row, TableGrid& grid);
    void pickProduction(int codeCol, int row, TableGrid& grid);
};

} // namespace aeris::reports
