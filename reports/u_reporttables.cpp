/*
 * Runs a report module's tables over one report database. addTable registers each table's edit and
 * print datasets, all on IBTransaction, together with its layout, key and print form. DefineTable
 * shapes the viewer grid from the layout, and RowOrigin, LocateRow and InitNewRow check a row's
 * key against a per-table KeyIndex and stamp its site. Edits reach the database through
 * applyTableRow, which builds insert, update or delete statements from the dataset's update table
 * and keys and caches them while the dataset is open. PickForCell fills cells from the pickers,
 * and PrintTable tags the print dataset's fields and renders a document from the form's template.
 */
#include "u_reporttables.h"

#include "genrtf.h"
#include "u_error.h"
#include "u_field.h"
#include "u_paths.h"
#include "u_refdata.h"
#include "u_reportfile.h"
#include "u_seams.h"
#include "u_t21.h"

#include <algorithm>

namespace aeris::reports {
namespace {

// An invalid variant and a null one both count as null, so a missing value and a database NULL
// compare alike.
bool isNull(const QVariant& v) { return !v.isValid() || v.isNull(); }

QString quoted(const QString& name) { return QLatin1Char('"') + name + QLatin1Char('"'); }

// Joins the key's field names with ';', the form that both setUpdateTable and KeyIndex take: for
// assessment table 203 this gives "SITE_ID;EMISSRC_ID;SUBST_ID".
QString keyFields(const TableKey& k)
{
    QStringList names;
    for (const KeyPart& p : k.parts) names << QString::fromLatin1(p.field);
    return names.join(u';');
}

} // namespace

// Pairs every field with the same group key, so the columns of one call print as one group.
std::vector<PrintColumn> groupedBy(std::initializer_list<const char*> fields, const char* key)
{
    std::vector<PrintColumn> out;
    for (const char* f : fields) out.push_back({f, key});
    return out;
}

// Concatenates the groups in the order given, and that order becomes the print dataset's field
// order.
std::vector<PrintColumn> joined(std::initializer_list<std::vector<PrintColumn>> parts)
{
    std::vector<PrintColumn> out;
    for (const auto& p : parts) out.insert(out.end(), p.begin(), p.end());
    return out;
}

std::vector<Placeholder> placeholders(std::span<const std::pair<const char*, const char*>> fields)
{
    std::vector<Placeholder> out;
    for (const auto& [field, label] : fields) out.push_back({QString::fromLatin1(field), QString::fromUtf8(label)});
    return out;
}

// Returns the position of the first occurrence of number, or -1; the modules' parallel data arrays
// are indexed by it.
int indexOfTable(std::span<const int> numbers, int number)
{
    const auto it = std::find(numbers.begin(), numbers.end(), number);
    return it == numbers.end() ? -1 : int(it - numbers.begin());
}

ReportTables::ReportTables(AppPaths& paths, ref::ReferenceData& substRef, QString fileName, QString labelHead,
                           std::span<const PickCell> picks)
    : m_paths(paths), m_substRef(substRef), m_fileName(fileName), m_templateName(fileName), m_labelHead(std::move(labelHead)), m_picks(picks)
{
    IBDatabase.setParams(db::standardConnectParams());
    // Errors instead of waits: a lock held elsewhere must not freeze the window.
    IBTransaction.setOptions(db::TxReadCommitted | db::TxRecVersion | db::TxNoWait);
    IBQuerySelSubst.setName(QStringLiteral("IBQuerySelSubst"));
    IBQuerySelSubst.setTransaction(&IBTransaction);
    IBQuerySelSubst.setSql(QStringLiteral("select * from SUBSTANCES\norder by subst_id"));
    IBQuerySelSubst.setUpdateTable(QStringLiteral("SUBSTANCES"), QStringLiteral("SUBST_ID"));
    IBQuerySelSrc.setName(QStringLiteral("IBQuerySelSrc"));
    IBQuerySelSrc.setTransaction(&IBTransaction);
    IBQuerySelSrc.setSql(QStringLiteral("select * from EMISSION_SRC\norder by site_id, emissrc_id"));
    IBQuerySelSubstAll.setName(QStringLiteral("IBQuerySelSubstAll"));
    // The full reference list runs on the reference data's own transaction, so the rollbacks of
    // IBTransaction in Reload and closeDatabase never touch it.
    IBQuerySelSubstAll.setTransaction(&m_substRef.transaction());
    IBQuerySelSubstAll.setSql(QStringLiteral("select * from SUBST"));
    defineSubstanceListFields();
}

ReportTables::~ReportTables() = default;

QString ReportTables::infoFile() const { return m_paths.referenceFile(); }

QString ReportTables::databaseFile(const QString& projectFolder) const { return reportDatabaseFile(projectFolder, m_fileName); }

void ReportTables::addTable(int number, db::Dataset& data, db::Dataset& print, const char* name, const char* relation,
                            const char* sql, const TableLayout* layout, const TableKey* key, const PrintForm* form)
{
    const QString n = QString::fromLatin1(name);
    for (db::Dataset* ds : {&data, &print}) {
        ds->setTransaction(&IBTransaction);
        // The edit and print datasets read the same SQL under the same transaction; they differ
        // only in name, the print one ending in 'P'.
        ds->setSql(QString::fromUtf8(sql));
    }
    data.setName(n);
    print.setName(n + u'P');
    if (key) data.setUpdateTable(QString::fromLatin1(relation), keyFields(*key));
    data.setApplyStep([this](db::Transaction& tra, const db::RowChange& ch) { applyTableRow(tra, ch); });
    // Prepared statements live while the dataset is open, and so never outlive the connection.
    data.beforeClose = [this](db::Dataset& ds) {
        // Erases only this dataset's cached statements; the other tables keep theirs.
        for (auto it = m_applyCache.begin(); it != m_applyCache.end();)
            it = it->first.first == &ds ? m_applyCache.erase(it) : std::next(it);
    };
    Table t;
    t.number = number;
    t.data = &data;
    t.print = &print;
    t.layout = layout;
    t.key = key;
    t.form = form;
    m_tables.push_back(std::move(t));
}

ReportTables::Table* ReportTables::table(int number)
{
    for (Table& t : m_tables)
        if (t.number == number) return &t;
    return nullptr;
}

db::Dataset* ReportTables::tableDataset(int number)
{
    Table* t = table(number);
    return t ? t->data : nullptr;
}

db::Dataset* ReportTables::printDataset(int number)
{
    Table* t = table(number);
    return t ? t->print : nullptr;
}

// ---- opening and closing

bool ReportTables::openDatabase(const QString& projectFolder)
{
    return attachReportDatabase(m_paths, IBDatabase, IBTransaction, projectFolder, m_fileName, m_openError, m_templateName);
}

bool ReportTables::closeDatabase(std::initializer_list<db::Dataset*> others)
{
    try {
        // Print datasets close in reverse order of registration, then the module's other datasets,
        // then the edit datasets and the lists; the rollback drops every uncommitted change. The
        // first Error stops the sequence and gives false, leaving the rest open.
        for (auto it = m_tables.rbegin(); it != m_tables.rend(); ++it) it->print->close();
        for (db::Dataset* ds : others) ds->close();
        for (Table& t : m_tables) t.data->close();
        IBQuerySelSubst.close();
        IBQuerySelSrc.close();
        if (IBTransaction.active()) IBTransaction.rollback();
        IBDatabase.disconnect();
    } catch (const Error&) {
        return false;
    }
    return true;
}

// ---- the picker lists

void ReportTables::defineSubstanceListFields()
{
    // The 2-TP code shows with five digits: 42 is displayed as 00042.
    IBQuerySelSubst.addCalculatedField(QStringLiteral("SUBST_2TP_ID"), db::FieldType::Integer).setDisplayFormat(QStringLiteral("00000"));
    IBQuerySelSubst.addCalculatedField(QStringLiteral("SUBST_GDK_ID"), db::FieldType::Integer);
    IBQuerySelSubst.addCalculatedField(QStringLiteral("SUBST_2TP_NAME"), db::FieldType::Text, 255);
    IBQuerySelSubst.addCalculatedField(QStringLiteral("SUBST_GDK_NAME"), db::FieldType::Text, 255);
    // Fills the calculated fields for each row from SUBST_ID. Each code part is written only when
    // it is positive, so a missing part stays null. SUBST_GDK_NAME copies SUBST_NAME, and
    // SUBST_2TP_NAME is never set here.
    IBQuerySelSubst.onCalcFields = [](db::Dataset& d) {
        const QVariant id = d[QStringLiteral("SUBST_ID")].value();
        if (!isNull(id)) {
            const qint64 v = id.toLongLong();
            if (obj::SubstCodePart(v, 0) > 0) d[QStringLiteral("SUBST_2TP_ID")].setValue(int(obj::SubstCodePart(v, 0)));
            if (obj::SubstCodePart(v, 1) > 0) d[QStringLiteral("SUBST_GDK_ID")].setValue(int(obj::SubstCodePart(v, 1)));
        }
        d[QStringLiteral("SUBST_GDK_NAME")].setValue(d[QStringLiteral("SUBST_NAME")].value());
    };
}

// Deleting from the project's lists removes every report row that refers to the item, so it is
// asked first and written at once.
void ReportTables::guardListDelete(db::Dataset& list, const QString& question)
{
    list.beforeDelete = [question](db::Dataset&) {
        // Throwing Abort on a "no" cancels the delete before any row is removed.
        if (!askYesNo(question, QStringLiteral("Увага"))) throw db::Abort();
    };
    // A confirmed delete is applied and committed at once instead of waiting for a save.
    list.afterDelete = [this](db::Dataset& d) { db::applyAndCommit(IBTransaction, {&d}, true); };
}

db::Dataset& ReportTables::substanceReference()
{
    // Connected on first use and opened once; pickSubstance closes it after each pick, so the next
    // full-list pick reopens it.
    m_substRef.ensureConnected(infoFile());
    if (!IBQuerySelSubstAll.active()) IBQuerySelSubstAll.open();
    return IBQuerySelSubstAll;
}

// ---- the viewer's contract

void ReportTables::resetPickers()
{
    if (!pickers) return;
    pickers->setFullList(PickerPort::Substance, false);
    pickers->show2TP(false);
    pickers->showDelete(PickerPort::Substance, true);
}

void ReportTables::DefineTable(int number, TableGrid& grid)
{
    // Every call resets the grid's buttons, options and pickers, whatever the previous table set.
    grid.insertEnabled = grid.appendEnabled = grid.deleteEnabled = true;
    grid.optionsVisible = false;
    grid.optionItems.clear();
    resetPickers();
    // Forgets the previous table's row, so siteOfRecord gives site 1 until RowOrigin names a
    // record.
    m_rowOrigin = -1;
    const Table* tab = table(number);
    if (!tab || !tab->layout) return;
    const TableLayout& t = *tab->layout;
    // Without the database the table shows its header and one empty row.
    grid.dataset = isOpen() ? tab->data : nullptr;
    grid.labelHead = t.head ? QString::fromUtf8(t.head) : m_labelHead;
    grid.labelTitle = QString::fromUtf8(t.title);
    grid.labelRight = QString::fromUtf8(t.right);
    const int cols = int(t.columns.size());
    // One row beyond the header rows holds data: for 202 that is 4 rows, 3 of them header, by 18
    // columns.
    grid.setShape(t.headerRows + 1, t.headerRows, cols);
    for (int r = 0; r < t.headerRows; ++r) grid.headerHeights[size_t(r)] = t.heights[r];
    for (int c = 0; c < cols; ++c) {
        const LayoutColumn& col = t.columns[size_t(c)];
        grid.columnWidths[size_t(c)] = col.width;
        // A nullptr head text leaves the header cell empty.
        for (int r = 0; r < t.headerRows; ++r) grid.setHeader(r, c, col.head[r] ? QString::fromUtf8(col.head[r]) : QString());
        grid.fieldNames[size_t(c)] = QString::fromLatin1(col.field);
        grid.headerMask[size_t(c)] = col.mask;
        grid.groupColumn[size_t(c)] = col.group;
    }
    // The site is no column of the grid; the rows of another site start a group of their own.
    if (tab->key)
        for (const KeyPart& p : tab->key->parts)
            if (p.from == KeyFrom::Site) grid.hiddenGroupField = QString::fromLatin1(p.field);
}

db::KeyIndex& ReportTables::keyIndex(Table& t)
{
    // The index is built on first use over the key fields and then kept; it is only reached for a
    // table with a key.
    if (!t.index) t.index = std::make_unique<db::KeyIndex>(*t.data, keyFields(*t.key));
    return *t.index;
}

int ReportTables::siteOfRecord(int number, int record)
{
    db::Dataset* ds = tableDataset(number);
    // Site 1 is returned in every case without a stored site: no dataset, a record out of range
    // (such as the -1 that DefineTable and Reload leave), no SITE_ID field, or a null site.
    if (!ds || record < 0 || record >= ds->recordCount()) return 1;
    const db::Field* site = ds->findField(QStringLiteral("SITE_ID"));
    if (!site) return 1;
    const QVariant v = ds->valueAt(record, site->index());
    return isNull(v) ? 1 : v.toInt();
}

// Remembers which stored record the grid row came from; LocateRow takes the row's site from it, so
// this must come before LocateRow for the same row.
void ReportTables::RowOrigin(int, int record) { m_rowOrigin = record; }

// Checks a grid row's key. It gives 1 when a stored record already has that key, 0 when none has
// or the texts cannot be read as a key, and -(c+1) when column c is empty or names no key. An
// inactive dataset or a table without a key gives 0.
int ReportTables::LocateRow(int number, const QStringList& texts)
{
    Table* tab = table(number);
    if (!tab || !tab->key || !tab->data->active()) return 0;
    const TableKey& key = *tab->key;
    auto text = [&](int c) { return c >= 0 && c < texts.size() ? texts[c] : QString(); };
    for (int c : key.tested)
        if (obj::trimmed(text(c)).isEmpty()) return -(c + 1);
    // Kept for InitNewRow, which stamps the same site into a new row.
    m_rowSite = siteOfRecord(number, m_rowOrigin);
    QVariantList values;
    try {
        for (const KeyPart& p : key.parts) {
            const QString t = text(p.column);
            switch (p.from) {
            case KeyFrom::Site: values << m_rowSite; break;
            // An empty name becomes "-": in 205, a row with empty GOU_NAME cells is looked up as
            // "-".
            case KeyFrom::NameOrDash: values << (obj::trimmed(t).isEmpty() ? QStringLiteral("-") : t); break;
            case KeyFrom::Float: {
                double v = 0;
                if (!db::parseNumber(obj::trimmed(t), &v)) return 0; // not a number: the cell's own entry refuses it
                values << v;
                break;
            }
            case KeyFrom::Number: {
                bool ok = false;
                const int n = obj::trimmed(t).toInt(&ok);
                if (!ok) return 0; // not a number: the cell's own entry refuses it
                values << n;
                break;
            }
            case KeyFrom::SecondNumber:
            case KeyFrom::SubstCode:
            case KeyFrom::LeadingNumber: {
                const qint64 n = p.from == KeyFrom::SecondNumber ? obj::SecondNumber(t)
                                 : p.from == KeyFrom::SubstCode  ? obj::ParseSubstCode(t)
                                                                 : obj::LeadingNumber(t);
                // A tested cell whose text names no key (no digits where the key stands) is as
                // good as empty, and so is a substance cell, without which no row is stored; the
                // other parts may be 0 (a row without product or raw material).
                const bool tested = std::find(key.tested.begin(), key.tested.end(), p.column) != key.tested.end();
                // For 203, a substance cell whose code parses to 0 gives -2 even though it is not
                // empty.
                if (n == 0 && (tested || p.from == KeyFrom::SubstCode)) return -(p.column + 1);
                values << n;
                break;
            }
            }
        }
    } catch (const Error&) {
        return 0; // a number too large: the cell's own entry refuses it
    }
    // The values are in key-part order, the same order in which keyFields gave the fields to the
    // index.
    return keyIndex(*tab).locate(values) ? 1 : 0;
}

void ReportTables::InitNewRow(int number)
{
    Table* tab = table(number);
    // Only a row that is being entered or edited is initialised.
    if (!tab || !tab->data->editing()) return;
    db::Dataset& ds = *tab->data;
    if (tab->key)
        for (const KeyPart& p : tab->key->parts)
            if (p.from == KeyFrom::Site) {
                db::Field& site = ds[QString::fromLatin1(p.field)];
                // The site is written only when it differs, so a matching site is not rewritten.
                if (site.isNull() || site.asInteger() != m_rowSite) site.setValue(m_rowSite);
            }
    initRow(number, ds);
}

void ReportTables::Reload(int number)
{
    if (!IBDatabase.connected()) return;
    // Rolls back the whole transaction, which drops unsaved edits of every table, but only this
    // table's dataset is reopened.
    if (IBTransaction.active()) IBTransaction.rollback();
    IBTransaction.start();
    if (db::Dataset* ds = tableDataset(number)) {
        ds->close();
        ds->open();
    }
    m_rowOrigin = -1;
}

// ---- writing

bool ReportTables::sameValue(const QVariant& a, const QVariant& b)
{
    // A null equals only another null: an invalid and a null variant match, but null and 0 do not.
    const bool na = isNull(a), nb = isNull(b);
    if (na || nb) return na == nb;
    return a == b;
}

bool ReportTables::rowUnchanged(const db::RowChange& ch)
{
    const db::Dataset& ds = *ch.dataset;
    for (int i = 0; i < ds.fieldCount(); ++i) {
        if (ds.field(i).isCalculated()) continue;
        if (!sameValue(ch.oldValues->at(size_t(i)), ch.newValues->at(size_t(i)))) return false;
    }
    return true;
}

db::Statement& ReportTables::applyStatement(const db::Dataset& ds, int kind, db::Transaction& tra, const QString& sql)
{
    // The statement is prepared once per dataset and statement kind. The SQL of later calls for
    // the same pair is ignored until beforeClose erases the entry when the dataset closes.
    std::unique_ptr<db::Statement>& st = m_applyCache[{&ds, kind}];
    if (!st) st = std::make_unique<db::Statement>(tra, sql);
    return *st;
}

void ReportTables::applyTableRow(db::Transaction& tra, const db::RowChange& ch)
{
    // A row that was edited back to its stored values writes nothing; calculated fields are left
    // out of this comparison.
    if (ch.kind == db::UpdateStatus::Modified && rowUnchanged(ch)) return;
    const db::Dataset& ds = *ch.dataset;
    std::vector<int> cols;
    // Calculated fields are not stored, so they are left out of insert and update.
    for (int i = 0; i < ds.fieldCount(); ++i)
        if (!ds.field(i).isCalculated()) cols.push_back(i);
    std::vector<int> keys;
    for (const QString& k : ds.updateKeys()) keys.push_back(ds.field(k).index());
    QStringList where;
    // The WHERE clause matches the key fields and is bound with the old values, so a row whose key
    // was changed is still found.
    for (int k : keys) where << quoted(ds.field(k).name()) + QStringLiteral(" = ?");
    const QString relation = quoted(ds.updateTable());
    int kind = 0;
    QString sql;
    if (ch.kind == db::UpdateStatus::Inserted) {
        QStringList names, marks;
        for (int i : cols) {
            names << quoted(ds.field(i).name());
            marks << QStringLiteral("?");
        }
        kind = 1;
        // For fields A and B of relation R this reads: insert into "R" ("A","B") values (?,?).
        sql = QStringLiteral("insert into %1 (%2) values (%3)").arg(relation, names.join(u','), marks.join(u','));
    } else if (ch.kind == db::UpdateStatus::Modified) {
        QStringList sets;
        for (int i : cols) sets << quoted(ds.field(i).name()) + QStringLiteral(" = ?");
        kind = 2;
        sql = QStringLiteral("update %1 set %2 where %3").arg(relation, sets.join(u','), where.join(QStringLiteral(" and ")));
    } else {
        kind = 3;
        sql = QStringLiteral("delete from %1 where %2").arg(relation, where.join(QStringLiteral(" and ")));
    }
    db::Statement& st = applyStatement(ds, kind, tra, sql);
    int p = 0;
    // Parameters take the new values of the stored columns first, then the old key values. An
    // update of three columns keyed by two binds parameters 0–2 from the new row and 3–4 from the
    // old one; an insert binds only the first run, and a delete only the second.
    if (kind != 3)
        for (int i : cols) st.setParam(p++, ch.newValues->at(size_t(i)));
    if (kind != 1)
        for (int k : keys) st.setParam(p++, ch.oldValues->at(size_t(k)));
    st.execute();
}

// ---- pickers

void ReportTables::PickForCell(int number, int column, int row, TableGrid& grid)
{
    // Rows above firstDataRow are header rows and open no picker.
    if (!pickers || !isOpen() || row < grid.firstDataRow() || row >= grid.rowCount()) return;
    for (const PickCell& p : m_picks) {
        // Only the first entry whose column range holds the clicked column is used.
        if (p.number != number || column < p.first || column > p.last) continue;
        switch (p.kind) {
        case PickerPort::Substance: pickSubstance(number, p.codeCol, p.nameCol, row, grid); break;
        case PickerPort::Source: pickSource(number, p.codeCol, p.nameCol, row, grid); break;
        default: pickOther(p, row, grid); break;
        }
        return;
    }
}

void ReportTables::pickSubstance(int number, int codeCol, int nameCol, int row, TableGrid& grid)
{
    // Repeats while the picker answers OtherList, so toggling "Повний перелік" reopens the picker
    // over the other list.
    for (;;) {
        IBQuerySelSubst.close();
        IBQuerySelSubst.open();
        // An empty project list forces the full reference list, shows the 2-TP box and hides the
        // delete button, since the project has nothing to delete.
        if (IBQuerySelSubst.isEmpty()) {
            pickers->setFullList(PickerPort::Substance, true);
            pickers->show2TP(true);
            pickers->showDelete(PickerPort::Substance, false);
        }
        const bool full = pickers->fullList(PickerPort::Substance);
        db::Dataset& list = full ? substanceReference() : IBQuerySelSubst;
        qint64 current = 0;
        // A cell that does not parse as a code leaves current at 0, and the locate then looks for
        // code 0.
        try {
            current = obj::ParseSubstCode(grid.cell(codeCol, row));
        } catch (const Error&) {
        }
        list.locate(QStringLiteral("SUBST_ID"), current);
        const int result = pickers->pick(PickerPort::Substance, list);
        if (result == PickerPort::Picked && list.active() && !list.isEmpty()) {
            grid.setCell(codeCol, row, obj::FormatSubstCode(list[QStringLiteral("SUBST_ID")].asLargeInt(), obj::kSubstSepCells));
            QString name;
            if (full) {
                const QString gdk = list[QStringLiteral("SUBST_GDK_NAME")].asString();
                const QString tp2 = list[QStringLiteral("SUBST_2TP_NAME")].asString();
                // From the full list, the 2-TP name is taken when that box is ticked and the name
                // is not empty; otherwise SUBST_GDK_NAME is used.
                name = pickers->nameBy2TP() && !tp2.isEmpty() ? tp2 : gdk;
            } else {
                name = list[QStringLiteral("SUBST_NAME")].asString();
            }
            if (nameCol >= 0) grid.setCell(nameCol, row, name);
            substancePicked(number, row, grid, list, full);
        }
        // Both lists are closed after every pick, so the next pick reads their rows anew.
        IBQuerySelSubst.close();
        IBQuerySelSubstAll.close();
        if (result != PickerPort::OtherList) return;
    }
}

void ReportTables::pickSource(int number, int codeCol, int nameCol, int row, TableGrid& grid)
{
    IBQuerySelSrc.close();
    IBQuerySelSrc.open();
    bool ok = false;
    const int current = obj::trimmed(grid.cell(codeCol, row)).toInt(&ok);
    // A row of a stored record is on its own site's source.
    const int origin = grid.rowOrigin(row);
    // When the row has no stored record, or that site and number pair is not found, the first
    // source with the number in site order is taken; a cell that holds no number locates nothing.
    if (ok && !(origin >= 0 && IBQuerySelSrc.locate(QStringLiteral("SITE_ID;EMISSRC_ID"), {siteOfRecord(number, origin), current})))
        IBQuerySelSrc.locate(QStringLiteral("EMISSRC_ID"), current);
    const int result = pickers->pick(PickerPort::Source, IBQuerySelSrc);
    if (result == PickerPort::Picked && IBQuerySelSrc.active() && !IBQuerySelSrc.isEmpty()) {
        grid.setCell(codeCol, row, IBQuerySelSrc[QStringLiteral("EMISSRC_ID")].asString());
        if (nameCol >= 0) grid.setCell(nameCol, row, IBQuerySelSrc[QStringLiteral("EMISSRC_NAME")].asString());
    }
    IBQuerySelSrc.close();
}

// ---- printing

void ReportTables::preparePrintColumns(db::Dataset& ds, const PrintForm& form)
{
    QStringList order;
    // The form's columns become the dataset's field order, which needs a close and a reopen.
    for (const PrintColumn& c : form.columns) order << QString::fromLatin1(c.field);
    ds.close();
    ds.setFieldOrder(order);
    ds.open();
    ds.setTag(1);
    // Tags carry the grouping: the dataset's tag is 1, unlisted fields get 0, and each printed
    // field gets one more than its group key field's index, so the fields of one group share a
    // tag.
    for (int i = 0; i < ds.fieldCount(); ++i) ds.field(i).setTag(0);
    for (const PrintColumn& c : form.columns)
        ds.field(QString::fromLatin1(c.field)).setTag(ds.field(QString::fromLatin1(c.groupKey)).index() + 1);
    // The site is printed in no column; its rows begin groups of their own.
    if (db::Field* site = ds.findField(QStringLiteral("SITE_ID")); site && site->tag() == 0) site->setTag(-1);
}

void ReportTables::preparePlaceholders(db::Dataset& ds, const std::vector<Placeholder>& fields)
{
    QStringList order;
    for (const Placeholder& p : fields) order << p.field;
    ds.close();
    ds.setFieldOrder(order);
    ds.open();
    // Here the dataset's tag is 0, and each field takes the tag and label its placeholder gives.
    ds.setTag(0);
    for (int i = 0; i < ds.fieldCount(); ++i) ds.field(i).setTag(0);
    for (const Placeholder& p : fields) {
        db::Field& f = ds.field(p.field);
        f.setTag(p.tag);
        f.setDisplayLabel(p.label);
    }
}

bool ReportTables::produceDocument(std::initializer_list<db::Dataset*> sources, const QString& templ)
{
    lastDocument.clear();
    rtf::DocumentEngine engine(m_paths);
    int slot = 0;
    // The datasets take slots 0, 1, … in the order given.
    for (db::Dataset* ds : sources) engine.datasets().set(slot++, ds);
    const bool done = engine.GenerateDocument(templ);
    // lastDocument stays empty when generation fails.
    if (done) lastDocument = engine.outputPath(templ);
    for (db::Dataset* ds : sources) ds->close(); // a document's rows are not kept once it is written
    return done;
}

void ReportTables::PrintTable(int number)
{
    Table* t = table(number);
    // A table without a print form, or one whose database is not open, prints nothing.
    if (!t || !t->form || !isOpen()) return;
    preparePrintColumns(*t->print, *t->form);
    produceDocument({t->print}, QString::fromLatin1(t->form->templ));
}

} // namespace aeris::reports
