// The impact-assessment module: its datasets and how they read, show and print.
//
// A substance code is shown as its two parts one over the other. A cleaning unit missing on one
// side, and a measure without a name, are stored as "-" (the key columns are never empty) and
// shown blank; a blank entry stores "-" again.
#include "d_ovns.h"

#include "u_error.h"
#include "u_ovns_layouts.h"
#include "u_paths.h"
#include "u_pickerport.h"
#include "u_refdata.h"
#include "u_reportcells.h"
#include "u_seams.h"
#include "u_t21.h"

#include <QLocale>

namespace aeris::reports {
namespace {

const TableQuery<TDataModuleOvns> kTableSql[] = {
    {201, &TDataModuleOvns::IBQueryEmisSubst, &TDataModuleOvns::IBQueryEmisSubstP, "IBQueryEmisSubst", "EMIS_SUBST",
     "select * from EMIS_SUBST order by SUBST_ID"},
    {202, &TDataModuleOvns::IBQueryEmisSrc, &TDataModuleOvns::IBQueryEmisSrcP, "IBQueryEmisSrc", "EMISSION_SRC",
     "select * from EMISSION_SRC order by SITE_ID, EMISSRC_ID"},
    {203, &TDataModuleOvns::IBQueryEmisDat, &TDataModuleOvns::IBQueryEmisDatP, "IBQueryEmisDat", "EMISSION_DAT",
     "select * from EMISSION_DAT order by SITE_ID, EMISSRC_ID, SUBST_ID"},
    {204, &TDataModuleOvns::IBQuerySalvo, &TDataModuleOvns::IBQuerySalvoP, "IBQuerySalvo", "SALVO_DAT",
     "select * from SALVO_DAT order by SITE_ID, EMISSRC_ID, SUBST_ID"},
    {205, &TDataModuleOvns::IBQueryGou, &TDataModuleOvns::IBQueryGouP, "IBQueryGou", "GOU_DAT",
     "select * from GOU_DAT order by SITE_ID, EMISSRC_ID, GOU_NAME, GOU_NAME_P, SUBST_ID"},
    {207, &TDataModuleOvns::IBQuery01gdk, &TDataModuleOvns::IBQuery01gdkP, "IBQuery01gdk", "GDK_01",
     "select * from GDK_01 order by SITE_ID, EMISSRC_ID, SUBST_ID"},
    {208, &TDataModuleOvns::IBQueryMeas, &TDataModuleOvns::IBQueryMeasP, "IBQueryMeas", "MEASURES_DAT",
     "select * from MEASURES_DAT order by SITE_ID, EMISSRC_ID, MEAS_NAME, SUBST_ID"},
    {209, &TDataModuleOvns::IBQueryNorm, &TDataModuleOvns::IBQueryNormP, "IBQueryNorm", "NORMAT",
     "select * from NORMAT order by SITE_ID, EMISSRC_ID, SUBST_ID"},
    {210, &TDataModuleOvns::IBQueryProp, &TDataModuleOvns::IBQueryPropP, "IBQueryProp", "PROPOS",
     "select * from PROPOS order by SITE_ID, EMISSRC_ID, SUBST_ID"},
    {211, &TDataModuleOvns::IBQueryCtrl, &TDataModuleOvns::IBQueryCtrlP, "IBQueryCtrl", "CTRL",
     "select * from CTRL order by SITE_ID, EMISSRC_ID, POINT_ID, SUBST_ID"},
    {212, &TDataModuleOvns::IBQueryConc, &TDataModuleOvns::IBQueryConcP, "IBQueryConc", "EARTH_C",
     "select * from EARTH_C order by SITE_ID, POINT_ID, SUBST_ID"},
    {301, &TDataModuleOvns::IBQueryNCalc, &TDataModuleOvns::IBQueryNCalcP, "IBQueryNCalc", "N_CALC",
     "select * from N_CALC order by SITE_ID, SUBST_ID"},
    {306, &TDataModuleOvns::IBQueryNCtrl, &TDataModuleOvns::IBQueryNCtrlP, "IBQueryNCtrl", "N_CTRL",
     "select * from N_CTRL order by SITE_ID, SUBST_ID"},
};

// The printed forms that number their rows: the number is the row's place in the printed order
// (for table 210 the place of its substance), counted by the database.
const char* const kPrintSql201 =
    "select row_number() over (order by SUBST_ID) as \"_RECNO\", e.* from EMIS_SUBST e order by SUBST_ID";
const char* const kPrintSql301 =
    "select row_number() over (order by SITE_ID, SUBST_ID) as \"_RECNO\", n.* from N_CALC n order by SITE_ID, SUBST_ID";
const char* const kPrintSql306 =
    "select row_number() over (order by SITE_ID, SUBST_ID) as \"_RECNO\", n.* from N_CTRL n order by SITE_ID, SUBST_ID";
// Each substance's source rows followed by its totals, whose source number is null: null sorts
// last, after the sources.
const char* const kPrintSql210 =
    "select dense_rank() over (order by SITE_ID, SUBST_ID) as \"_RECNO\", SITE_ID, SUBST_ID, SUBST_NAME, EMISSRC_ID, GS_1, "
    "GS_2, GS_3, GS_4, GS_5, GS_GDV\n"
    "from\n"
    "(\n"
    "select SITE_ID, SUBST_ID, SUBST_NAME, EMISSRC_ID, GS_1, GS_2, GS_3, GS_4, GS_5, GS_GDV\n"
    "from PROPOS\n"
    "union all\n"
    "select SITE_ID, SUBST_ID, SUBST_NAME, NULL, sum(GS_1), sum(GS_2), sum(GS_3), sum(GS_4), sum(GS_5), sum(GS_GDV)\n"
    "from PROPOS\n"
    "group by SITE_ID, SUBST_ID, SUBST_NAME\n"
    ")\n"
    "order by SITE_ID, SUBST_ID, EMISSRC_ID nulls last";
// Table 209: the totals of the object, a section per substance, in it a row per source.
const char* const kSums =
    "sum(GS_1) as GS_1, sum(GS_2) as GS_2, sum(GS_3) as GS_3, sum(GS_4) as GS_4, sum(GS_5) as GS_5, sum(GS_GDV) as GS_GDV, "
    "sum(TR_1) as TR_1, sum(TR_2) as TR_2, sum(TR_3) as TR_3, sum(TR_4) as TR_4, sum(TR_5) as TR_5, sum(TR_GDV) as TR_GDV, "
    "max(YEAR_GDV) as YEAR_GDV";
// The amounts of a 209 section and their placeholders, in the order the form shows them.
const std::pair<const char*, const char*> kNormAmounts[] = {
    {"GS_1", "ГС1"}, {"TR_1", "ТР1"}, {"GS_2", "ГС2"}, {"TR_2", "ТР2"}, {"GS_3", "ГС3"}, {"TR_3", "ТР3"}, {"GS_4", "ГС4"},
    {"TR_4", "ТР4"}, {"GS_5", "ГС5"}, {"TR_5", "ТР5"}, {"GS_GDV", "ГС"},  {"TR_GDV", "ТР"}, {"YEAR_GDV", "РІК"},
};
const std::pair<const char*, const char*> kMeteoFields[] = {
    {"KOEF_STRAT", "СТРАТ"}, {"KOEF_RELIEF", "РЕЛЬЄФ"}, {"TEMP_MAX", "МАКС"}, {"TEMP_MIN", "МІН"},
    {"N", "ПН"},             {"NE", "ПНСХ"},           {"E", "СХ"},          {"SE", "ПДСХ"},
    {"S", "ПД"},             {"SW", "ПДЗХ"},           {"W", "ЗХ"},          {"NW", "ПНЗХ"},
};

const QString kDash = QStringLiteral("-");

} // namespace

TDataModuleOvns::TDataModuleOvns(AppPaths& paths, ref::ReferenceData& substRef, QObject* parent)
    : QObject(parent), ReportTables(paths, substRef, QStringLiteral("OVNS.FDB"), QStringLiteral("ОВНС, повітря"), ovnsPickCells())
{
    setupDatasets();
}

TDataModuleOvns::~TDataModuleOvns() { CloseImpactDatabase(); }

void TDataModuleOvns::setupDatasets()
{
    for (const auto& t : kTableSql) {
        addTable(t.number, this->*t.data, this->*t.print, t.name, t.relation, t.sql, ovnsTable(t.number), ovnsKey(t.number),
                 ovnsPrintForm(t.number));
        defineDisplayFields(this->*t.data);
    }
    IBQueryEmisSubstP.setSql(QString::fromLatin1(kPrintSql201));
    IBQueryPropP.setSql(QString::fromLatin1(kPrintSql210));
    IBQueryNCalcP.setSql(QString::fromLatin1(kPrintSql301));
    IBQueryNCtrlP.setSql(QString::fromLatin1(kPrintSql306));
    IBQueryNorm0P.setName(QStringLiteral("IBQueryNorm0P"));
    IBQueryNorm0P.setTransaction(&IBTransaction);
    IBQueryNorm0P.setSql(QStringLiteral("select %1\nfrom NORMAT").arg(QLatin1String(kSums)));
    IBQueryNormP.setSql(QStringLiteral("select row_number() over (order by SUBST_ID) as \"_RECNO\", SUBST_ID, SUBST_NAME,\n%1 from NORMAT\n"
                                       "group by SUBST_ID, SUBST_NAME\norder by subst_id")
                            .arg(QLatin1String(kSums)));
    IBQueryNormSP.setName(QStringLiteral("IBQueryNormSP"));
    IBQueryNormSP.setTransaction(&IBTransaction);
    IBQueryNormSP.setSql(QStringLiteral("select * from NORMAT\nwhere subst_id = :subst_id\norder by emissrc_id"));
    IBQueryNormSP.setMaster(&IBQueryNormP);
    // The sections of a 209 form are fields of no value that stand where they are filled.
    IBQueryNorm0P.addCalculatedField(QStringLiteral("_SECTION_1"), db::FieldType::Integer);
    IBQueryNormP.addCalculatedField(QStringLiteral("_SECTION_2"), db::FieldType::Integer);
    for (const auto& t : kTableSql) defineDisplayFields(this->*t.print);
    defineDisplayFields(IBQueryNormSP);

    for (db::Dataset* ds : {&IBQueryMeteo, &IBQueryMeteoP}) {
        ds->setTransaction(&IBTransaction);
        ds->setSql(QStringLiteral("select * from METEO"));
    }
    IBQueryMeteo.setName(QStringLiteral("IBQueryMeteo"));
    IBQueryMeteoP.setName(QStringLiteral("IBQueryMeteoP"));
    IBQueryMeteo.setUpdateTable(QStringLiteral("METEO"), QStringLiteral("KOEF_STRAT"));

    guardListDelete(IBQuerySelSubst, QStringLiteral("Ви дійсно бажаєте видалити речовину з розділу ОВНС? При цьому усі записи з посиланням на "
                                                     "цю речовину в таблицях ОВНС буде також ВИДАЛЕНО!"));
}

void TDataModuleOvns::defineDisplayFields(db::Dataset& ds)
{
    const QString name = ds.name();
    auto declared = [&ds](const char* field) -> db::Field& { return ds.declareField(QString::fromLatin1(field)); };
    // Every dataset of a table holds a substance but the sources' (202); declaring the field
    // there would add a column the relation lacks.
    if (!name.startsWith(QLatin1String("IBQueryEmisSrc"))) {
        db::Field& id = declared("SUBST_ID");
        id.onGetText = [](const db::Field& f, bool) { return f.isNull() ? QString() : obj::FormatSubstCode(f.asLargeInt(), obj::kSubstSepCells); };
        id.onSetText = [](db::Field& f, const QString& text) {
            const qint64 n = obj::ParseSubstCode(text);
            if (n != 0) f.setValue(qlonglong(n));
        };
    }
    auto dashName = [&](const char* field) {
        db::Field& f = declared(field);
        f.onGetText = [](const db::Field& f, bool) {
            const QString t = f.asString();
            return t == kDash ? QString() : t;
        };
        f.onSetText = [](db::Field& f, const QString& text) { f.setValue(obj::trimmed(text).isEmpty() ? kDash : text); };
    };
    if (name.startsWith(QLatin1String("IBQueryGou"))) {
        addCodeWithText(ds, "GOU_SUM", "GOU_CLASS", "GOU_CODE", QStringLiteral(" "));
        addCodeWithText(ds, "GOU_P_SUM", "GOU_CLASS_P", "GOU_CODE_P", QStringLiteral(" "));
        dashName("GOU_NAME");
        dashName("GOU_NAME_P");
    }
    if (name.startsWith(QLatin1String("IBQueryMeas"))) dashName("MEAS_NAME");
}

bool TDataModuleOvns::OpenImpactDatabase(const QString& projectFolder)
{
    CloseImpactDatabase();
    if (!openDatabase(projectFolder)) {
        CloseImpactDatabase();
        return false;
    }
    ImpactOpen = true;
    return true;
}

bool TDataModuleOvns::CloseImpactDatabase()
{
    if (!closeDatabase({&IBQueryMeteoP, &IBQueryNormSP, &IBQueryNorm0P, &IBQueryMeteo})) {
        ImpactOpen = IBDatabase.connected() && IBTransaction.active();
        return false;
    }
    ImpactOpen = false;
    return true;
}

// ---- the viewer's contract

void TDataModuleOvns::DefineTable(int number, TableGrid& grid)
{
    ReportTables::DefineTable(number, grid);
    // The list of substances emitted is made from the reference.
    if (number == 201 && pickers) {
        pickers->setFullList(PickerPort::Substance, true);
        pickers->show2TP(true);
        pickers->showDelete(PickerPort::Substance, false);
    }
}

void TDataModuleOvns::initRow(int, db::Dataset& ds)
{
    // A new row's unit or measure is "-" until a name is entered: a blank cell is no entry.
    if (ds.state() != db::DatasetState::Insert) return;
    for (const char* name : {"GOU_NAME", "GOU_NAME_P", "MEAS_NAME"})
        if (db::Field* f = ds.findField(QString::fromLatin1(name)); f && f->isNull()) f->setValue(kDash);
}

void TDataModuleOvns::substancePicked(int number, int row, TableGrid& grid, db::Dataset& list, bool full)
{
    if (number != 201 || !full) return;
    // The limit value the assessment names: the safe reference level where there is one, else
    // the maximum single, else the daily mean limit concentration.
    const db::Field* limit = nullptr;
    for (const char* name : {"OBRV", "GDK_MAX", "GDK_DAY"}) {
        const db::Field* f = list.findField(QString::fromLatin1(name));
        if (!f) continue;
        limit = f;
        if (!f->isNull() && f->asFloat() > 0) break;
    }
    if (limit) grid.setCell(2, row, limit->displayText());
    if (const db::Field* danger = list.findField(QStringLiteral("DANGER_CLASS"))) grid.setCell(3, row, danger->displayText());
}

// ---- printing

void TDataModuleOvns::PrintTable(int number)
{
    if (number == 209) printNormatives();
    else ReportTables::PrintTable(number);
}

void TDataModuleOvns::printNormatives()
{
    if (!ImpactOpen) return;
    const std::vector<Placeholder> amounts = placeholders(kNormAmounts);
    auto withHead = [&](std::vector<Placeholder> head) {
        head.insert(head.end(), amounts.begin(), amounts.end());
        return head;
    };
    preparePlaceholders(IBQueryNorm0P, withHead({{QStringLiteral("_SECTION_1"), QStringLiteral("РЕЧОВИНА"), -1}}));
    preparePlaceholders(IBQueryNormP, withHead({{QStringLiteral("_RECNO"), QStringLiteral("Н")},
                                                {QStringLiteral("SUBST_ID"), QStringLiteral("КОД")},
                                                {QStringLiteral("SUBST_NAME"), QStringLiteral("НАЗВА")},
                                                {QStringLiteral("_SECTION_2"), QStringLiteral("НОРМАТ"), -2}}));
    preparePlaceholders(IBQueryNormSP, withHead({{QStringLiteral("EMISSRC_ID"), QStringLiteral("НД")}}));
    // The sections open their datasets as they reach them.
    IBQueryNormP.close();
    IBQueryNormSP.close();
    produceDocument({&IBQueryNorm0P, &IBQueryNormP, &IBQueryNormSP}, QStringLiteral("ovns_norm"));
}

// ---- the meteorology page

bool TDataModuleOvns::SaveMeteo()
{
    try {
        if (IBQueryMeteo.editing()) IBQueryMeteo.post();
        if (IBQueryMeteo.active() && IBQueryMeteo.updatesPending()) db::applyAndCommit(IBTransaction, {&IBQueryMeteo}, true);
        return true;
    } catch (const Error&) {
        showMessage(QStringLiteral("Помилка при збереженні форми"), QStringLiteral("Помилка"), MsgIcon::Error);
        return false;
    }
}

void TDataModuleOvns::PrintMeteo()
{
    if (!ImpactOpen) return;
    preparePlaceholders(IBQueryMeteoP, placeholders(kMeteoFields));
    produceDocument({&IBQueryMeteoP}, QStringLiteral("ovns_meteo"));
}

} // namespace aeris::reports
