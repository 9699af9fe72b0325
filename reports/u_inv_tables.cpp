// What only the inventory's tables have: combined cells, the production picker, table 2.4's
// procedures, and the title page.
//
// Combined cells show several stored columns in one cell and split an entry back. An entry never
// loses what the user did not give: a pair with one number keeps its second value, a cell
// without its number keeps the text stored beside that number, and a text that is not what the
// cell holds is refused (the viewer then marks the cell). Numbers are shown so that saving the
// shown text stores the same value.
#include "d_inv.h"

#include "u_error.h"
#include "u_reportcells.h"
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

const char* const kP24Params[] = {"PROD_ID",       "PROD_NAME", "PRODUCT_ID", "PRODUCT_NAME", "PRODUCT_UNIT", "PRODUCT_QUAN",
                                  "MATERIAL_ID",   "MATERIAL_NAME", "MATERIAL_UNIT", "MATERIAL_QUAN", "SUBST_ID", "SUBST_NAME",
                                  "FACT_UNIT",     "EMIS_FACT", "EMIS_SPECIFIC", "SPEC_UNIT"};
const char* const kP24Keys[] = {"PROD_ID", "PRODUCT_ID", "MATERIAL_ID", "SUBST_ID"};

} // namespace

// ---- combined fields

void TDataModuleInv::defineCombinedFields(db::Dataset& ds, int number)
{
    auto col = [&ds](const char* name) { return &ds.declareField(QString::fromLatin1(name)); };
    const QString sepCells = obj::kSubstSepCells;

    auto substSum = [&] {
        Field* id = col("SUBST_ID");
        addCombined(ds, "SUBST_SUM",
                         [id, sepCells] { return id->isNull() ? QString() : obj::FormatSubstCode(id->asLargeInt(), sepCells); },
                         [id](const QString& text) {
                             const std::int64_t n = obj::ParseSubstCode(text);
                             if (n != 0) put(id, qlonglong(n));
                         });
    };
    auto prodSum = [&] {
        Field* id = col("PROD_ID");
        Field* name = col("PROD_NAME");
        addCombined(ds, "PROD_SUM", [id, name] { return id->isNull() ? QString() : obj::CodeLine(id->asLargeInt(), name->asString()); },
                         [id, name](const QString& text) {
                             const int n = obj::LeadingNumber(text);
                             if (n == 0) return;
                             put(id, n);
                             put(name, obj::TextAfterCode(text));
                         });
    };
    // Two amounts, g/s over t/year; nulls read as 0. One number typed sets the first and keeps
    // the second.
    auto pairSum = [&](const char* name, const char* first, const char* second) {
        Field* a = col(first);
        Field* b = col(second);
        addCombined(ds, name, [a, b] { return amountText(a->asFloat()) + obj::kPairSep + amountText(b->asFloat()); },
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
                         });
    };
    switch (number) {
    case 21: {
        prodSum();
        Field* src = col("EMISSRC_ID");
        Field* id = col("EVOLSRC_ID");
        Field* name = col("EVOLSRC_NAME");
        addCombined(ds, "EVOLSRC_SUM",
                         [src, id, name] { return id->isNull() ? QString() : obj::PairLine(src->asLargeInt(), id->asLargeInt(), name->asString()); },
                         [id, name](const QString& text) {
                             const int n = obj::SecondNumber(text);
                             if (n == 0) return;
                             put(id, n);
                             put(name, obj::TextAfterCode(text));
                         });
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
        addCodeWithText(ds, "CLASSCODE_SUM", "GOU_CLASS", "GOU_CODE", QStringLiteral(" "));
        break;
    case 24: {
        prodSum();
        substSum();
        addCodeWithText(ds, "PRODUCT_SUM", "PRODUCT_ID", "PRODUCT_NAME", QStringLiteral(". "));
        Field* mid = col("MATERIAL_ID");
        Field* mname = col("MATERIAL_NAME");
        addCombined(ds, "MATERIAL_SUM",
                         [mid, mname] { return mid->isNull() ? QString() : obj::CodeWithText(mid->asLargeInt(), QStringLiteral(". "), mname->asString()); },
                         [mid, mname](const QString& text) {
                             const int n = obj::LeadingNumber(text);
                             put(mname, obj::TextAfterCode(text));
                             put(mid, n);
                         });
        // The specific emission and its unit. An entry without the number clears the number and
        // keeps the unit; a number that does not read is refused by the field.
        Field* spec = col("EMIS_SPECIFIC");
        Field* unit = col("SPEC_UNIT");
        addCombined(ds, "SPEC_SUM",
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
                         });
        break;
    }
    }

}

void TDataModuleInv::defineListFields()
{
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

    guardListDelete(IBQuerySelSubst, QStringLiteral("Ви дійсно бажаєте видалити речовину з інвентаризації? При цьому усі записи з посиланням "
                                                     "на цю речовину в інвентаризації буде також ВИДАЛЕНО!"));
    guardListDelete(IBQuerySelPro, QStringLiteral("Ви дійсно бажаєте видалити виробницво з інвентаризації? При цьому усі записи з посиланням "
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

void TDataModuleInv::resetPickers()
{
    ReportTables::resetPickers();
    if (!pickers) return;
    pickers->setFullList(PickerPort::Production, false);
    pickers->showDelete(PickerPort::Production, true);
}

void TDataModuleInv::initRow(int number, db::Dataset& ds)
{
    // The keys a row without product or raw material is stored and found by.
    if (number == 24 && ds.state() == db::DatasetState::Insert)
        for (const char* name : {"PRODUCT_ID", "MATERIAL_ID"}) ds[QString::fromLatin1(name)].setValue(0);
}

// ---- writing

void TDataModuleInv::applyP24(db::Transaction& tra, const db::RowChange& ch)
{
    if (ch.kind == db::UpdateStatus::Modified && rowUnchanged(ch)) return;
    auto remove = [&](const std::vector<QVariant>& values) {
        db::Statement& st = applyStatement(*ch.dataset, 3, tra, QStringLiteral("execute procedure P24_BD(:PROD_ID, :PRODUCT_ID, :MATERIAL_ID, :SUBST_ID)"));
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
    db::Statement& st = applyStatement(*ch.dataset, 1, tra, QStringLiteral("execute procedure P24_BI(%1)").arg(marks.join(QStringLiteral(", "))));
    for (const char* name : kP24Params) st.setParam(QString::fromLatin1(name), ch.newValue(QString::fromLatin1(name)));
    st.execute();
}

// ---- pickers

db::Dataset& TDataModuleInv::productionReference()
{
    m_prodRef.ensureConnected(infoFile());
    if (!IBQuerySelProAll.active()) IBQuerySelProAll.open();
    return IBQuerySelProAll;
}

void TDataModuleInv::pickOther(const PickCell& cell, int row, TableGrid& grid)
{
    if (cell.kind == PickerPort::Production) pickProduction(cell.codeCol, row, grid);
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
