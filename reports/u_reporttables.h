#pragma once
// What every report module does with its tables, whatever they hold: one connection and one
// transaction on the project's report database; each table a dataset the viewer fills and saves,
// laid out, keyed and printed as its module's static data describe; the substance and source
// pickers of the cells. A module registers its tables and adds what only its tables have
// (combined cells, other pickers, printed forms of another shape).
//
// The production site is not a column of any grid. A save learns from the viewer which record
// each grid row was filled from (RowOrigin) and keeps that record's site; only a row the user
// added gets site 1.

#include "u_dataset.h"
#include "u_fbclient.h"
#include "u_keyindex.h"
#include "u_pickerport.h"
#include "u_tablegrid.h"

#include <QString>
#include <map>
#include <memory>
#include <span>
#include <vector>

namespace aeris {
class AppPaths;
namespace ref {
class ReferenceData;
}
} // namespace aeris

namespace aeris::reports {

// ---- a table as the viewer lays it out

struct LayoutColumn {
    const char* field;
    int width;
    const char* head[3]; // the header cells from the top (null: an empty cell)
    unsigned mask;       // bit 2r: no right border in header row r; bit 2r+1: no bottom border
    int group;           // the column that groups this one (itself: a key column)
};

struct TableLayout {
    int number;
    const char* title; // LabelTitle
    const char* right; // LabelRight
    int headerRows;
    int heights[3];
    std::span<const LayoutColumn> columns;
    const char* head = nullptr; // LabelHead, when the table's differs from its module's
};

// ---- how a save finds the record of a grid row

enum class KeyFrom {
    Site,          // the site of the row's record (1 for a row of its own)
    Number,        // the cell as an integer
    SecondNumber,  // the second number of a "n.m" cell
    SubstCode,     // a substance code as cells show it
    LeadingNumber, // the number a cell starts with
    NameOrDash,    // the cell's text; "-" (the name of nothing) when it is empty
    Float,         // the cell as a number (a coordinate), either decimal separator
};

struct KeyPart {
    const char* field;
    KeyFrom from;
    int column;
};

struct TableKey {
    std::vector<int> tested; // checked in this order; the first empty one is reported
    std::vector<KeyPart> parts;
};

// ---- which picker a cell opens

struct PickCell {
    int number, first, last; // the table and its columns first…last
    PickerPort::Kind kind;
    int codeCol, nameCol; // nameCol −1: the table has no name column there
};

// ---- a printed form in table mode

// A printed column and the field that groups it (its value is printed once per group).
struct PrintColumn {
    const char* field;
    const char* groupKey;
};

struct PrintForm {
    const char* templ;
    std::vector<PrintColumn> columns;
};

// Printed columns all grouped by one field, and parts of a form joined in order.
std::vector<PrintColumn> groupedBy(std::initializer_list<const char*> fields, const char* key);
std::vector<PrintColumn> joined(std::initializer_list<std::vector<PrintColumn>> parts);

// A placeholder of a field-mode form: a value (tag 1) or a section filled from slot n (tag −n).
struct Placeholder {
    QString field;
    QString label;
    int tag = 1;
};
// Fields and their placeholders, from pairs of a field's name and its label.
std::vector<Placeholder> placeholders(std::span<const std::pair<const char*, const char*>> fields);

// The place of a table number in a module's list of numbers, or -1.
int indexOfTable(std::span<const int> numbers, int number);

// A module's table as it is read: the datasets of the viewer and of the printed form, the
// dataset's name, the relation it writes and the statement it reads by.
template <class Module>
struct TableQuery {
    int number;
    db::Dataset Module::*data;
    db::Dataset Module::*print;
    const char* name;
    const char* relation;
    const char* sql; // read in the order of the key its rows are saved by
};

class ReportTables : public ReportModule {
public:
    // `fileName`: the database file in the project's aer.dat; `labelHead`: the caption over its tables.
    ReportTables(AppPaths& paths, ref::ReferenceData& substRef, QString fileName, QString labelHead, std::span<const PickCell> picks);
    ~ReportTables() override;

    db::Connection IBDatabase;
    db::Transaction IBTransaction{IBDatabase};
    // The pickers' lists: the project's substances and sources, and over the reference the full
    // list of substances.
    db::Dataset IBQuerySelSubst, IBQuerySelSrc, IBQuerySelSubstAll;

    // Where the module's pickers are shown (set by the windows; nothing is picked without).
    PickerPort* pickers = nullptr;
    // The last printed document (empty when none was produced).
    QString lastDocument;

