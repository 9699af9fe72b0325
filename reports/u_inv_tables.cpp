// The inventory tables as the viewer shows and saves them: combined cells, table definitions,
// the keys of a save, new rows, reloading and the cells' pickers.
//
// Combined cells show several stored columns in one cell and split an entry back. An entry never
// loses what the user did not give: a pair with one number keeps its second value, a cell
// without its number keeps the text stored beside that number, and a text that is not what the
// cell holds is refused (the viewer then marks the cell). Numbers are shown so that saving the
// shown text stores the same value.
//
// The production site is not a column of the grid. A save learns from the viewer which record
// each grid row was filled from (RowOrigin) and keeps that record's site; only a row the user
// added gets site 1.
#include "d_inv.h"

#include "u_error.h"
#include "u_inv_layouts.h"
#include "u_paths.h"
#include "u_pickerport.h"
#include "u_refdata.h"
#include "u_seams.h"
#include "u_t21.h"

#include <QLocale>
#include <algorithm>
#include <functional>

namespace aeris::reports {
namespace {

using db::Field;

bool isNull(const QVariant& v) { return !v.isValid() || v.isNull(); }

bool startsWithDigit(const QString& text)
{
    const QString t = obj::trimmed(text);
    return !t.isEmpty() && t[0] >= u'0' && t[0] <= u'9';
}

// A number as text with as many decimals as it needs and no fewer, in the user's locale.
QString shortestNumber(double v)
{
    QLocale l;
    l.setNumberOptions(QLocale::OmitGroupSeparator);
    return l.toString(v, 'f', QLocale::FloatingPointShortest);
}

// An amount of a pair as FloatText gives it (the shortest text that reads back as the same
// value, with at least two decimals, in the user's locale), reached in one conversion instead
// of a trial per number of decimals: a table of 20 000 rows shows 120 000 of them. Where 17
// decimals are not enough (a small amount with many digits, such as 1e-7 / 3) FloatText writes
// an exponent, which no cell reads back; here the decimals are written out instead.
QString amountText(double v)
{
    QString s = QString::number(v, 'f', QLocale::FloatingPointShortest);
    const qsizetype dot = s.indexOf(u'.');
    if (dot < 0) s += QLatin1String(".00");
    else if (s.size() - dot - 1 < 2) s += QString(2 - (s.size() - dot - 1), u'0');
    return s.replace(u'.', QLocale().decimalPoint());
}

bool isFloatChar(QChar c) { return (c >= u'0' && c <= u'9') || c == u',' || c == u'.'; }

// A pair cell holds one number, or two with anything but letters and digits between them
// (the line of dashes it is shown with, a blank, a slash). Anything else is refused.
void checkPair(const QString& t)
{
    qsizetype head = 0;
    while (head < t.size() && isFloatChar(t[head])) ++head;
    qsizetype tail = t.size();
    while (tail > head && isFloatChar(t[tail - 1])) --tail;
    bool ok = head > 0;
    for (qsizetype i = head; ok && i < tail; ++i) ok = !t[i].isLetterOrNumber();
    if (!ok) throw Error(QStringLiteral("'%1' не є парою чисел").arg(t));
}

// Sets a stored column from an entry.
void put(Field* f, const QVariant& v) { f->setValue(v); }

// An amount of a pair, which shows null as 0: an entry that reads the same keeps the null.
void putAmount(Field* f, double v)
{
    if (f->isNull() ? v == 0 : f->asFloat() == v) return;
    f->setValue(v);
}

struct Combined {
    const char* name;
    std::function<QString()> show;
    std::function<void(const QString&)> enter;
};

void addCombined(db::Dataset& ds, const Combined& c)
{
    Field& f = ds.addCalculatedField(QString::fromLatin1(c.name), db::FieldType::Text);
    auto show = c.show;
    auto enter = c.enter;
    f.onGetText = [show](const Field&, bool) { return show(); };
    f.onSetText = [enter](Field&, const QString& text) { enter(text); };
}

// ---- how a save finds the record of a grid row

enum class From { Site, Number, SecondNumber, SubstCode, LeadingNumber };

struct KeyPart {
    const char* field;
    From from;
    int column;
};

struct TableKey {
    int number;
    std::vector<int> tested; // checked in this order; the first empty one is reported
    std::vector<KeyPart> parts;
};

const std::vector<TableKey>& tableKeys()
{
    static const std::vector<TableKey> keys = {
        {21, {1, 3, 9}, {{"SITE_ID", From::Site, -1}, {"EMISSRC_ID", From::Number, 1}, {"EVOLSRC_ID", From::SecondNumber, 3},
                         {"SUBST_ID", From::SubstCode, 9}}},
        {22, {0, 12}, {{"SITE_ID", From::Site, -1}, {"EMISSRC_ID", From::Number, 0}, {"SUBST_ID", From::SubstCode, 12}}},
        {23, {0, 1, 2, 11}, {{"SITE_ID", From::Site, -1}, {"EMISSRC_ID", From::Number, 0}, {"VENT_ID", From::Number, 1},
                             {"CHAIN_POS", From::Number, 2}, {"SUBST_ID", From::SubstCode, 11}}},
        {24, {0}, {{"PROD_ID", From::LeadingNumber, 0}, {"PRODUCT_ID", From::LeadingNumber, 1}, {"MATERIAL_ID", From::LeadingNumber, 4},
                   {"SUBST_ID", From::SubstCode, 7}}},
    };
    return keys;
}

const TableKey* tableKey(int number)
{
    for (const TableKey& k : tableKeys())
        if (k.number == number) return &k;
    return nullptr;
}

QString keyFields(const TableKey& k)
{
    QStringList names;
    for (const KeyPart& p : k.parts) names << QString::fromLatin1(p.field);
    return names.join(u';');
}

// ---- which picker a cell opens

struct PickCell {
    int number, first, last;
    PickerPort::Kind kind;
    int codeCol, nameCol; // nameCol −1: the table has no name column there
};

const PickCell kPickCells[] = {
    {21, 0, 0, PickerPort::Production, 0, -1}, {21, 1, 1, PickerPort::Source, 1, -1},
    {21, 9, 10, PickerPort::Substance, 9, 10},  {22, 0, 1, PickerPort::Source, 0, 1},
    {22, 12, 13, PickerPort::Substance, 12, 13}, {23, 0, 0, PickerPort::Source, 0, -1},
    {23, 11, 12, PickerPort::Substance, 11, 12}, {24, 0, 0, PickerPort::Production, 0, -1},
    {24, 7, 8, PickerPort::Substance, 7, 8},
};

const char* const kP24Params[] = {"PROD_ID",       "PROD_NAME", "PRODUCT_ID", "PRODUCT_NAME", "PRODUCT_UNIT", "PRODUCT_QUAN",
                                  "MATERIAL_ID",   "MATERIAL_NAME", "MATERIAL_UNIT", "MATERIAL_QUAN", "SUBST_ID", "SUBST_NAME",
                                  "FACT_UNIT",     "EMIS_FACT", "EMIS_SPECIFIC", "SPEC_UNIT"};
const char* const kP24Keys[] = {"PROD_ID", "PRODUCT_ID", "MATERIAL_ID", "SUBST_ID"};

bool sameValue(const QVariant& a, const QVariant& b)
{
    const bool na = isNull(a), nb = isNull(b);
    if (na || nb) return na == nb;
    return a == b;
}

bool rowUnchanged(const db::RowChange& ch)
{
    const db::Dataset& ds = *ch.dataset;
    for (int i = 0; i < ds.fieldCount(); ++i) {
        if (ds.field(i).isCalculated()) continue;
        if (!sameValue(ch.oldValues->at(size_t(i)), ch.newValues->at(size_t(i)))) return false;
    }
    return true;
}

QString quoted(const QString& name) { return QLatin1Char('"') + name + QLatin1Char('"'); }

} // namespace

// ---- combined fields

void TDataModuleInv::defineCombinedFields(db::Dataset& ds, int number)
{
    // The constructor hands each dataset here once; the lists and the title page are set up with
    // the first of them.
    if (&ds == &IBQuery21) {
        defineListFields();
        defineTitleFields(IBQueryTitle);
        defineTitleFields(IBQueryTitlep);
    }
    auto col = [&ds](const char* name) { return &ds.declareField(QString::fromLatin1(name)); };
    const QString sepCells = obj::kSubstSepCells;

    auto substSum = [&] {
        Field* id = col("SUBST_ID");
        addCombined(ds, {"SUBST_SUM",
                         [id, sepCells] { return id->isNull() ? QString() : obj::FormatSubstCode(id->asLargeInt(), sepCells); },
                         [id](const QString& text) {
                             const std::int64_t n = obj::ParseSubstCode(text);
                             if (n != 0) put(id, qlonglong(n));
                         }});
    };
    auto prodSum = [&] {
        Field* id = col("PROD_ID");
        Field* name = col("PROD_NAME");
        addCombined(ds, {"PROD_SUM", [id, name] { return id->isNull() ? QString() : obj::CodeLine(id->asLargeInt(), name->asString()); },
                         [id, name](const QString& text) {
                             const int n = obj::LeadingNumber(text);
                             if (n == 0) return;
                             put(id, n);
                             put(name, obj::TextAfterCode(text));
                         }});
    };
    // Two amounts, g/s over t/year; nulls read as 0. One number typed sets the first and keeps
    // the second.
    auto pairSum = [&](const char* name, const char* first, const char* second) {
        Field* a = col(first);
        Field* b = col(second);
        addCombined(ds, {name, [a, b] { return amountText(a->asFloat()) + obj::kPairSep + amountText(b->asFloat()); },
                         [a, b](const QString& text) {
                             const QString t = obj::trimmed(text);
                             if (t.isEmpty()) {
                                 putAmount(a, 0);
                                 putAmount(b, 0);
                                 return;
                             }
                             checkPair(t);
                             const double first = obj::LeadingFloat(t);
                             const bool both = obj::HasTrailingFloat(t);
                             const double second = both ? obj::TrailingFloat(t) : 0;
                             putAmount(a, first);
                             if (both) putAmount(b, second);
                         }});
    };
    // A code with a name after it. Without a number at its start an entry leaves both as stored,
    // so that a cell shown empty (its code missing) never wipes the name kept beside the code.
    auto codeWithText = [&](const char* name, const char* idName, const char* textName, const char* sep) {
        Field* id = col(idName);
        Field* txt = col(textName);
        const QString s = QString::fromUtf8(sep);
        addCombined(ds, {name, [id, txt, s] { return id->isNull() ? QString() : obj::CodeWithText(id->asLargeInt(), s, txt->asString()); },
                         [id, txt](const QString& text) {
                             if (!startsWithDigit(text)) return;
                             const int n = obj::LeadingNumber(text);
                             put(txt, obj::TextAfterCode(text));
                             if (n != 0) put(id, n);
                         }});
    };

    switch (number) {
    case 21: {
        prodSum();
        Field* src = col("EMISSRC_ID");
        Field* id = col("EVOLSRC_ID");
        Field* name = col("EVOLSRC_NAME");
        addCombined(ds, {"EVOLSRC_SUM",
                         [src, id, name] { return id->isNull() ? QString() : obj::PairLine(src->asLargeInt(), id->asLargeInt(), name->asString()); },
                         [id, name](const QString& text) {
                             const int n = obj::SecondNumber(text);
                             if (n == 0) return;
                             put(id, n);
                             put(name, obj::TextAfterCode(text));
                         }});
        substSum();
        break;
    }
    case 22:
        substSum();
        pairSum("PROJ_SUM", "GS_PROJ", "TR_PROJ");
        pairSum("CALC_SUM", "GS_CALC", "TR_CALC");
        pairSum("SUM", "GS", "TR");
        break;
    case 23:
        substSum();
        codeWithText("CLASSCODE_SUM", "GOU_CLASS", "GOU_CODE", " ");
        break;
    case 24: {
        prodSum();
        substSum();
        codeWithText("PRODUCT_SUM", "PRODUCT_ID", "PRODUCT_NAME", ". ");
        Field* mid = col("MATERIAL_ID");
        Field* mname = col("MATERIAL_NAME");
        addCombined(ds, {"MATERIAL_SUM",
                         [mid, mname] { return mid->isNull() ? QString() : obj::CodeWithText(mid->asLargeInt(), QStringLiteral(". "), mname->asString()); },
                         [mid, mname](const QString& text) {
                             const int n = obj::LeadingNumber(text);
                             put(mname, obj::TextAfterCode(text));
                             put(mid, n);
                         }});
        // The specific emission and its unit. An entry without the number clears the number and
        // keeps the unit; a number that does not read is refused by the field.
        Field* spec = col("EMIS_SPECIFIC");
        Field* unit = col("SPEC_UNIT");
        addCombined(ds, {"SPEC_SUM",
                         [spec, unit] { return spec->isNull() ? QString() : shortestNumber(spec->asFloat()) + u' ' + unit->asString(); },
                         [spec, unit](const QString& text) {
                             QString number = obj::SplitAtFirst(text, QStringLiteral(" "), 0);
                             if (number.isEmpty()) {
                                 spec->clear();
                                 return;
                             }
                             // Either separator, as in the cells of plain numbers.
                             const QString point = QLocale().decimalPoint();
                             number.replace(u',', point).replace(u'.', point);
                             spec->setText(number);
                             put(unit, obj::SplitAtFirst(text, QStringLiteral(" "), 1));
                         }});
        break;
    }
    }

    // The table datasets write through a step of their own: rows a save posted unchanged are
    // skipped, and P24 goes through its procedures.
    if (&ds == tableDataset(number)) {
        if (number == 24) ds.setApplyStep([this](db::Transaction& tra, const db::RowChange& ch) { applyP24(tra, ch); });
        else ds.setApplyStep([this, number](db::Transaction& tra, const db::RowChange& ch) { applyTableRow(number, tra, ch); });
        // Prepared statements live while the dataset is open, and so never outlive the connection.
        ds.beforeClose = [this, number](db::Dataset&) {
            for (auto it = m_applyCache.begin(); it != m_applyCache.end();)
                it = it->first / 10 == number ? m_applyCache.erase(it) : std::next(it);
        };
    }
}

void TDataModuleInv::defineListFields()
{
    // The project's substances as the substance picker shows the reference: both codes and names.
    IBQuerySelSubst.addCalculatedField(QStringLiteral("SUBST_2TP_ID"), db::FieldType::Integer).setDisplayFormat(QStringLiteral("00000"));
    IBQuerySelSubst.addCalculatedField(QStringLiteral("SUBST_GDK_ID"), db::FieldType::Integer);
    IBQuerySelSubst.addCalculatedField(QStringLiteral("SUBST_2TP_NAME"), db::FieldType::Text, 255);
    IBQuerySelSubst.addCalculatedField(QStringLiteral("SUBST_GDK_NAME"), db::FieldType::Text, 255);
    IBQuerySelSubst.onCalcFields = [](db::Dataset& d) {
        const QVariant id = d[QStringLiteral("SUBST_ID")].value();
        if (!isNull(id)) {
            const qint64 v = id.toLongLong();
            if (obj::SubstCodePart(v, 0) > 0) d[QStringLiteral("SUBST_2TP_ID")].setValue(int(obj::SubstCodePart(v, 0)));
            if (obj::SubstCodePart(v, 1) > 0) d[QStringLiteral("SUBST_GDK_ID")].setValue(int(obj::SubstCodePart(v, 1)));
        }
        d[QStringLiteral("SUBST_GDK_NAME")].setValue(d[QStringLiteral("SUBST_NAME")].value());
    };
    // A production as a cell shows it. The project's list offers every production it holds; the
    // reference's only its productions proper (codes longer than three characters), not the
    // industries and groups it lists between them.
    IBQuerySelPro.addCalculatedField(QStringLiteral("PROD_SUM"), db::FieldType::Text);
    IBQuerySelPro.onCalcFields = [](db::Dataset& d) {
        const QVariant id = d[QStringLiteral("PROD_ID")].value();
        if (!isNull(id)) d[QStringLiteral("PROD_SUM")].setValue(obj::CodeLine(id.toLongLong(), d[QStringLiteral("PROD_NAME")].asString()));
    };
    IBQuerySelProAll.addCalculatedField(QStringLiteral("PROD_SUM"), db::FieldType::Text);
    IBQuerySelProAll.onCalcFields = [](db::Dataset& d) {
        const QVariant id = d[QStringLiteral("PROD_ID")].value();
        const QString code = isNull(id) ? QString() : obj::trimmed(id.toString());
        if (code.size() > 3) d[QStringLiteral("PROD_SUM")].setValue(code + QStringLiteral("\r\n") + d[QStringLiteral("PROD_NAME")].asString());
    };

    // Deleting from the project's lists removes every inventory row that refers to the item, so
    // it is asked first and written at once.
    auto guardDelete = [this](db::Dataset& list, const QString& question) {
        list.beforeDelete = [question](db::Dataset&) {
            if (!askYesNo(question, QStringLiteral("Увага"))) throw db::Abort();
        };
        list.afterDelete = [this](db::Dataset& d) { db::applyAndCommit(IBTransaction, {&d}, true); };
    };
    guardDelete(IBQuerySelSubst, QStringLiteral("Ви дійсно бажаєте видалити речовину з інвентаризації? При цьому усі записи з посиланням "
                                                 "на цю речовину в інвентаризації буде також ВИДАЛЕНО!"));
    guardDelete(IBQuerySelPro, QStringLiteral("Ви дійсно бажаєте видалити виробницво з інвентаризації? При цьому усі записи з посиланням "
                                              "на нього в інвентаризації буде також ВИДАЛЕНО!"));
}

void TDataModuleInv::defineTitleFields(db::Dataset& ds)
{
    for (const char* name : {"OBJ_NAME", "ADDRESS", "TEL", "DIRECTOR", "EXEC_ORG", "EXECUTORS"})
        ds.declareField(QString::fromLatin1(name)).onGetText = [](const Field& f, bool display) {
            return obj::trimmed(f.defaultText(display));
        };
}

// ---- the viewer's contract

void TDataModuleInv::DefineTable(int number, TableGrid& grid)
{
    grid.insertEnabled = grid.appendEnabled = grid.deleteEnabled = true;
    grid.optionsVisible = false;
    grid.optionItems.clear();
    if (pickers) {
        pickers->setFullList(PickerPort::Substance, false);
        pickers->show2TP(false);
        pickers->showDelete(PickerPort::Substance, true);
        pickers->setFullList(PickerPort::Production, false);
        pickers->showDelete(PickerPort::Production, true);
    }
    m_rowOrigin = -1;
    const InvTable* t = invTable(number);
    if (!t) return;
    // Without the database the table shows its header and one empty row.
    grid.dataset = InventoryOpen ? tableDataset(number) : nullptr;
    grid.labelHead = QStringLiteral("Інвентаризація");
    grid.labelTitle = QString::fromUtf8(t->title);
    grid.labelRight = QString::fromUtf8(t->right);
    const int cols = int(t->columns.size());
    grid.setShape(t->headerRows + 1, t->headerRows, cols);
    for (int r = 0; r < t->headerRows; ++r) grid.headerHeights[size_t(r)] = t->heights[r];
    for (int c = 0; c < cols; ++c) {
        const InvColumn& col = t->columns[size_t(c)];
        grid.columnWidths[size_t(c)] = col.width;
        for (int r = 0; r < t->headerRows; ++r) grid.setHeader(r, c, col.head[r] ? QString::fromUtf8(col.head[r]) : QString());
        grid.fieldNames[size_t(c)] = QString::fromLatin1(col.field);
        grid.headerMask[size_t(c)] = col.mask;
        grid.groupColumn[size_t(c)] = col.group;
    }
    // The site is no column of the grid; the rows of another site start a group of their own.
    for (const KeyPart& p : tableKey(number)->parts)
        if (p.from == From::Site) grid.hiddenGroupField = QString::fromLatin1(p.field);
}

db::KeyIndex& TDataModuleInv::keyIndex(int number)
{
    std::unique_ptr<db::KeyIndex>& index = m_index[number - 21];
    if (!index) index = std::make_unique<db::KeyIndex>(*tableDataset(number), keyFields(*tableKey(number)));
    return *index;
}

int TDataModuleInv::siteOfRecord(int number, int record)
{
    db::Dataset* ds = tableDataset(number);
    if (!ds || record < 0 || record >= ds->recordCount()) return 1;
    const Field* site = ds->findField(QStringLiteral("SITE_ID"));
    if (!site) return 1;
    const QVariant v = ds->valueAt(record, site->index());
    return isNull(v) ? 1 : v.toInt();
}

void TDataModuleInv::RowOrigin(int, int record) { m_rowOrigin = record; }

int TDataModuleInv::LocateRow(int number, const QStringList& texts)
{
    const TableKey* key = tableKey(number);
    db::Dataset* ds = tableDataset(number);
    if (!key || !ds || !ds->active()) return 0;
    auto text = [&](int c) { return c >= 0 && c < texts.size() ? texts[c] : QString(); };
    for (int c : key->tested)
        if (obj::trimmed(text(c)).isEmpty()) return -(c + 1);
    m_rowSite = siteOfRecord(number, m_rowOrigin);
    QVariantList values;
    try {
        for (const KeyPart& p : key->parts) {
            const QString t = text(p.column);
            switch (p.from) {
            case From::Site: values << m_rowSite; break;
            case From::Number: {
                bool ok = false;
                const int n = obj::trimmed(t).toInt(&ok);
                if (!ok) return 0; // not a number: the cell's own entry refuses it
                values << n;
                break;
            }
            case From::SecondNumber:
            case From::SubstCode:
            case From::LeadingNumber: {
                const qint64 n = p.from == From::SecondNumber ? obj::SecondNumber(t)
                                 : p.from == From::SubstCode  ? obj::ParseSubstCode(t)
                                                              : obj::LeadingNumber(t);
                // A tested cell whose text names no key (no digits where the key stands) is as
                // good as empty, and so is a substance cell, without which no row is stored; the
                // other parts may be 0 (a row without product or raw material).
                const bool tested = std::find(key->tested.begin(), key->tested.end(), p.column) != key->tested.end();
                if (n == 0 && (tested || p.from == From::SubstCode)) return -(p.column + 1);
                values << n;
                break;
            }
            }
        }
    } catch (const Error&) {
        return 0; // a number too large: the cell's own entry refuses it
    }
    return keyIndex(number).locate(values) ? 1 : 0;
}

void TDataModuleInv::InitNewRow(int number)
{
    db::Dataset* ds = tableDataset(number);
    if (!ds || !ds->editing()) return;
    if (number >= 21 && number <= 23) {
        Field& site = (*ds)[QStringLiteral("SITE_ID")];
        if (site.isNull() || site.asInteger() != m_rowSite) site.setValue(m_rowSite);
    } else if (number == 24 && ds->state() == db::DatasetState::Insert) {
        // The keys a row without product or raw material is stored and found by.
        for (const char* name : {"PRODUCT_ID", "MATERIAL_ID"}) (*ds)[QString::fromLatin1(name)].setValue(0);
    }
}

void TDataModuleInv::Reload(int number)
{
    if (!IBDatabase.connected()) return;
    if (IBTransaction.active()) IBTransaction.rollback();
    IBTransaction.start();
    if (db::Dataset* ds = tableDataset(number)) {
        ds->close();
        ds->open();
    }
    m_rowOrigin = -1;
}

// ---- writing

db::Statement& TDataModuleInv::applyStatement(int number, int kind, db::Transaction& tra, const QString& sql)
{
    std::unique_ptr<db::Statement>& st = m_applyCache[number * 10 + kind];
    if (!st) st = std::make_unique<db::Statement>(tra, sql);
    return *st;
}

void TDataModuleInv::applyTableRow(int number, db::Transaction& tra, const db::RowChange& ch)
{
    if (ch.kind == db::UpdateStatus::Modified && rowUnchanged(ch)) return;
    const db::Dataset& ds = *ch.dataset;
    std::vector<int> cols;
    for (int i = 0; i < ds.fieldCount(); ++i)
        if (!ds.field(i).isCalculated()) cols.push_back(i);
    std::vector<int> keys;
    for (const QString& k : ds.updateKeys()) keys.push_back(ds.field(k).index());
    QStringList where;
    for (int k : keys) where << quoted(ds.field(k).name()) + QStringLiteral(" = ?");
    const QString table = quoted(ds.updateTable());
    int kind = 0;
    QString sql;
    if (ch.kind == db::UpdateStatus::Inserted) {
        QStringList names, marks;
        for (int i : cols) {
            names << quoted(ds.field(i).name());
            marks << QStringLiteral("?");
        }
        kind = 1;
        sql = QStringLiteral("insert into %1 (%2) values (%3)").arg(table, names.join(u','), marks.join(u','));
    } else if (ch.kind == db::UpdateStatus::Modified) {
        QStringList sets;
        for (int i : cols) sets << quoted(ds.field(i).name()) + QStringLiteral(" = ?");
        kind = 2;
        sql = QStringLiteral("update %1 set %2 where %3").arg(table, sets.join(u','), where.join(QStringLiteral(" and ")));
    } else {
        kind = 3;
        sql = QStringLiteral("delete from %1 where %2").arg(table, where.join(QStringLiteral(" and ")));
    }
    db::Statement& st = applyStatement(number, kind, tra, sql);
    int p = 0;
    if (kind != 3)
        for (int i : cols) st.setParam(p++, ch.newValues->at(size_t(i)));
    if (kind != 1)
        for (int k : keys) st.setParam(p++, ch.oldValues->at(size_t(k)));
    st.execute();
}

void TDataModuleInv::applyP24(db::Transaction& tra, const db::RowChange& ch)
{
    if (ch.kind == db::UpdateStatus::Modified && rowUnchanged(ch)) return;
    auto remove = [&](const std::vector<QVariant>& values) {
        db::Statement& st = applyStatement(24, 3, tra, QStringLiteral("execute procedure P24_BD(:PROD_ID, :PRODUCT_ID, :MATERIAL_ID, :SUBST_ID)"));
        for (const char* k : kP24Keys) {
            const Field& f = ch.dataset->field(QString::fromLatin1(k));
            st.setParam(QString::fromLatin1(k), values.at(size_t(f.index())));
        }
        st.execute();
    };
    if (ch.kind == db::UpdateStatus::Deleted) {
        remove(*ch.oldValues);
        return;
    }
    // A row whose key changed would otherwise stay under its old key beside the new one.
    if (ch.kind == db::UpdateStatus::Modified)
        for (const char* k : kP24Keys)
            if (!sameValue(ch.oldValue(QString::fromLatin1(k)), ch.newValue(QString::fromLatin1(k)))) {
                remove(*ch.oldValues);
                break;
            }
    QStringList marks;
    for (const char* name : kP24Params) marks << u':' + QString::fromLatin1(name);
    db::Statement& st = applyStatement(24, 1, tra, QStringLiteral("execute procedure P24_BI(%1)").arg(marks.join(QStringLiteral(", "))));
    for (const char* name : kP24Params) st.setParam(QString::fromLatin1(name), ch.newValue(QString::fromLatin1(name)));
    st.execute();
}

// ---- pickers

db::Dataset& TDataModuleInv::substanceReference()
{
    m_substRef.ensureConnected(infoFile());
    if (!IBQuerySelSubstAll.active()) IBQuerySelSubstAll.open();
    return IBQuerySelSubstAll;
}

db::Dataset& TDataModuleInv::productionReference()
{
    m_prodRef.ensureConnected(infoFile());
    if (!IBQuerySelProAll.active()) IBQuerySelProAll.open();
    return IBQuerySelProAll;
}

void TDataModuleInv::PickForCell(int number, int column, int row, TableGrid& grid)
{
    if (!pickers || !InventoryOpen || row < grid.firstDataRow() || row >= grid.rowCount()) return;
    for (const PickCell& p : kPickCells) {
        if (p.number != number || column < p.first || column > p.last) continue;
        switch (p.kind) {
        case PickerPort::Substance: pickSubstance(p.codeCol, p.nameCol, row, grid); break;
        case PickerPort::Source: pickSource(number, p.codeCol, p.nameCol, row, grid); break;
        case PickerPort::Production: pickProduction(p.codeCol, row, grid); break;
        case PickerPort::Group: break;
        }
        return;
    }
}

void TDataModuleInv::pickSubstance(int codeCol, int nameCol, int row, TableGrid& grid)
{
    for (;;) {
        IBQuerySelSubst.close();
        IBQuerySelSubst.open();
        if (IBQuerySelSubst.isEmpty()) {
            pickers->setFullList(PickerPort::Substance, true);
            pickers->show2TP(true);
            pickers->showDelete(PickerPort::Substance, false);
        }
        const bool full = pickers->fullList(PickerPort::Substance);
        db::Dataset& list = full ? substanceReference() : IBQuerySelSubst;
        qint64 current = 0;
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
                name = pickers->nameBy2TP() && !tp2.isEmpty() ? tp2 : gdk;
            } else {
                name = list[QStringLiteral("SUBST_NAME")].asString();
            }
            grid.setCell(nameCol, row, name);
        }
        IBQuerySelSubst.close();
        IBQuerySelSubstAll.close();
        if (result != PickerPort::OtherList) return;
    }
}

