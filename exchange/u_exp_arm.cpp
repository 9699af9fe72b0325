/*
 * Writes the permit-norm program's DBF set from the object database, driven by a fixed table of
 * steps. ExportDbfSet walks the steps in order. For each file it copies the template under a
 * temporary name, empties it, and appends one record per query row, with each mapped field filled
 * by valueFor through a Row that caches column indexes. Only a file written whole is renamed over
 * the target. A failure adds one error line and clears that file. A step marked stopsOnFailure
 * also clears every file after it. Last, the substances without a ГДК part are listed.
 */
#include "u_exp_arm.h"

#include "DBF.h"
#include "u_armtext.h"
#include "u_error.h"
#include "u_fbclient.h"
#include "u_files.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <span>
#include <unordered_map>

namespace aeris::arm {
namespace {

// What a field receives.
enum class Put {
    Constant,    // the text in `column`
    Value,       // the column's value as the field holds it
    Name,        // the column's text through the character table, cut to `cut` characters
    Plain,       // the column's text as it is
    Substance,   // the substance's code in the set: the ГДК part of SUBST_ID
    VentOrZero,  // the column's value, "0" when it is empty
    // Names no column of its own: it reads EMISSRC_TYPE and ANGLE from the row directly, as
    // DiamOrSpeed reads EMISSRC_TYPE, SPEED and DIAMETER.
    SourceKind,  // by EMISSRC_TYPE: 444 point, 666 rectangular, 555 linear, the angle of an area
    DiamOrSpeed, // the speed of a linear source, the diameter of any other
};

// position is the DBF field number given to SetFieldData and fieldInfo; column doubles as the
// literal text for Constant; cut matters only for Name, where 0 means no cut.
struct Field {
    int position;
    Put put;
    const char* column = nullptr;
    int cut = 0;
};

// file names both the template in the templates folder and the file written into the target
// folder.
struct FileStep {
    const char* file;
    const char* sql; // null: the template is copied as it is
    std::vector<Field> fields;
};

// prefix starts each of the step's error lines; stopsOnFailure makes a failure of this step clear
// every later step's files instead of writing them.
struct Step {
    const char* prefix;
    bool stopsOnFailure;
    std::vector<FileStep> files;
};

// Built once on first use; its order is the export's order, so the city, substance and production
// steps, which stop on failure, guard everything listed after them.
const std::vector<Step>& steps()
{
    using P = Put;
    // Field positions not listed for a file receive nothing from the export, e.g. 9 and 10 of
    // ist_v_go.dbf.
    static const std::vector<Step> list = {
        {"місто: ", true,
         {{"city.dbf", nullptr, {}},
          {"prom_pl.dbf", "select * from PROD_SITES", {{1, P::Constant, "1"}, {2, P::Value, "SITE_ID"}, {3, P::Name, "SITE_NAME", 20}}}}},
        {"речовини: ", true,
         {{"substan.dbf", "select * from SUBSTANCES", {{1, P::Substance, "SUBST_ID"}, {2, P::Name, "SUBST_NAME", 65}}}}},
        {"джерела викиду: ", false,
         {{"istochn.dbf", "select * from EMISSION_SRC",
           {{1, P::Constant, "1"}, {2, P::Value, "SITE_ID"}, {3, P::Value, "EMISSRC_ID"}, {4, P::Name, "EMISSRC_NAME", 20},
            {5, P::SourceKind}, {6, P::Constant, "1"}, {7, P::Value, "X1"}, {8, P::Value, "Y1"}, {9, P::Value, "X2"},
            {10, P::Value, "Y2"}, {11, P::Value, "HEIGHT"}, {12, P::DiamOrSpeed}, {13, P::Value, "VOLUME"}, {14, P::Value, "TEMP"},
            {15, P::Value, "DANGER_CLASS"}, {16, P::Constant, "О"}}}}},
        {"перелік ГОУ: ", false,
         {{"spis_pg.dbf", "select distinct gou_class, gou_code, gou_name from GOU",
           {{1, P::Name, "GOU_CLASS"}, {2, P::Name, "GOU_CODE"}, {3, P::Name, "GOU_NAME", 26}}}}},
        {"ГОУ на джерелах: ", false,
         {{"ist_v_go.dbf", "select * from GOU",
           {{1, P::Constant, "1"}, {2, P::Value, "SITE_ID"}, {3, P::Value, "EMISSRC_ID"}, {4, P::VentOrZero, "VENT_ID"},
            {5, P::Value, "CHAIN_POS"}, {6, P::Name, "GOU_CLASS"}, {7, P::Name, "GOU_CODE"}, {8, P::Name, "GOU_NAME", 26},
            {11, P::Value, "VOLUME_IN"}, {12, P::Value, "TEMP_IN"}, {13, P::Value, "VOLUME_OUT"}, {14, P::Value, "TEMP_OUT"}}}}},
        {"ефективність ГОУ: ", false,
         {{"eff_gou.dbf",
           "select d.*, g.GOU_CLASS, g.GOU_CODE from GOU_DATA d left join GOU g on (g.site_id = d.site_id) and "
           "(g.emissrc_id = d.emissrc_id) and (g.vent_id = d.vent_id) and (g.chain_pos = d.chain_pos) where (d.emis_type = 0)",
           {{1, P::Constant, "1"}, {2, P::Value, "SITE_ID"}, {3, P::Value, "EMISSRC_ID"}, {4, P::VentOrZero, "VENT_ID"},
            {5, P::Value, "CHAIN_POS"}, {6, P::Substance, "SUBST_ID"}, {7, P::Name, "GOU_CLASS"}, {8, P::Name, "GOU_CODE"},
            {9, P::Value, "CHAIN_POS"}, {10, P::Value, "MGM3_IN"}, {11, P::Value, "EFFECT"}, {12, P::Value, "MGM3_OUT"}}}}},
        {"виробництва: ", true,
         {{"pro.dbf", "select * from PRODUCTIONS", {{1, P::Value, "PROD_ID"}, {2, P::Name, "PROD_NAME", 30}}}}},
        {"джерела виділення: ", false,
         {{"ist_vid.dbf", "select * from EVOLVING_SRC",
           {{1, P::Constant, "1"}, {2, P::Value, "SITE_ID"}, {3, P::Value, "EMISSRC_ID"}, {4, P::VentOrZero, "VENT_ID"},
            {5, P::Value, "PROD_ID"}, {6, P::Value, "EVOLSRC_ID"}, {8, P::Name, "EVOLSRC_NAME", 30}, {9, P::Value, "EVOLSRC_NUM"},
            {12, P::Value, "LOAD"}, {13, P::Value, "VOLUME"}, {14, P::Value, "TEMP"}}}}},
        {"викиди: ", false,
         {{"sostav.dbf", "select * from EMISSION_DATA where EMIS_TYPE = 0",
           {{1, P::Constant, "1"}, {2, P::Value, "SITE_ID"}, {3, P::Value, "EMISSRC_ID"}, {4, P::Substance, "SUBST_ID"},
            {5, P::Constant, "1"}, {6, P::Value, "GS"}, {16, P::Value, "TY"}, {17, P::Value, "GS"}, {18, P::Value, "TY"},
            {23, P::Plain, "METHOD"}}}}},
        {"викиди від дж.вик.: ", false,
         {{"sost_vid.dbf",
           "select e.*,s.vent_id from EVOLVING_DATA e left join EVOLVING_SRC s on (s.site_id = e.site_id) and "
           "(s.emissrc_id = e.emissrc_id) and (s.evolsrc_id = e.evolsrc_id) where e.emis_type = 0",
           {{1, P::Constant, "1"}, {2, P::Value, "SITE_ID"}, {3, P::Value, "EMISSRC_ID"}, {4, P::VentOrZero, "VENT_ID"},
            {5, P::Value, "EVOLSRC_ID"}, {6, P::Substance, "SUBST_ID"}, {8, P::Value, "MGM3"}, {11, P::Plain, "METHOD"}}}}},
    };
    return list;
}

// Both an invalid variant (no such value) and a database null count as empty.
bool isNull(const QVariant& v) { return !v.isValid() || v.isNull(); }

// The ГДК part is the code's last five decimal digits: 41200301 % 100000 = 301, while 41200301 /
// 100000 = 412 is the part reported as the 2-ТП code.
constexpr qint64 kGdkModulus = 100000;

// One row of a step's query, by column name. Each name is looked up in the query's columns once
// (the mappings name their columns by literals, which stay put): the rows then go by index.
class Row {
public:
    // Holds only a reference to the statement, so each call reads whatever row the last fetch left
    // current.
    explicit Row(const db::Statement& st) : m_st(st) {}
    QVariant operator[](const char* column) const
    {
        // Keyed by the pointer, not the text: each distinct literal is looked up in the statement
        // once, and equal literals at different addresses only cost one more lookup.
        auto it = m_index.find(column);
        if (it == m_index.end()) {
            const int i = m_st.columnIndex(QString::fromLatin1(column));
            // A column missing from the query throws, which ExportDbfSet records as this step's
            // failure.
            if (i < 0) throw Error(QStringLiteral("Немає стовпця %1").arg(QString::fromLatin1(column)));
            it = m_index.emplace(column, i).first;
        }
        return m_st.value(it->second);
    }

private:
    const db::Statement& m_st;
    mutable std::unordered_map<const char*, int> m_index;
};

QString valueFor(const Field& f, const Row& row, const dbf::FieldInfo& info)
{
    switch (f.put) {
    case Put::Constant: return QString::fromUtf8(f.column);
    // The field's layout (info) decides how fieldText formats the value.
    case Put::Value: return dbf::fieldText(row[f.column], info);
    // A null name gives an empty field rather than passing through the character table; cut 0
    // leaves the converted text whole.
    case Put::Name: return isNull(row[f.column]) ? QString() : armField(row[f.column].toString(), f.cut);
    case Put::Plain: return row[f.column].toString();
    case Put::Substance: {
        const QVariant v = row[f.column];
        // Example: SUBST_ID 41200301 is written as 301.
        return isNull(v) ? QString() : QString::number(v.toLongLong() % kGdkModulus);
    }
    case Put::VentOrZero: {
        const QString t = dbf::fieldText(row[f.column], info);
        // Empty means fieldText produced no text, e.g. for a null VENT_ID.
        return t.isEmpty() ? QStringLiteral("0") : t;
    }
    case Put::SourceKind: {
        const QVariant type = row["EMISSRC_TYPE"];
        if (isNull(type)) return {};
        // A type outside 0..3 leaves the field empty, as a null type does.
        switch (type.toInt()) {
        case 0: return QStringLiteral("444");
        case 1: return QStringLiteral("666");
        case 2: return QStringLiteral("555");
        case 3: return dbf::fieldText(row["ANGLE"], info);
        default: return {};
        }
    }
    case Put::DiamOrSpeed:
        // Only type 2 (linear) takes SPEED; a null or any other type takes DIAMETER.
        return dbf::fieldText(!isNull(row["EMISSRC_TYPE"]) && row["EMISSRC_TYPE"].toInt() == 2 ? row["SPEED"] : row["DIAMETER"], info);
    }
    // Reached only for a value outside the enum, since every case above returns.
    return {};
}

// Whether the row names a substance that has no code in the set (it is left out).
bool withoutCode(const FileStep& file, const Row& row)
{
    // Only Substance fields are checked. A code such as 41200000 gives 0 here, so the whole row is
    // dropped, matching what substancesWithoutCode reports.
    for (const Field& f : file.fields)
        if (f.put == Put::Substance && !isNull(row[f.column]) && row[f.column].toLongLong() % kGdkModulus == 0) return true;
    return false;
}

// Beside the file, with its extension (the DBF layer opens nothing else).
QString tempName(const QString& path)
{
    // Example: "out/SUBSTAN.DBF" becomes "out/~SUBSTAN.DBF" in the same folder.
    const QFileInfo f(path);
    return f.dir().filePath(u'~' + f.fileName());
}

// The file written under its temporary name; the caller renames it or removes it.
void writeFile(db::Transaction& tra, const FileStep& file, const QString& from, const QString& temp)
{
    // QFile::copy does not overwrite, so a temporary file left by an earlier run would make the
    // copy fail.
    QFile::remove(temp);
    if (!QFileInfo(from).isFile()) throw IoError(QStringLiteral("Не знайдено шаблон %1").arg(QDir::toNativeSeparators(from)));
    if (!QFile::copy(from, temp))
        throw IoError(QStringLiteral("Не вдалося скопіювати шаблон %1 до %2").arg(QDir::toNativeSeparators(from), QDir::toNativeSeparators(temp)));
    // A template copied from a read-only place keeps its permissions; the owner must be able to
    // write into the copy.
    QFile::setPermissions(temp, QFile::permissions(temp) | QFileDevice::WriteOwner | QFileDevice::ReadOwner);
    if (!file.sql) return;
    dbf::TDBF dbf;
    dbf.setTableName(temp);
    dbf.Open();
    dbf.setCodePage(0);
    // Clears any records the template carries, so the file holds only this query's rows.
    dbf.EmptyTable();
    db::Statement st(tra, QString::fromUtf8(file.sql));
    st.open();
    // Made once before the fetch loop, so the column lookups made on the first row serve every
    // later row.
    const Row row(st);
    while (st.fetch()) {
        if (withoutCode(file, row)) continue;
        dbf.Append();
        for (const Field& f : file.fields) dbf.SetFieldData(f.position, valueFor(f, row, dbf.fieldInfo(f.position)));
        dbf.Post();
    }
    dbf.Close();
}

// The same rule as withoutCode, applied in SQL: 41200000 qualifies and is listed as "412 /
// <name>".
QStringList substancesWithoutCode(db::Transaction& tra)
{
    QStringList out;
    db::Statement st(tra, QStringLiteral("select SUBST_ID, SUBST_NAME from SUBSTANCES where mod(SUBST_ID, %1) = 0 order by SUBST_ID")
                              .arg(kGdkModulus));
    st.open();
    while (st.fetch()) out << QStringLiteral("%1 / %2").arg(st.value(0).toLongLong() / kGdkModulus).arg(st.value(1).toString());
    return out;
}

} // namespace

// The step errors come first, then one line listing the substances left out; lines are joined with
// CRLF.
QString ExportOutcome::text() const
{
    QStringList lines = errors;
    if (!withoutGdkCode.isEmpty())
        lines << QStringLiteral("речовини без коду ГДК не експортовано (код 2-ТП / назва): ") + withoutGdkCode.join(QStringLiteral("; "));
    return lines.join(QStringLiteral("\r\n"));
}

// Each file is written under the temporary name and moved over path only when whole; otherwise
// both names are removed. Errors are collected, not thrown, so every step gets its turn.
ExportOutcome ExportDbfSet(db::Transaction& tra, const QString& templates, const QString& target)
{
    ExportOutcome out;
    const QDir from(templates);
    bool stopped = false; // a failed step that stops the export: nothing after it is written
    for (const Step& step : steps()) {
        bool failed = false;
        for (const FileStep& file : step.files) {
            const QString path = files::findNoCase(target, QString::fromLatin1(file.file));
            const QString temp = tempName(path);
            // Once a file of a step fails, the step's remaining files are cleared rather than
            // written.
            if (!stopped && !failed) {
                try {
                    writeFile(tra, file, from.filePath(QString::fromLatin1(file.file)), temp);
                    files::replaceFile(temp, path);
                    // Skips the removal below, which only unwritten files reach.
                    continue;
                } catch (const Error& e) {
                    // Carriage returns become spaces so that a message stays on one line of
                    // text().
                    out.errors << QString::fromUtf8(step.prefix) + QString(e.message()).replace(u'\r', u' ');
                    failed = true;
                }
            }
            // No file of an earlier export stays to be read as this one's.
            QFile::remove(temp);
            QFile::remove(path);
        }
        if (failed && step.stopsOnFailure) stopped = true;
    }
    try {
        // Runs even after a stopping failure; a query failure adds its own line instead of ending
        // the export.
        out.withoutGdkCode = substancesWithoutCode(tra);
    } catch (const Error& e) {
        out.errors << QStringLiteral("речовини: ") + e.message();
    }
    return out;
}

} // namespace aeris::arm