    // ---- the viewer's contract
    void DefineTable(int number, TableGrid& grid) override;
    int LocateRow(int number, const QStringList& texts) override;
    void RowOrigin(int number, int record) override;
    void InitNewRow(int number) override;
    void Reload(int number) override;
    void PickForCell(int number, int column, int row, TableGrid& grid) override;
    void PrintTable(int number) override;
    db::Transaction* transaction() override { return &IBTransaction; }

    // The dataset of a table, or null.
    db::Dataset* tableDataset(int number);
    db::Dataset* printDataset(int number);
    QString databaseFile(const QString& projectFolder) const;

protected:
    struct Table {
        int number = 0;
        db::Dataset* data = nullptr;
        db::Dataset* print = nullptr;
        const TableLayout* layout = nullptr;
        const TableKey* key = nullptr;
        const PrintForm* form = nullptr; // null: the module prints the table itself
        std::unique_ptr<db::KeyIndex> index;
    };
    // A table the viewer shows: `data` is read by `sql` and written to `relation` by the key the
    // layout's rows are saved by; `print` (read by the same statement) fills the printed form.
    void addTable(int number, db::Dataset& data, db::Dataset& print, const char* name, const char* relation, const char* sql,
                  const TableLayout* layout, const TableKey* key, const PrintForm* form);
    Table* table(int number);
    virtual bool isOpen() const = 0;

    // Opening and closing the database file: `others` are closed with the tables (their print
    // datasets first). False on any failure (the caller closes what was opened).
    bool openDatabase(const QString& projectFolder);
    // The file opened next (its template stays the module's first file name).
    void setDatabaseName(const QString& fileName) { m_fileName = fileName; }
    bool closeDatabase(std::initializer_list<db::Dataset*> others);
    QString m_openError; // why the last opening failed

    // The pickers back at their defaults, before a table is defined; a module resets its own.
    virtual void resetPickers();
    // A cell whose picker is the module's own (productions, groups).
    virtual void pickOther(const PickCell&, int, TableGrid&) {}
    // Called after a substance was picked into `row`; `full` says the list was the reference's.
    virtual void substancePicked(int, int, TableGrid&, db::Dataset&, bool) {}
    // The row keys besides the site (the site of a new row is 1); a module sets more.
    virtual void initRow(int, db::Dataset&) {}

    // The project's substances as the substance picker shows the reference (both codes and
    // names); deleting from a project list asks `question` first and is written at once.
    void defineSubstanceListFields();
    void guardListDelete(db::Dataset& list, const QString& question);
    db::Dataset& substanceReference();

    // A record's site, or 1.
    int siteOfRecord(int number, int record);

    // Fills `templ` from the datasets of the slots 0, 1, … in turn; they are closed afterwards.
    bool produceDocument(std::initializer_list<db::Dataset*> sources, const QString& templ);
    // The printed columns stand first, in the order of the form's cells, each tagged with the
    // position of the field that groups it.
    static void preparePrintColumns(db::Dataset& ds, const PrintForm& form);
    // A field-mode dataset: the fields named stand first, in the order the form shows them,
    // each with its placeholder; the others are not printed.
    static void preparePlaceholders(db::Dataset& ds, const std::vector<Placeholder>& fields);

    AppPaths& m_paths;
    ref::ReferenceData& m_substRef;
    QString infoFile() const;

private:
    db::KeyIndex& keyIndex(Table& t);
    void pickSubstance(int number, int codeCol, int nameCol, int row, TableGrid& grid);
    void pickSource(int number, int codeCol, int nameCol, int row, TableGrid& grid);
    // Writing a table: rows a save posted unchanged are skipped.
    void applyTableRow(db::Transaction& tra, const db::RowChange& change);

    QString m_fileName;
    QString m_templateName;
    QString m_labelHead;
    std::span<const PickCell> m_picks;
    std::vector<Table> m_tables;
    // The statements a dataset writes through, by kind; prepared once per opening of the dataset
    // and dropped when it closes (several tables may show one dataset).
    std::map<std::pair<const db::Dataset*, int>, std::unique_ptr<db::Statement>> m_applyCache;
    int m_rowOrigin = -1;
    int m_rowSite = 1;

protected:
    // The statement of `kind` the dataset writes through, prepared at its first use.
    db::Statement& applyStatement(const db::Dataset& ds, int kind, db::Transaction& tra, const QString& sql);
    static bool rowUnchanged(const db::RowChange& ch);
    static bool sameValue(const QVariant& a, const QVariant& b);
};

} // namespace aeris::reports