void TDataModuleInv::pickSource(int number, int codeCol, int nameCol, int row, TableGrid& grid)
{
    IBQuerySelSrc.close();
    IBQuerySelSrc.open();
    bool ok = false;
    const int current = obj::trimmed(grid.cell(codeCol, row)).toInt(&ok);
    // A row of a stored record is on its own site's source.
    const int origin = grid.rowOrigin(row);
    if (ok && !(origin >= 0 && IBQuerySelSrc.locate(QStringLiteral("SITE_ID;EMISSRC_ID"), {siteOfRecord(number, origin), current})))
        IBQuerySelSrc.locate(QStringLiteral("EMISSRC_ID"), current);
    const int result = pickers->pick(PickerPort::Source, IBQuerySelSrc);
    if (result == PickerPort::Picked && IBQuerySelSrc.active() && !IBQuerySelSrc.isEmpty()) {
        grid.setCell(codeCol, row, IBQuerySelSrc[QStringLiteral("EMISSRC_ID")].asString());
        if (nameCol >= 0) grid.setCell(nameCol, row, IBQuerySelSrc[QStringLiteral("EMISSRC_NAME")].asString());
    }
    IBQuerySelSrc.close();
}

void TDataModuleInv::pickProduction(int codeCol, int row, TableGrid& grid)
{
    for (;;) {
        IBQuerySelPro.close();
        IBQuerySelPro.open();
        if (IBQuerySelPro.isEmpty()) {
            pickers->setFullList(PickerPort::Production, true);
            pickers->showDelete(PickerPort::Production, false);
        }
        int current = 0;
        try {
            current = obj::LeadingNumber(grid.cell(codeCol, row));
        } catch (const Error&) {
        }
        db::Dataset* list = &IBQuerySelPro;
        if (pickers->fullList(PickerPort::Production)) {
            list = &productionReference();
            list->locate(QStringLiteral("PROD_ID"), QString::number(current)); // the reference's code is text
        } else {
            list->locate(QStringLiteral("PROD_ID"), current);
        }
        const int result = pickers->pick(PickerPort::Production, *list);
        if (result == PickerPort::Picked && list->active() && !list->isEmpty())
            grid.setCell(codeCol, row, (*list)[QStringLiteral("PROD_SUM")].asString());
        IBQuerySelPro.close();
        IBQuerySelProAll.close();
        if (result != PickerPort::OtherList) return;
    }
}

// ---- the title page

bool TDataModuleInv::SaveTitle()
{
    try {
        if (IBQueryTitle.editing()) IBQueryTitle.post();
        if (IBQueryTitle.active() && IBQueryTitle.updatesPending()) db::applyAndCommit(IBTransaction, {&IBQueryTitle}, true);
        return true;
    } catch (const Error&) {
        showMessage(QStringLiteral("Помилка при збереженні форми"), QStringLiteral("Помилка"), MsgIcon::Error);
        return false;
    }
}

} // namespace aeris::reports
