// The dispersion module: its datasets, the state's file, the result selector, the pickers of
// summation groups and how the results are written and printed.
//
// A substance code is shown as its two parts one over the other, in every table and in the
// members of a summation group.
#include "d_calc.h"

#include "u_calc_layouts.h"
#include "u_error.h"
#include "u_paths.h"
#include "u_pickerport.h"
#include "u_refdata.h"
#include "u_reportcells.h"
#include "u_seams.h"
#include "u_t21.h"

namespace aeris::reports {
namespace {

const TableQuery<TDataModuleCalc> kTableSql[] = {
    {1, &TDataModuleCalc::IBQueryCities, &TDataModuleCalc::IBQueryCitiesP, "IBQueryCities", "CITIES",
     "select * from CITIES order by CITY_ID"},
    {2, &TDataModuleCalc::IBQueryProdSites, &TDataModuleCalc::IBQueryProdSitesP, "IBQueryProdSites", "PROD_SITES",
     "select * from PROD_SITES order by CITY_ID, SITE_ID"},
    {3, &TDataModuleCalc::IBQueryEmisSrc, &TDataModuleCalc::IBQueryEmisSrcP, "IBQueryEmisSrc", "EMISSION_SRC",
     "select * from EMISSION_SRC order by CITY_ID, SITE_ID, EMISSRC_ID"},
    {4, &TDataModuleCalc::IBQueryEmisData, &TDataModuleCalc::IBQueryEmisDataP, "IBQueryEmisData", "EMISSION_DATA",
     "select * from EMISSION_DATA order by CITY_ID, SITE_ID, EMISSRC_ID, SUBST_ID"},
    {5, &TDataModuleCalc::IBQuerySubst, &TDataModuleCalc::IBQuerySubstP, "IBQuerySubst", "SUBSTANCES",
     "select * from SUBSTANCES order by SUBST_ID"},
    {6, &TDataModuleCalc::IBQueryGrSum, &TDataModuleCalc::IBQueryGrSumP, "IBQueryGrSum", "GROUP_SUM",
     "select * from GROUP_SUM order by GROUP_ID"},
    {7, &TDataModuleCalc::IBQueryBg, &TDataModuleCalc::IBQueryBgP, "IBQueryBg", "BACKGROUND",
     "select * from BACKGROUND order by CITY_ID, SUBST_ID"},
    {11, &TDataModuleCalc::IBQueryProdS, &TDataModuleCalc::IBQueryProdSP, "IBQueryProdS", "PROD_SITES_C",
     "select * from PROD_SITES_C order by CITY_ID, SITE_ID"},
    {12, &TDataModuleCalc::IBQuerySub, &TDataModuleCalc::IBQuerySubP, "IBQuerySub", "SUBSTANCES_C",
     "select * from SUBSTANCES_C order by SUBST_ID"},
    {13, &TDataModuleCalc::IBQueryGrS, &TDataModuleCalc::IBQueryGrSP, "IBQueryGrS", "GROUP_SUM_C",
     "select * from GROUP_SUM_C order by GROUP_ID"},
    {14, &TDataModuleCalc::IBQueryCalcS, &TDataModuleCalc::IBQueryCalcSP, "IBQueryCalcS", "CALC_SITES",
     "select * from CALC_SITES order by SITE_ID"},
    {15, &TDataModuleCalc::IBQueryTaskC, &TDataModuleCalc::IBQueryTaskCP, "IBQueryTaskC", "TASK_C",
     "select * from TASK_C order by CITY_ID"},
    {16, &TDataModuleCalc::IBQueryPts, &TDataModuleCalc::IBQueryPtsP, "IBQueryPts", "POINTS", "select * from POINTS order by X, Y"},
};

// The three result tables read the same procedure; the city, site, substance or group and table
// number chosen pick which results it returns.
const char* const kResultSql = "select * from PROC_RES (:city_id,:site_id,:subst_id,:tab_id)";
// The parameter order of PROC_RES_BI: applyResult binds one value per name, in this order.
const char* const kResultColumns[] = {"SITE_ID", "SUBST_ID", "X", "Y", "MG_M3", "GDK", "DIR", "MS", "EMISSRC_ID1", "EMISSRC_ID2",
                                      "EMISSRC_ID3", "EMISSRC_ID4", "EMISSRC_ID5", "CONTRIB1", "CONTRIB2", "CONTRIB3", "CONTRIB4",
                                      "CONTRIB5"};

const QString kNoChoice = QStringLiteral("Не задано жодної речовини/майданчика для розрахунку");

// First column of the first row, or what scalar() gives on an empty result.
QVariant firstValue(db::Transaction& tra, const QString& sql)
{
    db::Statement st(tra, sql);
    return st.scalar();
}

} // namespace

TDataModuleCalc::TDataModuleCalc(AppPaths& paths, ref::ReferenceData& substRef, QObject* parent)
    : QObject(parent),
      ReportTables(paths, substRef, QStringLiteral("CALC.FDB"), QStringLiteral("Розрахунок розсіювання"), calcPickCells())
{
    setupDatasets();
}

TDataModuleCalc::~TDataModuleCalc() { CloseCalcDatabase(); }

// State 0 is the open state's CALC.FDB and state 3 gives CALC3.FDB; any number below 1 also gives
// CALC.FDB.
QString TDataModuleCalc::stateFileName(int state)
{
    return state > 0 ? QStringLiteral("CALC%1.FDB").arg(state) : QStringLiteral("CALC.FDB");
}

// Both the shown and the printed dataset of each table get the same display fields. The three
// result numbers share one pair of datasets, so a row written from any of them goes through
// applyResult.
void TDataModuleCalc::setupDatasets()
{
    for (const auto& t : kTableSql) {
        addTable(t.number, this->*t.data, this->*t.print, t.name, t.relation, t.sql, calcTable(t.number), calcKey(t.number),
                 calcPrintForm(t.number));
        defineDisplayFields(this->*t.data);
        defineDisplayFields(this->*t.print);
    }
    // The three result tables show one dataset with other parameters; its rows are written
    // through the procedures.
    for (int number : {21, 22, 23})
        addTable(number, IBQueryRes, IBQueryResP, "IBQueryRes", "PROC_RES", kResultSql, calcTable(number), calcKey(number),
                 calcPrintForm(number));
    IBQueryRes.setApplyStep([this](db::Transaction& tra, const db::RowChange& ch) { applyResult(tra, ch); });
    for (const char* name : {"MG_M3", "GDK"}) IBQueryResP.declareField(QString::fromLatin1(name)).setDisplayFormat(QStringLiteral("#0.00000"));
    for (const char* name : {"DIR", "MS", "CONTRIB1", "CONTRIB2", "CONTRIB3", "CONTRIB4", "CONTRIB5"})
        IBQueryResP.declareField(QString::fromLatin1(name)).setDisplayFormat(QStringLiteral("#0.00"));

    IBQueryComment.setName(QStringLiteral("IBQueryComment"));
    IBQueryComment.setTransaction(&IBTransaction);
    IBQueryComment.setSql(QStringLiteral("select CITY_ID from TASK_C"));
    IBQueryComment.addCalculatedField(QStringLiteral("_COMMENTS"), db::FieldType::Text, 255);
    IBQueryComment.addCalculatedField(QStringLiteral("_TAB"), db::FieldType::Integer);
    // Only _COMMENTS is computed; _TAB stays empty and only marks where PrintTable puts the
    // results' table.
    IBQueryComment.onCalcFields = [this](db::Dataset& d) { d[QStringLiteral("_COMMENTS")].setValue(comment()); };

    IBQuerySelGr.setName(QStringLiteral("IBQuerySelGr"));
    IBQuerySelGr.setTransaction(&IBTransaction);
    IBQuerySelGr.setSql(QStringLiteral("select * from GROUP_SUM order by GROUP_ID"));
    IBQuerySelGrAll.setName(QStringLiteral("IBQuerySelGrAll"));
    IBQuerySelGrAll.setTransaction(&m_substRef.transaction());
    IBQuerySelGrAll.setSql(QStringLiteral("select * from GROUPS_SUM"));
    // The picker shows a member of a database group by its sanitary code, as the reference's.
    for (int k = 1; k <= 10; ++k)
        IBQuerySelGr.declareField(QStringLiteral("SUBST_ID%1").arg(k)).onGetText = [](const db::Field& f, bool) {
            // Only the sanitary part is shown: 1200301 % 100000 gives 301.
            return f.isNull() ? QString() : QString::number(f.asLargeInt() % 100000);
        };

    // The question warns that rows in the calculation tables referring to the substance are
    // deleted with it.
    guardListDelete(IBQuerySelSubst, QStringLiteral("Ви дійсно бажаєте видалити речовину з розділу розрахунку? При цьому усі записи з "
                                                     "посиланням на цю речовину в таблицях по розрахунку буде також ВИДАЛЕНО!"));
}

// Datasets are matched by name, with or without a trailing P, so a table's printed dataset gets
// the same text handling as its shown one.
void TDataModuleCalc::defineDisplayFields(db::Dataset& ds)
{
    const QString name = ds.name();
    auto substCode = [&ds](const QString& field) {
        db::Field& f = ds.declareField(field);
        // Edited text that ParseSubstCode turns into 0 leaves the field unchanged, so text it
        // cannot read does not overwrite a stored code.
        f.onGetText = [](const db::Field& f, bool) { return f.isNull() ? QString() : obj::FormatSubstCode(f.asLargeInt(), obj::kSubstSepCells); };
        f.onSetText = [](db::Field& f, const QString& text) {
            const qint64 n = obj::ParseSubstCode(text);
            if (n != 0) f.setValue(qlonglong(n));
        };
    };
    auto is = [&name](const char* prefix) { return name == QLatin1String(prefix) || name == QLatin1String(prefix) + u'P'; };
    if (is("IBQueryEmisData") || is("IBQuerySubst") || is("IBQueryBg") || is("IBQuerySub")) substCode(QStringLiteral("SUBST_ID"));
    // A summation group holds up to ten members, SUBST_ID1 to SUBST_ID10.
    if (is("IBQueryGrSum") || is("IBQueryGrS"))
        for (int k = 1; k <= 10; ++k) substCode(QStringLiteral("SUBST_ID%1").arg(k));
    if (is("IBQueryTaskC")) addCodeWithText(ds, "CITY_SUM", "CITY_ID", "CITY_NAME", QStringLiteral(". "));
}

// ---- opening and closing

bool TDataModuleCalc::OpenCalcDatabase(const QString& projectFolder) { return openFor(projectFolder, selectedState()); }

bool TDataModuleCalc::openReportDatabase(const QString& projectFolder, int state) { return openFor(projectFolder, state); }

// Any database already open is closed first. A failed open closes again so the datasets and
// CalcOpen are reset; CalcOpen becomes true only on success.
bool TDataModuleCalc::openFor(const QString& projectFolder, int state)
{
    CloseCalcDatabase();
    setDatabaseName(stateFileName(state));
    if (!openDatabase(projectFolder)) {
        CloseCalcDatabase();
        return false;
    }
    CalcOpen = true;
    return true;
}

bool TDataModuleCalc::CloseCalcDatabase()
{
    // The caption and group-picker datasets are closed with the rest. When closing fails, CalcOpen
    // follows whether the connection and transaction are still live.
    if (!closeDatabase({&IBQueryComment, &IBQuerySelGr})) {
        CalcOpen = IBDatabase.connected() && IBTransaction.active();
        return false;
    }
    CalcOpen = false;
    return true;
}

// ---- the viewer's contract

void TDataModuleCalc::resetPickers()
{
    ReportTables::resetPickers();
    // Everything after the base reset needs a picker port; without one nothing more is set.
    if (!pickers) return;
    pickers->setFullList(PickerPort::Production, false);
    pickers->showDelete(PickerPort::Production, true);
    pickers->setFullList(PickerPort::Group, false);
}

void TDataModuleCalc::DefineTable(int number, TableGrid& grid)
{
    ReportTables::DefineTable(number, grid);
    // The city table keeps its one row.
    if (number == 1) grid.insertEnabled = grid.appendEnabled = grid.deleteEnabled = false;
    if (pickers && number == 5) {
        pickers->setFullList(PickerPort::Substance, true);
        pickers->show2TP(true);
        pickers->showDelete(PickerPort::Substance, false);
    }
    if (pickers && number == 6) pickers->setFullList(PickerPort::Group, true);
    // From here on only the result tables of an open database: m_tab becomes 0, 1 or 2 for tables
    // 21, 22 and 23.
    if (number < 21 || number > 23 || !CalcOpen) return;
    m_tab = number - 21;
    const std::vector<ResultChoice> choices = resultChoices();
    // The option list follows resultChoices' order, so an option's index is also its index in that
    // vector.
    grid.optionItems.clear();
    for (const ResultChoice& c : choices) grid.optionItems << choiceText(c);
    grid.optionsVisible = true;
    // Without any choice the parameters become site 0 and substance 0; otherwise the first choice
    // is shown.
    if (choices.empty()) {
        showMessage(kNoChoice, QStringLiteral("Увага"), MsgIcon::Error);
        m_site = 0;
        m_subst = 0;
    } else {
        m_site = choices.front().site;
        m_subst = choices.front().subst;
    }
    setResultParams();
}

// A substance code is split into its two parts: 1200301 gives "12 / 301"; a group shows its number
// as it is.
QString TDataModuleCalc::choiceText(const ResultChoice& c)
{
    return c.group ? QStringLiteral("Майд.№%1, гр.сум. %2").arg(c.site).arg(c.subst)
                   : QStringLiteral("Майд.№%1, речовина %2 / %3").arg(c.site).arg(c.subst / 100000).arg(c.subst % 100000);
}

// Also sets m_city to the first city of TASK_C, 0 when there is none. The list is, for each
// calculation site in order, every substance and then every group: 2 sites, 3 substances and 1
// group give 8 choices, and index 4 is the second site's first substance.
std::vector<TDataModuleCalc::ResultChoice> TDataModuleCalc::resultChoices()
{
    m_city = firstValue(IBTransaction, QStringLiteral("select first 1 CITY_ID from TASK_C order by CITY_ID")).toInt();
    std::vector<qint64> substances, groups;
    {
        db::Statement st(IBTransaction, QStringLiteral("select SUBST_ID from SUBSTANCES_C order by SUBST_ID"));
        st.open();
        while (st.fetch()) substances.push_back(st.value(0).toLongLong());
    }
    {
        db::Statement st(IBTransaction, QStringLiteral("select GROUP_ID from GROUP_SUM_C order by GROUP_ID"));
        st.open();
        while (st.fetch()) groups.push_back(st.value(0).toLongLong());
    }
    std::vector<ResultChoice> out;
    db::Statement sites(IBTransaction, QStringLiteral("select SITE_ID from CALC_SITES order by SITE_ID"));
    sites.open();
    while (sites.fetch()) {
        const int site = sites.value(0).toInt();
        for (qint64 s : substances) out.push_back({site, s, false});
        for (qint64 g : groups) out.push_back({site, g, true});
    }
    return out;
}

// The shown and the printed results get the same parameters, so a print matches the screen.
void TDataModuleCalc::setResultParams()
{
    for (db::Dataset* ds : {&IBQueryRes, &IBQueryResP}) {
        ds->setParam(QStringLiteral("city_id"), m_city);
        ds->setParam(QStringLiteral("site_id"), m_site);
        ds->setParam(QStringLiteral("subst_id"), qlonglong(m_subst));
        ds->setParam(QStringLiteral("tab_id"), m_tab);
    }
}

// Codes 2021 to 2023 pick tables 0 to 2. An index outside the choices keeps the previous site and
// substance, while the table number still changes.
void TDataModuleCalc::SelectResultOption(int code, int index)
{
    if (!CalcOpen) return;
    m_tab = code - 2021;
    const std::vector<ResultChoice> choices = resultChoices();
    if (index >= 0 && index < int(choices.size())) {
        m_site = choices[size_t(index)].site;
        m_subst = choices[size_t(index)].subst;
    }
    setResultParams();
}

// A result row is stored by its site, substance or group and point: the procedures keep the
// rest of the row.
void TDataModuleCalc::applyResult(db::Transaction& tra, const db::RowChange& ch)
{
    // A row saved without changes writes nothing.
    if (ch.kind == db::UpdateStatus::Modified && rowUnchanged(ch)) return;
    const db::Dataset& ds = *ch.dataset;
    // A field the dataset lacks binds as a null value instead of failing.
    auto value = [&](const std::vector<QVariant>& values, const char* name) -> QVariant {
        const db::Field* f = ds.findField(QString::fromLatin1(name));
        return f ? values.at(size_t(f->index())) : QVariant();
    };
    // Rows are removed by the chosen site and substance with the row's point, not by the site and
    // substance stored in the row.
    auto remove = [&](const std::vector<QVariant>& values) {
        db::Statement& st = applyStatement(*ch.dataset, 3, tra, QStringLiteral("execute procedure PROC_RES_BD(?, ?, ?, ?)"));
        st.setParam(0, m_site);
        st.setParam(1, qlonglong(m_subst));
        st.setParam(2, value(values, "X"));
        st.setParam(3, value(values, "Y"));
        st.execute();
    };
    if (ch.kind == db::UpdateStatus::Deleted) {
        remove(*ch.oldValues);
        return;
    }
    // A point moved is no longer at its old place.
    if (ch.kind == db::UpdateStatus::Modified &&
        (!sameValue(value(*ch.oldValues, "X"), value(*ch.newValues, "X")) || !sameValue(value(*ch.oldValues, "Y"), value(*ch.newValues, "Y"))))
        remove(*ch.oldValues);
    // One placeholder per name of kResultColumns, so the call always matches the binding loop
    // below.
    QStringList marks;
    for (size_t i = 0; i < std::size(kResultColumns); ++i) marks << QStringLiteral("?");
    db::Statement& st = applyStatement(*ch.dataset, 1, tra, QStringLiteral("execute procedure PROC_RES_BI(%1)").arg(marks.join(u',')));
    int p = 0;
    for (const char* name : kResultColumns) {
        const QString n = QString::fromLatin1(name);
        // The site and substance come from the current choice, so a new row is stored under the
        // selection being shown.
        if (n == QLatin1String("SITE_ID")) st.setParam(p++, m_site);
        else if (n == QLatin1String("SUBST_ID")) st.setParam(p++, qlonglong(m_subst));
        else st.setParam(p++, value(*ch.newValues, name));
    }
    st.execute();
}

// ---- pickers

void TDataModuleCalc::substancePicked(int number, int row, TableGrid& grid, db::Dataset& list, bool full)
{
    // A substance taken from the reference comes with its limit and a settling coefficient of 1.
    if (number != 5 || !full) return;
    // Column 2 gets the limit only when the list has a GDK_MAX field; column 3 always gets 1.
    if (const db::Field* gdk = list.findField(QStringLiteral("GDK_MAX"))) grid.setCell(2, row, gdk->displayText());
    grid.setCell(3, row, QStringLiteral("1"));
}

db::Dataset& TDataModuleCalc::groupReference()
{
    // The reference connection is made before its group list is opened.
    m_substRef.ensureConnected(infoFile());
    if (!IBQuerySelGrAll.active()) IBQuerySelGrAll.open();
    return IBQuerySelGrAll;
}

void TDataModuleCalc::pickOther(const PickCell& cell, int row, TableGrid& grid)
{
    if (cell.kind == PickerPort::Group) pickGroup(row, grid);
}

// Each round reopens the project's groups; when there are none the reference's full list is shown
// instead. The picker answering OtherList starts another round, with the other list; any other
// answer ends it.
void TDataModuleCalc::pickGroup(int row, TableGrid& grid)
{
    for (;;) {
        IBQuerySelGr.close();
        IBQuerySelGr.open();
        db::Dataset& substances = substanceReference();
        if (IBQuerySelGr.isEmpty()) pickers->setFullList(PickerPort::Group, true);
        db::Dataset& list = pickers->fullList(PickerPort::Group) ? groupReference() : IBQuerySelGr;
        bool ok = false;
        // When the row already holds a group number, the list starts at that group.
        const int current = obj::trimmed(grid.cell(0, row)).toInt(&ok);
        if (ok) list.locate(QStringLiteral("GROUP_ID"), current);
        const int result = pickers->pick(PickerPort::Group, list);
        if (result == PickerPort::Picked && list.active() && !list.isEmpty()) {
            grid.setCell(0, row, list[QStringLiteral("GROUP_ID")].asString());
            // The members as full codes: the reference knows each sanitary code's 2-ТП part.
            for (int k = 1; k <= 10; ++k) {
                const db::Field* member = list.findField(QStringLiteral("SUBST_ID%1").arg(k));
                if (!member || member->isNull()) continue;
                // A member the reference does not know by its sanitary code leaves its cell as it
                // was.
                if (substances.locate(QStringLiteral("SUBST_GDK_ID"), int(member->asLargeInt() % 100000)))
                    grid.setCell(k, row, obj::FormatSubstCode(substances[QStringLiteral("SUBST_ID")].asLargeInt(), obj::kSubstSepCells));
            }
            // Column 11 takes the group's coefficient; columns 1 to 10 hold the members.
            if (const db::Field* koef = list.findField(QStringLiteral("KOEF_POTEN"))) grid.setCell(11, row, koef->displayText());
        }
        // All picker lists are closed each round, so the next one reads them afresh.
        IBQuerySelGr.close();
        IBQuerySelGrAll.close();
        IBQuerySelSubstAll.close();
        if (result != PickerPort::OtherList) return;
    }
}

// ---- printing

QString TDataModuleCalc::comment()
{
    const QString site = QStringLiteral("Розрахунковий майданчик %1").arg(m_site);
    if (!CalcOpen) return site;
    db::Transaction& tra = IBTransaction;
    db::Statement subst(tra, QStringLiteral("select SUBST_NAME from SUBSTANCES_C where SUBST_ID = ?"));
    subst.setParam(0, qlonglong(m_subst));
    subst.open();
    if (subst.fetch())
        return QStringLiteral("%1 / %2  %3\r\n\r\n%4").arg(m_subst / 100000).arg(m_subst % 100000).arg(subst.value(0).toString(), site);
    db::Statement group(tra, QStringLiteral("select GROUP_ID from GROUP_SUM_C where GROUP_ID = ?"));
    group.setParam(0, qlonglong(m_subst));
    group.open();
    if (group.fetch()) return QStringLiteral("Група сумації %1\r\n\r\n%2").arg(group.value(0).toString(), site);
    return site;
}

// The result tables are printed from IBQueryResP with the current choice; other tables use the
// base printing.
void TDataModuleCalc::PrintTable(int number)
{
    if (number < 21 || number > 23) {
        ReportTables::PrintTable(number);
        return;
    }
    if (!CalcOpen) return;
    const PrintForm* form = calcPrintForm(number);
    setResultParams();
    preparePrintColumns(IBQueryResP, *form);
    // Closed so the document reads the results again with the parameters just set.
    IBQueryResP.close();
    // The caption, then the results' table where the form's "-" stands.
    preparePlaceholders(IBQueryComment, {{QStringLiteral("_COMMENTS"), QStringLiteral("КОМЕНТАР")}, {QStringLiteral("_TAB"), QStringLiteral("-"), -1}});
    // The caption dataset comes first, then the results, matching the placeholders prepared above.
    produceDocument({&IBQueryComment, &IBQueryResP}, QString::fromLatin1(form->templ));
}

} // namespace aeris::reports
