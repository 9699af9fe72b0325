/*
 * Keeps one object-database state open for editing through a connection, one transaction and
 * master–detail datasets. Sources own evolving sources, gas-cleaning units and emissions, while
 * evolving sources and units own their data. setupDatasets wires field conversions, new-row
 * defaults, reference name filling and save hooks that store a master before any row below it is
 * entered. SaveDataset is the one save path: it posts, stores the details first, then applies and
 * commits the dataset. OpenState chooses or copies the state file and opens the lists masters
 * first; CloseState saves the upper lists and closes everything in reverse. The module also
 * exports the DBF set and fills the report databases.
 */
#include "d_obj.h"

#include "u_baseyear.h"
#include "u_codepage.h"
#include "u_error.h"
#include "u_files.h"
#include "u_objschema.h"
#include "u_paths.h"
#include "u_refdata.h"
#include "u_seams.h"
#include "u_srctype.h"
#include "u_substcode.h"
#include "u_reportdb.h"
#include "u_ovnsmeasures.h"
#include "u_staterows.h"
#include "u_t21.h"
#include "u_transfer.h"

#include <QFileInfo>
#include <QHash>
#include <QScopeGuard>
#include <cmath>

namespace aeris::obj {
namespace {

const QString kDeleteQuestion = QStringLiteral(
    "Ви впевнені, що бажаєте видалити запис? Уся інформація у базі, пов'язана з ним, буде також видалена!");

// An empty table name leaves the dataset with no update table, so it is only read.
void defineDataset(db::Dataset& ds, db::Transaction& tra, const char* name, const char* sql, const QString& table,
                   const QString& keys)
{
    ds.setName(QString::fromLatin1(name));
    ds.setTransaction(&tra);
    ds.setSql(QString::fromUtf8(sql));
    if (!table.isEmpty()) ds.setUpdateTable(table, keys);
}

// Substance codes are shown "00412 / 301" and typed in any form that parses.
void substanceCodeConversion(db::Field& f)
{
    f.onGetText = [](const db::Field& fl, bool) { return substIdText(fl.value()); };
    f.onSetText = [](db::Field& fl, const QString& text) {
        // Only a blank entry is ignored; any other text that does not parse throws.
        if (text.trimmed().isEmpty()) return; // an empty entry leaves the code as it was
        const auto id = parseSubstId(text);
        // The throw leaves the field's value unchanged and reports the text back to the editor.
        if (!id) throw db::DatasetError(QStringLiteral("'%1' is not a valid substance code").arg(text));
        fl.setValue(qlonglong(*id));
    };
}

void confirmDelete(db::Dataset&)
{
    // Any answer other than Yes throws Abort, which cancels the deletion.
    if (seams().messages->show(kDeleteQuestion, QStringLiteral("Увага!"), MsgIcon::Question, BtnYes | BtnNo) != Answer::Yes)
        throw db::Abort();
}

} // namespace

TDataModuleObj::TDataModuleObj(AppPaths& paths, ref::ReferenceData& substRef, ref::ReferenceData& prodRef, QObject* parent)
    : QObject(parent), m_paths(paths), m_substRef(substRef), m_prodRef(prodRef)
{
    IBDatabase.setParams(db::standardConnectParams());
    // Errors instead of waits: one user, and a lock held elsewhere must not freeze the window.
    IBTransaction.setOptions(db::TxReadCommitted | db::TxRecVersion | db::TxNoWait);
    setupDatasets();
}

TDataModuleObj::~TDataModuleObj()
{
    // The datasets go before their details' handlers could save into a closed database.
    for (db::Dataset* ds : editableDatasets()) {
        ds->beforeClose = nullptr;
        ds->beforeOpen = nullptr;
    }
}

QString TDataModuleObj::infoFile() const { return m_paths.referenceFile(); }

// The nine datasets with update tables, masters before their details; the destructor and the
// report transfer use this order.
std::vector<db::Dataset*> TDataModuleObj::editableDatasets()
{
    return {&IBQuerySites, &IBQueryPro, &IBQuerySubst, &IBQueryEmisSrc, &IBQueryEvolSrc,
            &IBQueryGou, &IBQueryEmisData, &IBQueryEvolData, &IBQueryGouData};
}

void TDataModuleObj::setupDatasets()
{
    // The data tables' keys gain EMIS_TYPE: keys "A;B" become "A;B;EMIS_TYPE", while their queries
    // read only type 0.
    auto withType = [](const QString& keys) { return keys + QStringLiteral(";EMIS_TYPE"); };
    defineDataset(IBQuerySites, IBTransaction, "IBQuerySites", "select * from PROD_SITES order by SITE_ID", kProdSites, kKeyProdSites);
    defineDataset(IBQueryPro, IBTransaction, "IBQueryPro", "select * from PRODUCTIONS order by PROD_ID", kProductions, kKeyProductions);
    defineDataset(IBQuerySubst, IBTransaction, "IBQuerySubst", "select s.* from SUBSTANCES s order by s.SUBST_ID", kSubstances, kKeySubstances);
    defineDataset(IBQueryEmisSrc, IBTransaction, "IBQueryEmisSrc", "select e.* from EMISSION_SRC e order by e.site_id, e.emissrc_id",
                  kEmissionSrc, kKeyEmissionSrc);
    // Its :site_id and :emissrc_id parameters bear the names of IBQueryEmisSrc's columns, its
    // master set below; the other detail queries follow the same pattern.
    defineDataset(IBQueryEvolSrc, IBTransaction, "IBQueryEvolSrc",
                  "select v.* from EVOLVING_SRC v where v.site_id = :site_id and v.emissrc_id = :emissrc_id order by v.site_id, v.emissrc_id, v.evolsrc_id",
                  kEvolvingSrc, kKeyEvolvingSrc);
    defineDataset(IBQueryGou, IBTransaction, "IBQueryGou",
                  "select g.* from GOU g where g.site_id = :site_id and g.emissrc_id = :emissrc_id order by g.site_id, g.emissrc_id, g.chain_pos, g.vent_id",
                  kGou, kKeyGou);
    defineDataset(IBQueryEmisData, IBTransaction, "IBQueryEmisData",
                  "select d.* from EMISSION_DATA d where d.site_id = :site_id and d.emissrc_id = :emissrc_id and d.emis_type = 0 order by d.site_id, d.emissrc_id, d.subst_id, d.emis_type",
                  kEmissionData, withType(kKeyEmissionData));
    defineDataset(IBQueryEvolData, IBTransaction, "IBQueryEvolData",
                  "select d.* from EVOLVING_DATA d where d.site_id = :site_id and d.emissrc_id = :emissrc_id and d.evolsrc_id = :evolsrc_id and d.emis_type = 0 order by d.site_id, d.emissrc_id, d.evolsrc_id, d.subst_id, d.emis_type",
                  kEvolvingData, withType(kKeyEvolvingData));
    defineDataset(IBQueryGouData, IBTransaction, "IBQueryGouData",
                  "select d.* from GOU_DATA d where d.site_id = :site_id and d.emissrc_id = :emissrc_id and d.chain_pos = :chain_pos and d.vent_id = :vent_id and d.emis_type = 0 order by d.site_id, d.emissrc_id, d.chain_pos, d.vent_id, d.subst_id, d.emis_type",
                  kGouData, withType(kKeyGouData));
    // Every source's place and shape, read only, with no update table.
    defineDataset(IBQuerySrc, IBTransaction, "IBQuerySrc",
                  "select site_id, emissrc_id, x1, y1, x2, y2, angle, emissrc_type from EMISSION_SRC order by site_id, emissrc_id",
                  QString(), QString());
    // The two reference lists run on the reference databases' own transactions, not on
    // IBTransaction.
    defineDataset(IBQuerySelSubstAll, m_substRef.transaction(), "IBQuerySelSubstAll", "select * from SUBST", QString(), QString());
    defineDataset(IBQuerySelProAll, m_prodRef.transaction(), "IBQuerySelProAll", "select PROD_ID, PROD_NAME from PROD", QString(), QString());

    // Three levels: sources, then evolving sources and units, then their data.
    IBQueryEvolSrc.setMaster(&IBQueryEmisSrc);
    IBQueryGou.setMaster(&IBQueryEmisSrc);
    IBQueryEmisData.setMaster(&IBQueryEmisSrc);
    IBQueryEvolData.setMaster(&IBQueryEvolSrc);
    IBQueryGouData.setMaster(&IBQueryGou);

    // Field conversions.
    db::Field& type = IBQueryEmisSrc.declareField(QStringLiteral("EMISSRC_TYPE"));
    // The source type is stored as a number and shown and typed as text through the source-type
    // conversions.
    type.onGetText = [](const db::Field& f, bool) { return sourceTypeText(f.value()); };
    type.onSetText = [](db::Field& f, const QString& text) { f.setValue(sourceTypeFromText(text)); };
    for (db::Dataset* ds : {&IBQueryEmisData, &IBQueryEvolData, &IBQueryGouData, &IBQuerySubst})
        substanceCodeConversion(ds->declareField(QStringLiteral("SUBST_ID")));

    // The substance list as the substance picker reads it.
    IBQuerySubst.addCalculatedField(QStringLiteral("SUBST_2TP_ID"), db::FieldType::Integer).setDisplayFormat(QStringLiteral("00000"));
    IBQuerySubst.addCalculatedField(QStringLiteral("SUBST_GDK_ID"), db::FieldType::Integer);
    IBQuerySubst.addCalculatedField(QStringLiteral("SUBST_2TP_NAME"), db::FieldType::Text, 255);
    IBQuerySubst.addCalculatedField(QStringLiteral("SUBST_GDK_NAME"), db::FieldType::Text, 255);
    IBQuerySubst.onCalcFields = [](db::Dataset& d) {
        const QVariant id = d[QStringLiteral("SUBST_ID")].value();
        if (id.isValid() && !id.isNull()) {
            const qint64 v = id.toLongLong();
            // A part of 0 leaves its column null, so a code without a 2-ТП or ГДК part shows
            // nothing there.
            if (tp2Part(v) > 0) d[QStringLiteral("SUBST_2TP_ID")].setValue(int(tp2Part(v)));
            if (gdkPart(v) > 0) d[QStringLiteral("SUBST_GDK_ID")].setValue(int(gdkPart(v)));
        }
        // The ГДК name copies SUBST_NAME; SUBST_2TP_NAME is not filled here.
        d[QStringLiteral("SUBST_GDK_NAME")].setValue(d[QStringLiteral("SUBST_NAME")].value());
    };

    // Saving moments: a master row reaches the database before any row below it is entered,
    // and a detail list is saved as soon as it is left.
    // A master that could not be saved stops the row below it: entered now, that row would be
    // stored under whatever master row is current after the failure.
    auto save = [this](db::Dataset& ds) {
        if (!SaveDataset(ds)) throw db::Abort();
    };
    // Evolving sources, units and emissions all need only their source saved first.
    auto saveSource = [save, this](db::Dataset&) { save(IBQueryEmisSrc); };
    for (db::Dataset* ds : {&IBQueryEvolSrc, &IBQueryGou, &IBQueryEmisData}) {
        ds->beforeEdit = saveSource;
        ds->beforeInsert = saveSource;
    }
    // The order matters: the source is saved before the evolving source that hangs under it.
    auto saveEvol = [save, this](db::Dataset&) {
        save(IBQueryEmisSrc);
        save(IBQueryEvolSrc);
    };
    IBQueryEvolData.beforeEdit = saveEvol;
    IBQueryEvolData.beforeInsert = saveEvol;
    auto saveGou = [save, this](db::Dataset&) {
        save(IBQueryEmisSrc);
        save(IBQueryGou);
    };
    // Unit data saves its masters before an insert only; edits of existing unit data are not given
    // this hook.
    IBQueryGouData.beforeInsert = saveGou;
    // Opening only saves: a unit that could not be saved still shows its stored efficiencies.
    IBQueryGouData.beforeOpen = [this](db::Dataset&) {
        SaveDataset(IBQueryEmisSrc);
        SaveDataset(IBQueryGou);
    };
    // Each detail list saves itself when closed, which happens as its master's row changes; a
    // failed save here has already shown its message.
    for (db::Dataset* ds : {&IBQueryEvolSrc, &IBQueryGou, &IBQueryEmisData, &IBQueryEvolData, &IBQueryGouData})
        ds->beforeClose = [this](db::Dataset& d) { SaveDataset(d); };

    // New-row defaults; count + 1 is the number of rows before the new one, plus one.
    IBQueryEmisSrc.afterInsert = [this](db::Dataset& d) {
        // With the site list closed the source gets site 0.
        d[QStringLiteral("SITE_ID")].setValue(IBQuerySites.active() ? IBQuerySites[QStringLiteral("SITE_ID")].asInteger() : 0);
        d[QStringLiteral("EMISSRC_ID")].setValue(d.recordCount());
    };
    IBQueryEvolSrc.afterInsert = [this](db::Dataset& d) {
        d[QStringLiteral("SITE_ID")].setValue(IBQueryEmisSrc[QStringLiteral("SITE_ID")].asInteger());
        d[QStringLiteral("EMISSRC_ID")].setValue(IBQueryEmisSrc[QStringLiteral("EMISSRC_ID")].asInteger());
        d[QStringLiteral("EVOLSRC_ID")].setValue(d.recordCount());
        // The current production, or 0 when the production list is closed.
        d[QStringLiteral("PROD_ID")].setValue(IBQueryPro.active() ? IBQueryPro[QStringLiteral("PROD_ID")].asInteger() : 0);
    };
    IBQueryGou.afterInsert = [this](db::Dataset& d) {
        d[QStringLiteral("SITE_ID")].setValue(IBQueryEmisSrc[QStringLiteral("SITE_ID")].asInteger());
        d[QStringLiteral("EMISSRC_ID")].setValue(IBQueryEmisSrc[QStringLiteral("EMISSRC_ID")].asInteger());
        d[QStringLiteral("CHAIN_POS")].setValue(d.recordCount());
        // A new unit starts without a ventilation link (0).
        d[QStringLiteral("VENT_ID")].setValue(0);
    };
    IBQueryEmisData.afterInsert = [this](db::Dataset& d) {
        d[QStringLiteral("SITE_ID")].setValue(IBQueryEmisSrc[QStringLiteral("SITE_ID")].asInteger());
        d[QStringLiteral("EMISSRC_ID")].setValue(IBQueryEmisSrc[QStringLiteral("EMISSRC_ID")].asInteger());
        d[QStringLiteral("EMIS_TYPE")].setValue(0);
    };
    IBQueryEvolData.afterInsert = [this](db::Dataset& d) {
        // The key columns are copied from the current evolving source by name.
        for (const char* k : {"SITE_ID", "EMISSRC_ID", "EVOLSRC_ID"})
            d[QLatin1String(k)].setValue(IBQueryEvolSrc[QLatin1String(k)].asInteger());
        d[QStringLiteral("EMIS_TYPE")].setValue(0);
    };
    IBQueryGouData.afterInsert = [this](db::Dataset& d) {
        for (const char* k : {"SITE_ID", "EMISSRC_ID", "VENT_ID", "CHAIN_POS"})
            d[QLatin1String(k)].setValue(IBQueryGou[QLatin1String(k)].asInteger());
        d[QStringLiteral("EMIS_TYPE")].setValue(0);
    };

    // Names left empty in the object come from the reference.
    IBQuerySubst.afterOpen = [this](db::Dataset& d) {
        try {
            fillNamesFromReference(d, QStringLiteral("SUBST_ID"), QStringLiteral("SUBST_NAME"), substanceReference(),
                                   QStringLiteral("SUBST_ID"), QStringLiteral("SUBST_NAME"));
        } catch (const Error&) {
        }
    };
    IBQueryPro.afterOpen = [this](db::Dataset& d) {
        try {
            fillNamesFromReference(d, QStringLiteral("PROD_ID"), QStringLiteral("PROD_NAME"), productionReference(),
                                   QStringLiteral("PROD_ID"), QStringLiteral("PROD_NAME"));
        } catch (const Error&) {
        }
    };
    // Moves the substance list to the first emission's substance, so the picker starts on it.
    IBQueryEmisData.afterOpen = [this](db::Dataset& d) {
        if (IBQuerySubst.active() && !d.isEmpty())
            IBQuerySubst.locate(QStringLiteral("SUBST_ID"), d[QStringLiteral("SUBST_ID")].value());
    };
    IBQueryEvolSrc.afterOpen = [this](db::Dataset& d) {
        try {
            if (IBQueryPro.active() && !d.isEmpty())
                IBQueryPro.locate(QStringLiteral("PROD_ID"), d[QStringLiteral("PROD_ID")].value());
        } catch (const Error&) {
        }
    };
    // An empty list emits nothing, so the map keeps its last mark.
    IBQueryEmisSrc.afterScroll = [this](db::Dataset& d) {
        if (d.isEmpty()) return;
        emit currentSourceChanged(currentSourceMark());
    };
    // Only the three top lists ask before deleting, since their rows carry others below them.
    for (db::Dataset* ds : {&IBQuerySubst, &IBQueryPro, &IBQuerySites}) ds->beforeDelete = confirmDelete;
}

// A default mark is returned when the list is closed, when it is empty and not inserting, or when
// the source has no X1/Y1.
SourceMark TDataModuleObj::currentSourceMark() const
{
    const db::Dataset& d = IBQueryEmisSrc;
    SourceMark m;
    if (!d.active() || (d.isEmpty() && !d.editing())) return m;
    // A source without its place is on no map (the mark of number 0 is not drawn).
    if (d[QStringLiteral("X1")].isNull() || d[QStringLiteral("Y1")].isNull()) return m;
    m.id = d[QStringLiteral("EMISSRC_ID")].asInteger();
    m.x1 = d[QStringLiteral("X1")].asFloat();
    m.y1 = d[QStringLiteral("Y1")].asFloat();
    m.x2 = d[QStringLiteral("X2")].asFloat();
    m.y2 = d[QStringLiteral("Y2")].asFloat();
    // Stored in degrees and converted to radians: 90 gives π/2.
    m.angle = d[QStringLiteral("ANGLE")].asFloat() * M_PI / 180.0;
    m.type = d[QStringLiteral("EMISSRC_TYPE")].asInteger();
    return m;
}

// The reference is opened only when at least one row lacks a name. Reference codes are compared as
// trimmed text against the rows' code text, and each unnamed row with a known, non-empty name is
// edited and posted once.
void TDataModuleObj::fillNamesFromReference(db::Dataset& ds, const QString& idField, const QString& nameField,
                                            db::Dataset& reference, const QString& refId, const QString& refName)
{
    // One pass over the reference builds the lookup; the rows are then visited once.
    QHash<QString, QString> names;
    bool anyEmpty = false;
    for (int r = 0; r < ds.recordCount() && !anyEmpty; ++r)
        anyEmpty = ds.valueAt(r, ds[nameField].index()).toString().isEmpty();
    if (!anyEmpty) return;
    if (!reference.active()) reference.open();
    const int idCol = reference[refId].index(), nameCol = reference[refName].index();
    // Walking backwards means an earlier row's insert replaces a later one's, so the first row for
    // each code is what stays.
    for (int r = reference.recordCount() - 1; r >= 0; --r) // the first row of a code wins
        names.insert(reference.valueAt(r, idCol).toString().trimmed(), reference.valueAt(r, nameCol).toString());
    // Row numbers are 1-based here (r + 1 below); with no current row (0) the position is not
    // restored.
    const int keep = ds.recNo();
    for (int r = 0; r < ds.recordCount(); ++r) {
        if (!ds.valueAt(r, ds[nameField].index()).toString().isEmpty()) continue;
        const auto it = names.constFind(ds.valueAt(r, ds[idField].index()).toString());
        if (it == names.constEnd() || it->isEmpty()) continue;
        ds.setRecNo(r + 1);
        ds.edit();
        ds[nameField].setValue(*it);
        ds.post();
    }
    if (keep > 0) ds.setRecNo(keep);
}

// Reconnects on every call when needed, so the reference file named by infoFile is used, but opens
// the list only once.
db::Dataset& TDataModuleObj::substanceReference()
{
    m_substRef.ensureConnected(infoFile());
    if (!IBQuerySelSubstAll.active()) IBQuerySelSubstAll.open();
    return IBQuerySelSubstAll;
}

// Throws when no state is open; the templates are taken from the utilities folder.
arm::ExportOutcome TDataModuleObj::ExportDbfSet(const QString& folder)
{
    if (!StateOpen) throw Error(QStringLiteral("Дані об'єкта не відкрито"));
    return arm::ExportDbfSet(IBTransaction, m_paths.utilsDir(), folder);
}

// Maps each ГДК code to the full SUBST_ID of the first reference row having it; rows with a null
// code are skipped.
QHash<qint64, qint64> TDataModuleObj::substancesByGdkCode()
{
    db::Dataset& ref = substanceReference();
    const int gdk = ref[QStringLiteral("SUBST_GDK_ID")].index();
    const int id = ref[QStringLiteral("SUBST_ID")].index();
    QHash<qint64, qint64> out;
    out.reserve(ref.recordCount());
    for (int r = 0; r < ref.recordCount(); ++r) {
        const QVariant code = ref.valueAt(r, gdk);
        if (code.isNull() || !code.isValid() || out.contains(code.toLongLong())) continue; // the first row wins
        out.insert(code.toLongLong(), ref.valueAt(r, id).toLongLong());
    }
    return out;
}

db::Dataset& TDataModuleObj::productionReference()
{
    m_prodRef.ensureConnected(infoFile());
    if (!IBQuerySelProAll.active()) IBQuerySelProAll.open();
    return IBQuerySelProAll;
}

// Returns false when the list is closed, true when the id is already present (nothing added), and
// otherwise appends the row and returns whether it could be saved.
bool TDataModuleObj::addToList(db::Dataset& list, const QString& idField, const QVariant& id, const QString& nameField,
                               const QString& name)
{
    if (!list.active()) return false;
    const int idCol = list[idField].index();
    for (int r = 0; r < list.recordCount(); ++r)
        if (list.valueAt(r, idCol).toLongLong() == id.toLongLong() && !list.valueAt(r, idCol).isNull()) return true;
    list.append();
    list[idField].setValue(id);
    list[nameField].setValue(name);
    return SaveDataset(list);
}

bool TDataModuleObj::addSubstanceFromReference(qint64 id, const QString& name)
{
    return addToList(IBQuerySubst, QStringLiteral("SUBST_ID"), qlonglong(id), QStringLiteral("SUBST_NAME"), name);
}

bool TDataModuleObj::addProductionFromReference(int id, const QString& name)
{
    return addToList(IBQueryPro, QStringLiteral("PROD_ID"), id, QStringLiteral("PROD_NAME"), name);
}

// Read from the project folder on every call, refreshing the cached BaseYear.
int TDataModuleObj::GetBaseYear()
{
    BaseYear = getBaseYear(m_paths.projectDir());
    return BaseYear;
}

// A year that isBaseYear rejects is ignored; a write failure shows its message and keeps the
// previous year.
void TDataModuleObj::SetBaseYear(int year)
{
    if (!isBaseYear(year)) return;
    try {
        setBaseYear(m_paths.projectDir(), year);
    } catch (const IoError& e) {
        showMessage(QStringLiteral("Базовий рік %1 не збережено: %2").arg(year).arg(e.message()), QStringLiteral("Помилка"),
                    MsgIcon::Error);
        return;
    }
    BaseYear = year;
}

// Throws when the file cannot be connected to or does not answer a query on EMISSION_SRC. The
// probe uses its own connection and rolls back, so the file is left unchanged.
void TDataModuleObj::checkDatabaseOpens(const QString& file)
{
    db::Connection probe;
    probe.setDatabaseName(file);
    probe.setParams(db::standardConnectParams());
    probe.connect();
    db::Transaction tra(probe);
    tra.start();
    db::Statement(tra, QStringLiteral("select count(*) from EMISSION_SRC")).scalar();
    tra.rollback();
    probe.disconnect();
}

// A perspective state k > 0 missing on disk is made from state k − 1 after a probe; state 0
// missing is made from the program's empty database. Each step appends to a log, which is written
// and shown only on failure.
bool TDataModuleObj::OpenState(const QString& projectFolder)
{
    CloseState();
    QString log;
    try {
        const int k = selectedState();
        const QString dataDir = files::resolve(projectFolder, kProjectDataDir);
        QString file;
        if (k > 0) {
            file = files::findNoCase(dataDir, stateFileName(k));
            if (!QFileInfo::exists(file)) {
                // A previous state that does not open is not copied: the damage would become
                // the new perspective's too.
                const QString previous = files::findNoCase(dataDir, stateFileName(k - 1));
                checkDatabaseOpens(previous);
                files::copyIfAbsent(previous, file);
            }
        } else {
            log = QStringLiteral("Відкриття існуючого стану. ");
            file = files::findNoCase(dataDir, stateFileName(0));
            if (!QFileInfo::exists(file)) {
                // The program's empty object database becomes the project's state 0.
                files::copyIfAbsent(m_paths.programFile(QStringLiteral("Data\\OBJ.FDB")), file);
                log += QStringLiteral("Копіювання. ");
            }
            log += QStringLiteral("Шлях: ") + file + QStringLiteral(".");
        }
        IBDatabase.setDatabaseName(file);
        IBDatabase.setParams(db::standardConnectParams());
        IBDatabase.connect();
        log += QStringLiteral("Відкрито. ");
        IBTransaction.start();
        log += QStringLiteral("БД Активна. ");

        // The references are hidden and reconnected to the current reference file before any list
        // reads them.
        m_substRef.hide();
        m_substRef.ensureConnected(infoFile());
        log += QStringLiteral("Довідник речовин відкрито. ");
        m_prodRef.hide();
        m_prodRef.ensureConnected(infoFile());
        log += QStringLiteral("Довідник виробництв відкрито. ");

        // Opened in order: substances, productions and sites, then sources, then their details,
        // then the picker lists, so each detail opens after its master.
        const std::pair<db::Dataset*, const char*> steps[] = {
            {&IBQuerySubst, "Таб.речовин відкрито. "},     {&IBQueryPro, "Таб.вир-цтв відкрито. "},
            {&IBQuerySites, "Таб.проммайд. відкрито. "},  {&IBQueryEmisSrc, "Таб.джерел відкрито. "},
            {&IBQueryEvolSrc, "Таб.дж.виділення відкрито. "}, {&IBQueryGou, "Таб.ГОУ відкрито. "},
            {&IBQueryEmisData, "Таб.викидів відкрито. "}, {&IBQueryEvolData, "Таб.викидів-2 відкрито. "},
            {&IBQueryGouData, "Таб.еф.очищення відкрито. "}, {&IBQuerySelSubstAll, "Таб.вибору речовин відкрито. "},
            {&IBQuerySelProAll, "Таб.вибору вир-цтв відкрито. "},
        };
        for (const auto& [ds, text] : steps) {
            ds->open();
            log += QString::fromUtf8(text);
        }
    } catch (const Error& e) {
        // A failure mentioning WIN1251 also gets a message of its own about the database's
        // language settings, beside the full one below.
        if (e.message().contains(QLatin1String("WIN1251")))
            showMessage(QStringLiteral("Помилка при відкритті мовних налаштувань БД"), QStringLiteral("Помилка"), MsgIcon::None);
        QString message = e.message();
        // Line breaks are flattened so the log stays one line.
        message.replace(QLatin1String("\r\n"), QLatin1String(" ")).replace(u'\n', u' ');
        log += QStringLiteral("ПОМИЛКА. ") + message;
        try {
            // The log is written in code page 1251, ending with CRLF.
            files::writeFileAtomically(m_paths.logFile(), codepage::toCp1251(log) + "\r\n");
        } catch (const IoError&) {
            // The log is a courtesy; a read-only program folder must not hide the failure.
        }
        // The user learns it from the window, not from empty lists.
        showMessage(log, QStringLiteral("Помилка"), MsgIcon::Error);
        CloseState();
        // Set false even when CloseState itself failed and left the flag as it was.
        StateOpen = false;
        return false;
    }
    // Success also requires the connection and transaction to be live.
    StateOpen = IBDatabase.connected() && IBTransaction.active();
    return StateOpen;
}

bool TDataModuleObj::CloseState()
{
    // The detail lists save themselves as they close; the lists above them only save when a
    // row below is entered. An edit of a site, production, substance or source that was typed
    // and left would vanish with the window or the state switch, so they are saved first, in
    // the editor's save order. A failed save has shown its message by then.
    if (StateOpen)
        for (db::Dataset* ds : {&IBQuerySubst, &IBQueryPro, &IBQuerySites, &IBQueryEmisSrc}) SaveDataset(*ds);
    try {
        // Closed in the reverse of opening, details before masters, so each detail's beforeClose
        // save runs while its master is still open.
        for (db::Dataset* ds : {&IBQuerySelProAll, &IBQuerySelSubstAll, &IBQueryGouData, &IBQueryEvolData, &IBQueryEmisData,
                                &IBQueryGou, &IBQueryEvolSrc, &IBQueryEmisSrc, &IBQuerySites, &IBQueryPro, &IBQuerySubst, &IBQuerySrc})
            ds->close();
        // Whatever the transaction still holds uncommitted is dropped.
        if (IBTransaction.active()) IBTransaction.rollback();
        IBDatabase.disconnect();
        m_substRef.hide();
        m_prodRef.hide();
    } catch (const Error&) {
        // Any failure in closing returns false and leaves StateOpen as it was.
        return false;
    }
    StateOpen = false;
    return true;
}

// One message is shown for each table whose quoted name appears in the database message. After
// them comes one more for a foreign-key or primary-key violation, so a single failure may give
// several messages.
void TDataModuleObj::reportApplyFailure(const QString& message)
{
    const std::pair<const QString*, const char*> tables[] = {
        {&kEmissionSrc, "Помилка при збереженні даних таблиці джерел викиду"},
        {&kEvolvingSrc, "Помилка при збереженні даних таблиці джерел виділення"},
        {&kGou, "Помилка при збереженні даних таблиці ГОУ"},
        {&kEmissionData, "Помилка при збереженні даних таблиці викидів від джерела викиду"},
        {&kEvolvingData, "Помилка при збереженні даних таблиці викидів від джерела виділення"},
        {&kGouData, "Помилка при збереженні даних таблиці ефективності очищення"},
        {&kProdSites, "Помилка при збереженні даних таблиці проммайданчиків"},
        {&kProductions, "Помилка при збереженні даних таблиці виробництв"},
        {&kSubstances, "Помилка при збереженні даних таблиці речовин"},
    };
    for (const auto& [table, text] : tables)
        if (message.contains(u'"' + *table + u'"')) showMessage(QString::fromUtf8(text), QStringLiteral("Помилка"), MsgIcon::Error);
    if (message.contains(QLatin1String("FOREIGN")))
        showMessage(QStringLiteral("Одне з полів містить посилання на елемент з іншої таблиці, якого немає в базі. "
                                   "Виправте код елемента на існуючий або спочатку додайте елемент з цим кодом до відповідної таблиці"),
                    QStringLiteral("Помилка при збереженні"), MsgIcon::Error);
    else if (message.contains(QLatin1String("violation of PRIMARY")))
        showMessage(QStringLiteral("Дублікат по ключовим полям"), QStringLiteral("Помилка при збереженні"), MsgIcon::Error);
}

// Returns true for a closed dataset or one with nothing to store. Otherwise it posts an open edit,
// saves the details, then applies and commits this dataset alone. Each failure shows its message,
// except Abort, and returns false.
bool TDataModuleObj::SaveDataset(db::Dataset& ds)
{
    if (!ds.active()) return true;
    // A detail's handlers may ask for the save already under way: it is not done until it
    // is done, so only a dataset with nothing unsaved counts as saved.
    if (m_saving.contains(&ds)) return !ds.editing() && !ds.updatesPending();
    m_saving.insert(&ds);
    // Removes the in-progress mark on every return, including the early ones.
    const auto done = qScopeGuard([&] { m_saving.remove(&ds); });
    if (ds.editing()) {
        try {
            ds.post();
        } catch (const db::Abort&) {
            // Abort comes from a hook that has already told the user, or chosen not to proceed, so
            // nothing more is shown.
            return false;
        } catch (const Error& e) {
            // The text matched here appears when a key field is empty, and gets a message of its
            // own.
            if (e.message().contains(QLatin1String("must have a value")))
                showMessage(QStringLiteral("Ключове поле не заповнене"), QStringLiteral("Помилка збереження даних"), MsgIcon::Error);
            else
                showMessage(QStringLiteral("Помилка при збереженні даних"), QStringLiteral("Помилка"), MsgIcon::Error);
            return false;
        }
    }
    if (!ds.updatesPending()) return true;
    // The rows below are stored first, under the master's stored key: a renumbered or
    // deleted master then carries them along in the database.
    for (db::Dataset* detail : ds.details())
        if (!SaveDataset(*detail)) return false;
    try {
        db::applyAndCommit(IBTransaction, {&ds}, true);
    } catch (const Error& e) {
        // The edits stay as they were, still unsaved, for the user to correct and save again.
        reportApplyFailure(e.message());
        return false;
    }
    // The map is told only of saved sources, and only while the small map is shown.
    if (&ds == &IBQueryEmisSrc && miniMapVisible()) emit sourcesSaved();
    return true;
}

// ---- the transfers into the report databases ---------------------------------------------------

void TDataModuleObj::setReportDatabase(int kind, ReportDatabase* db)
{
    // Kinds 1 to 3 are stored, and any other kind is ignored.
    if (kind >= 1 && kind <= 3) m_reportDb[kind] = db;
}

// Checked in order: a known kind with a transfer list, then a connected report database, then an
// open state. Then every edit is saved, the report database is opened, and the transfer runs in
// one transaction that is committed only when whole.
bool TDataModuleObj::ExportToReportDatabase(int kind)
{
    static const char* const kNames[] = {"", "інвентаризації", "ОВНС", "розсіювання"};
    // Index 0 of kNames is empty, so an unknown kind gives an empty name and the message about an
    // unknown database.
    const QString name = QString::fromUtf8(kind >= 1 && kind <= 3 ? kNames[kind] : "");
    const std::span<const TableTransfer> tables = transferTables(kind);
    if (tables.empty()) {
        showMessage(name.isEmpty() ? QStringLiteral("Невідома звітна база: %1").arg(kind)
                                   : QStringLiteral("Перенесення даних до бази %1 ще не передбачено").arg(name),
                    QStringLiteral("Увага"), MsgIcon::Warning);
        return false;
    }
    ReportDatabase* report = m_reportDb[kind];
    if (!report) {
        showMessage(QStringLiteral("Базу %1 не підключено").arg(name), QStringLiteral("Помилка"), MsgIcon::Error);
        return false;
    }
    if (!StateOpen) {
        showMessage(QStringLiteral("Дані об'єкта не відкрито"), QStringLiteral("Помилка"), MsgIcon::Error);
        return false;
    }
    // The report is made of what the user sees: edits not yet saved go first, and a save that
    // fails (it has told why) stops the transfer rather than leave the report behind the screen.
    for (db::Dataset* ds : editableDatasets())
        if (!SaveDataset(*ds)) return false;

    if (!report->openReportDatabase(m_paths.projectDir(), selectedState())) {
        const QString why = report->openError();
        showMessage(QStringLiteral("Не вдалося відкрити базу %1").arg(name) + (why.isEmpty() ? QString() : QStringLiteral(": ") + why),
                    QStringLiteral("Помилка"), MsgIcon::Error);
        return false;
    }
    // From here on, every return closes the report database.
    const auto close = qScopeGuard([report] { report->closeReportDatabase(); });
    QString step;
    QStringList withoutLimit;
    try {
        TransferGuard guard(report->reportTransaction());
        // Kind 2 and kind 3 have transfers of their own; kind 1 copies its tables one by one.
        if (kind == 2) {
            transferImpactAssessment(guard.transaction(), step);
        } else if (kind == 3) {
            withoutLimit = transferDispersion(guard.transaction(), step);
        } else {
            for (const TableTransfer& t : tables) {
                // step names the table before its transfer starts, so a failure message tells
                // which table failed.
                step = QStringLiteral("Помилка при перенесенні таблиці %1: ").arg(QString::fromLatin1(t.table));
                TransferTable(IBTransaction, guard.transaction(), t);
            }
        }
        // step changes for the commit, so a commit failure is not blamed on the last table.
        step = QStringLiteral("Помилка при перенесенні: ");
        guard.commit();
    } catch (const Error& e) {
        // The guard has rolled the report database back by now: the message tells of a
        // transfer that left nothing behind.
        showMessage(step + e.message(), QStringLiteral("Помилка"), MsgIcon::Error);
        return false;
    }
    // Concentrations in fractions of a limit the substance does not have would mean nothing.
    if (!withoutLimit.isEmpty())
        showMessage(QStringLiteral("Для речовин не задано ГДК (ні максимально разової, ні ОБРВ, ні середньодобової); їх результати "
                                   "в частках ГДК не матимуть змісту:\n") +
                        withoutLimit.join(u'\n'),
                    QStringLiteral("Увага"), MsgIcon::Warning);
    return true;
}

namespace {

// The message prefix used for a failure while transferring the named table.
QString tableStep(const char* table) { return QStringLiteral("Помилка при перенесенні таблиці %1: ").arg(QString::fromLatin1(table)); }

// The substances the open state emits, completed from the reference: the limit concentration
// (the maximum one, else the approximate safe level, else the daily one; a null counts as 0)
// and the danger class. A substance the reference does not know gets neither.
void addReferenceLimits(RowSet& rows, db::Transaction& reference)
{
    const RowSet ref = readRows(reference, QStringLiteral("select SUBST_ID, GDK_MAX, OBRV, GDK_DAY, DANGER_CLASS from SUBST"));
    QHash<qlonglong, int> byId;
    for (int i = 0; i < ref.size(); ++i) byId.insert(ref.rows[size_t(i)][0].toLongLong(), i);
    rows.columns << QStringLiteral("GDK_OBRV") << QStringLiteral("DANGER_CLASS");
    const int id = rows.columnIndex(QStringLiteral("SUBST_ID"));
    for (auto& r : rows.rows) {
        const auto it = byId.constFind(r[size_t(id)].toLongLong());
        if (it == byId.constEnd()) {
            r.push_back(QVariant());
            r.push_back(QVariant());
            continue;
        }
        const auto& f = ref.rows[size_t(*it)];
        const auto num = [](const QVariant& v) { return isNullValue(v) ? 0.0 : v.toDouble(); };
        r.push_back(num(f[1]) != 0 ? num(f[1]) : num(f[2]) != 0 ? num(f[2]) : num(f[3]));
        r.push_back(f[4]);
    }
}

} // namespace

// Lists gathered from every state go first, then the single-state tables with reference limits,
// then the open state compared with the last perspective, then permitted emissions by year.
// NORMATIVES years and derived measures follow.
void TDataModuleObj::transferImpactAssessment(db::Transaction& target, QString& step)
{
    StateFiles states(m_paths.projectDir());
    const int last = states.lastPerspective();

    // The project's lists gather every state's, so that a perspective's new substance has a name.
    step = QStringLiteral("Помилка при відкритті стану об'єкта: ");
    std::vector<db::Transaction*> every;
    // Every existing state file is attached.
    for (int s : states.existingStates()) every.push_back(&states.transaction(s));
    for (const StatesTransfer& t : ovnsListTables()) {
        step = tableStep(t.table);
        TransferTableWithStates(IBTransaction, every, target, t);
    }
    for (const TableTransfer& t : ovnsSingleTables()) {
        step = tableStep(t.table);
        RowSet rows = readRows(IBTransaction, QString::fromUtf8(t.sourceSql));
        // Connected before each table, so the reference transaction is live when the limits are
        // read.
        m_substRef.ensureConnected(infoFile());
        addReferenceLimits(rows, m_substRef.transaction());
        TransferRows(rows, target, t);
    }

    // The open state beside the last perspective.
    std::vector<db::Transaction*> second;
    // Without any perspective the compared tables get no second state.
    if (last > 0) second.push_back(&states.transaction(last));
    for (const StatesTransfer& t : ovnsComparedTables()) {
        step = tableStep(t.table);
        TransferTableWithStates(IBTransaction, second, target, t);
    }

    // Permitted emissions by perspective year: a year whose file is missing takes the nearest
    // existing state before it (never attaching the missing one), so the years after the last
    // perspective repeat it and the permitted values are those of the compared perspective.
    std::vector<db::Transaction*> years;
    if (last > 0) {
        // Example: with states 0, 1 and 3 present, year 2 takes state 1 and year 4 onward takes
        // state 3. The walk stops at 0 without checking that it exists.
        for (int i = 1; i <= kMaxPerspectives; ++i) {
            int p = i;
            while (p > 0 && !states.exists(p)) --p;
            years.push_back(&states.transaction(p));
        }
    }
    for (const StatesTransfer& t : ovnsPermittedTables()) {
        step = tableStep(t.table);
        TransferTableWithStates(IBTransaction, years, target, t);
    }
    step = tableStep("NORMATIVES");
    const int base = GetBaseYear();
    // YEAR_GDV becomes the base year plus the index, less one, of the first of GS_1..GS_5 equal to
    // GS_GDV, with nulls as 0. With base 2020 and GS_3 the first match, the year is 2022; with no
    // match the year stays.
    db::Statement year(target, QStringLiteral(
        "update NORMATIVES set YEAR_GDV = case "
        "when coalesce(GS_1, 0) = coalesce(GS_GDV, 0) then :y "
        "when coalesce(GS_2, 0) = coalesce(GS_GDV, 0) then :y + 1 "
        "when coalesce(GS_3, 0) = coalesce(GS_GDV, 0) then :y + 2 "
        "when coalesce(GS_4, 0) = coalesce(GS_GDV, 0) then :y + 3 "
        "when coalesce(GS_5, 0) = coalesce(GS_GDV, 0) then :y + 4 "
        "else YEAR_GDV end "
        // Rows whose year stands are not written again: a repeated transfer rewrites nothing.
        "where YEAR_GDV is distinct from (case "
        "when coalesce(GS_1, 0) = coalesce(GS_GDV, 0) then :y "
        "when coalesce(GS_2, 0) = coalesce(GS_GDV, 0) then :y + 1 "
        "when coalesce(GS_3, 0) = coalesce(GS_GDV, 0) then :y + 2 "
        "when coalesce(GS_4, 0) = coalesce(GS_GDV, 0) then :y + 3 "
        "when coalesce(GS_5, 0) = coalesce(GS_GDV, 0) then :y + 4 "
        "else YEAR_GDV end)"));
    year.setParam(QStringLiteral("y"), base);
    year.execute();

    // Measures are derived only when a perspective exists.
    if (last > 0) {
        step = QStringLiteral("Помилка при визначенні заходів: ");
        DeriveMeasures(states, target);
    }
}

// Returns "<code> / <name>" lines for the substances that end up without a positive GDK in the
// report database.
QStringList TDataModuleObj::transferDispersion(db::Transaction& target, QString& step)
{
    // The calculation's city: the first of its cities, or city 1 made for it; the task has a row
    // for it, so that results can be kept under it.
    step = tableStep("CITIES");
    // The first city found, or city 1 inserted when CITIES is empty.
    QVariant city = db::Statement(target, QStringLiteral("select first 1 CITY_ID from CITIES")).scalar();
    if (isNullValue(city)) {
        db::Statement(target, QStringLiteral("insert into CITIES (CITY_ID) values (1)")).execute();
        city = 1;
    }
    step = tableStep("TASK_C");
    // A TASK_C row is added only when the table is empty, so a repeated transfer adds none.
    db::Statement task(target, QStringLiteral("insert into TASK_C (CITY_ID, CITY_NAME) select CITY_ID, CITY_NAME from CITIES "
                                              "where CITY_ID = :c and not exists (select 1 from TASK_C)"));
    task.setParam(QStringLiteral("c"), city);
    task.execute();

    m_substRef.ensureConnected(infoFile());
    QHash<qlonglong, QVariant> limits;
    {
        const RowSet ref = readRows(m_substRef.transaction(), QStringLiteral("select SUBST_ID, GDK_MAX, OBRV, GDK_DAY from SUBST"));
        const auto num = [](const QVariant& v) { return isNullValue(v) ? 0.0 : v.toDouble(); };
        for (const auto& r : ref.rows)
            limits.insert(r[0].toLongLong(), num(r[1]) != 0 ? r[1] : num(r[2]) != 0 ? r[2] : r[3]);
    }
    for (const TableTransfer& t : transferTables(3)) {
        step = tableStep(t.table);
        RowSet rows = readRows(IBTransaction, QString::fromUtf8(t.sourceSql));
        // Every table's rows carry the calculation city in one more column.
        rows.columns << QString::fromLatin1(kCalcCityColumn);
        for (auto& r : rows.rows) r.push_back(city);
        if (QLatin1String(t.table) == QLatin1String("SUBSTANCES")) {
            rows.columns << QString::fromLatin1(kRefFoundColumn) << QString::fromLatin1(kRefGdkColumn);
            const int id = rows.columnIndex(QStringLiteral("SUBST_ID"));
            for (auto& r : rows.rows) {
                const auto it = limits.constFind(r[size_t(id)].toLongLong());
                // 1 or 0 marks whether the reference knows the substance; its limit, or null,
                // follows.
                r.push_back(it == limits.constEnd() ? 0 : 1);
                r.push_back(it == limits.constEnd() ? QVariant() : *it);
            }
        }
        TransferRows(rows, target, t);
    }
    QStringList without;
    // Read back from the report database after the transfer, so a limit that is null, zero or
    // negative there counts as missing.
    const RowSet none = readRows(target, QStringLiteral("select SUBST_ID, SUBST_NAME from SUBSTANCES where coalesce(GDK, 0) <= 0 order by SUBST_ID"));
    for (const auto& r : none.rows) without << FormatSubstCode(r[0].toLongLong(), QStringLiteral(" / ")) + QStringLiteral(" ") + r[1].toString();
    return without;
}

// Measures, then their data, so the data follow the measures they belong to.
void TDataModuleObj::DeriveMeasures(StateFiles& states, db::Transaction& target)
{
    const DerivedMeasures m = deriveMeasures(states, GetBaseYear());
    TransferRows(m.measures, target, measuresTransfer());
    TransferRows(m.data, target, measuresDataTransfer());
}

} // namespace aeris::obj
