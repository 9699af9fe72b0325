#include "d_imp_arm.h"

#include "DBF.h"
#include "u_armtext.h"
#include "u_error.h"
#include "u_files.h"
#include "u_objschema.h"
#include "u_number.h"

#include <QDir>
#include <QFileInfo>
#include <QStringList>
#include <QVariant>
#include <array>
#include <cmath>
#include <limits>
#include <numbers>
#include <optional>
#include <vector>

namespace aeris::arm {

bool hasCityFile(const QString& folder) { return QFileInfo(files::findNoCase(folder, QStringLiteral("city.dbf"))).isFile(); }

namespace {

// The texts the user reads. A table's lines are "Помилка при перенесенні <noun>: <reason>" and
// "Пропущено перенесення <noun>"; the nouns are in the table of tables below.
namespace text {
const auto heading = QStringLiteral("При імпорті виникли помилки, дані об'єкта не змінено:");
const auto failedTable = QStringLiteral("Помилка при перенесенні ");
const auto skippedTable = QStringLiteral("Пропущено перенесення ");
const auto preparation = QStringLiteral("Помилка при підготовці до імпорту даних: ");
const auto saving = QStringLiteral("Помилка при збереженні імпортованих даних: ");
const auto evolvingCode = QStringLiteral("Помилка в коді джерела виділення");
const auto record = QStringLiteral(", запис ");
const auto field = QStringLiteral(", поле ");
const auto noNumber = QStringLiteral("порожнє значення замість числа");
const auto notNumber = QStringLiteral("«%1» не є числом");
const auto tooLarge = QStringLiteral("число «%1» не вміщується в ціле");
const auto lineBreak = QStringLiteral("\r\n");
} // namespace text

// The tables of the object, by the order of their lines in the message.
enum Table : unsigned {
    kGou = 0x01,
    kProductions = 0x02,
    kSites = 0x04,
    kSubstances = 0x08,
    kSources = 0x10,
    kEvolving = 0x20,
    kSourceEmissions = 0x40,
    kEvolvingEmissions = 0x80,
    kEfficiency = 0x100,
};

// The stored rows of the set are written in this order, parents before their children.
constexpr std::array<Table, 9> kWriteOrder = {kProductions, kSites, kSubstances, kSources, kGou,
                                              kEvolving, kSourceEmissions, kEvolvingEmissions, kEfficiency};

// A record's fields, each read failure told with the field's position.
struct FieldFailure {
    int field; // 0: not a field's
    QString text;
};

// An evolving-source code that no integer column can hold: the record gives no row.
struct UnstorableCode {
    QString code;
};

class Record {
public:
    explicit Record(const dbf::TDBF& table) : m_table(table) {}
    int fieldCount() const { return m_table.FieldCount(); }
    QString text(int field) const
    {
        try {
            return m_table.GetFieldData(field);
        } catch (const dbf::ED& e) {
            throw FieldFailure{field, e.message()};
        }
    }

private:
    const dbf::TDBF& m_table;
};

std::optional<double> parseNumber(const QString& s) { return numberWithEitherSeparator(s); }

double number(const Record& r, int field)
{
    const QString s = r.text(field);
    if (s.isEmpty()) throw FieldFailure{field, text::noNumber};
    if (const auto v = parseNumber(s)) return *v;
    throw FieldFailure{field, text::notNumber.arg(s)};
}

double numberOr(const Record& r, int field, double whenEmpty)
{
    return r.text(field).isEmpty() ? whenEmpty : number(r, field);
}

// The number truncated toward zero, within the range of the column's integer type.
template <typename Int>
std::optional<Int> integerOf(const QString& s)
{
    const auto v = parseNumber(s);
    if (!v) return std::nullopt;
    const double t = std::trunc(*v);
    if (t < double(std::numeric_limits<Int>::min()) || t >= -double(std::numeric_limits<Int>::min())) return std::nullopt;
    return Int(t);
}

template <typename Int>
Int integer(const Record& r, int field)
{
    const QString s = r.text(field);
    if (s.isEmpty()) throw FieldFailure{field, text::noNumber};
    if (const auto v = integerOf<Int>(s)) return *v;
    throw FieldFailure{field, (parseNumber(s) ? text::tooLarge : text::notNumber).arg(s)};
}

// What a column receives from its field.
enum class Kind {
    Integer,       // the field's integer; an empty field fails
    IntegerOrZero, // 0 for an empty field
    IntegerOrNull, // null for an empty field
    Name,          // the text through the import's character table; null for an empty field
    Number,        // a floating column: null for an empty field
    Substance,     // the reference's SUBST_ID of the set's code, or the code itself
    EvolvingCode,  // the integer, else the number of the code's digits
    GouClass,      // 0 for an empty field and for "USER"
    Zero,          // 0, no field read
};

struct Column {
    const char* name;
    int field;
    Kind kind;
    int fromFieldCount = 0; // read only when the file has this many fields, else null
};

// Columns a rule of its own computes from the whole record.
struct Computed {
    std::vector<const char*> names;
    void (*compute)(const Record&, QVariantList&) = nullptr;
};

// The emission source's kind and geometry from the kind field (5): 444 or empty a point,
// 555 linear, 666 rectangular, any other value an area (an angle below 360 is its turn).
void sourceGeometry(const Record& r, QVariantList& row)
{
    const double t = numberOr(r, 5, 444);
    const bool linear = t == 555, rectangular = t == 666;
    row << (t == 444 ? 0 : linear ? 2 : rectangular ? 1 : 3);
    row << (std::trunc(t) < 360 ? QVariant(t) : QVariant());
    const double length = numberOr(r, 9, 0), width = numberOr(r, 10, 0);
    const double diamOrSpeed = numberOr(r, 12, 0), volume = numberOr(r, 13, 0);
    row << std::fabs(numberOr(r, 11, 0));
    double diameter = 0, speed = 0;
    if (linear) {
        speed = diamOrSpeed;
    } else if (rectangular) {
        if (length > 0 && width > 0) speed = volume / (length * width);
    } else {
        diameter = diamOrSpeed;
        if (diameter > 0) speed = 4 * volume / (std::numbers::pi * diameter * diameter);
    }
    row << diameter << speed << volume;
}

struct TableDef {
    Table bit;
    const char* file;
    const char* table;
    const char* noun;        // "Помилка при перенесенні <noun>", "Пропущено перенесення <noun>"
    unsigned dependsOn;      // skipped when one of these was not written
    std::vector<Column> columns;
    Computed computed = {};
    const char* codeLine = nullptr; // the line of a record whose evolving-source code cannot be stored
};

const std::vector<TableDef>& tables()
{
    using K = Kind;
    static const std::vector<TableDef> list = {
        {kGou, "IST_V_GO.DBF", "GOU", "ГОУ", kSources,
         {{"SITE_ID", 2, K::Integer}, {"EMISSRC_ID", 3, K::Integer}, {"VENT_ID", 4, K::IntegerOrZero},
          {"CHAIN_POS", 5, K::IntegerOrZero}, {"GOU_CLASS", 6, K::GouClass}, {"GOU_CODE", 7, K::Name},
          {"GOU_NAME", 8, K::Name}, {"VOLUME_IN", 11, K::Number}, {"TEMP_IN", 12, K::Number},
          {"VOLUME_OUT", 13, K::Number}, {"TEMP_OUT", 14, K::Number}}},
        {kProductions, "PRO.DBF", "PRODUCTIONS", "виробництв", 0,
         {{"PROD_ID", 1, K::Integer}, {"PROD_NAME", 2, K::Name}}},
        {kSites, "PROM_PL.DBF", "PROD_SITES", "проммайданчиків", 0,
         {{"SITE_ID", 2, K::Integer}, {"SITE_NAME", 3, K::Name}}},
        {kSubstances, "SUBSTAN.DBF", "SUBSTANCES", "речовин", 0,
         {{"SUBST_ID", 1, K::Substance}, {"SUBST_NAME", 2, K::Name}}},
        {kSources, "ISTOCHN.DBF", "EMISSION_SRC", "джерел викиду", kSites,
         {{"SITE_ID", 2, K::Integer}, {"EMISSRC_ID", 3, K::Integer}, {"EMISSRC_NAME", 4, K::Name},
          {"X1", 7, K::Number}, {"Y1", 8, K::Number}, {"X2", 9, K::Number}, {"Y2", 10, K::Number},
          {"TEMP", 14, K::Number}, {"DANGER_CLASS", 15, K::IntegerOrNull}},
         {{"EMISSRC_TYPE", "ANGLE", "HEIGHT", "DIAMETER", "SPEED", "VOLUME"}, sourceGeometry}},
        {kEvolving, "IST_VID.DBF", "EVOLVING_SRC", "джерел виділення", kSources | kProductions,
         {{"SITE_ID", 2, K::Integer}, {"PROD_ID", 5, K::Integer}, {"EMISSRC_ID", 3, K::Integer},
          {"VENT_ID", 4, K::Integer}, {"EVOLSRC_ID", 6, K::EvolvingCode}, {"EVOLSRC_NAME", 8, K::Name},
          {"EVOLSRC_NUM", 9, K::IntegerOrNull}, {"LOAD", 12, K::Number}, {"VOLUME", 13, K::Number},
          {"TEMP", 14, K::Number}},
         {},
         "Неможливо перенести джерело виділення с нечисловим кодом: "},
        {kSourceEmissions, "SOSTAV.DBF", "EMISSION_DATA", "викидів від джерел викиду", kSources | kSubstances,
         {{"SITE_ID", 2, K::Integer}, {"EMISSRC_ID", 3, K::Integer}, {"SUBST_ID", 4, K::Substance},
          {"EMIS_TYPE", 0, K::Zero}, {"GS", 6, K::Number}, {"TY", 16, K::Number},
          {"METHOD", 23, K::Name, 17}}},
        {kEvolvingEmissions, "SOST_VID.DBF", "EVOLVING_DATA", "викидів від джерел виділення", kEvolving | kSubstances,
         {{"SITE_ID", 2, K::Integer}, {"EMISSRC_ID", 3, K::Integer}, {"EVOLSRC_ID", 5, K::EvolvingCode},
          {"SUBST_ID", 6, K::Substance}, {"EMIS_TYPE", 0, K::Zero}, {"MGM3", 8, K::Number},
          {"METHOD", 11, K::Name}},
         {},
         "Неможливо перенести дані по джерелу виділення с нечисловим кодом: "},
        {kEfficiency, "EFF_GOU.DBF", "GOU_DATA", "даних про ефективність очищення", kGou | kSubstances,
         {{"SITE_ID", 2, K::Integer}, {"EMISSRC_ID", 3, K::Integer}, {"VENT_ID", 4, K::Integer},
          {"CHAIN_POS", 5, K::Integer}, {"SUBST_ID", 6, K::Substance}, {"EMIS_TYPE", 0, K::Zero},
          {"MGM3_IN", 10, K::Number}, {"MGM3_OUT", 12, K::Number}, {"EFFECT", 11, K::Number}}},
    };
    return list;
}

size_t indexOf(Table bit)
{
    for (size_t i = 0; i < tables().size(); ++i)
        if (tables()[i].bit == bit) return i;
    Q_UNREACHABLE();
    return 0;
}

QString insertSql(const TableDef& t)
{
    QStringList names, params;
    for (const Column& c : t.columns) names << QString::fromLatin1(c.name);
    for (const char* c : t.computed.names) names << QString::fromLatin1(c);
    for (const QString& n : names) params << u':' + n;
    return QStringLiteral("insert into %1 (%2) values (%3)")
        .arg(QString::fromLatin1(t.table), names.join(QStringLiteral(", ")), params.join(QStringLiteral(", ")));
}

// A DBF or server text on one line of the message: its line breaks made blanks.
QString oneLine(QString what)
{
    what.replace(QStringLiteral("\r\n"), QStringLiteral(" "));
    what.replace(u'\r', u' ');
    what.replace(u'\n', u' ');
    return what;
}

// "<file>, запис <n>, поле <m>: <text>", the parts not known left out.
QString reasonText(const QString& file, int record, int field, const QString& what)
{
    QString place = file;
    if (record > 0) place += text::record + QString::number(record);
    if (field > 0) place += text::field + QString::number(field);
    return place + QStringLiteral(": ") + oneLine(what);
}

// A set's file with one record that holds nothing before its last field is the permit-norm
// program's way of writing an empty table.
bool checkEmpty(const dbf::TDBF& table)
{
    if (table.RecordCount() == 0) return true;
    if (table.RecordCount() > 1) return false;
    const Record r(table);
    for (int f = 1; f < table.FieldCount(); ++f)
        if (!r.text(f).trimmed().isEmpty()) return false;
    return true;
}

// The rows read from one file, and what went wrong with the file or its table.
struct TableRows {
    struct Row {
        int record;
        QVariantList values;
    };
    QString file;          // as found in the folder
    std::vector<Row> rows;
    QString failure;       // the reason; empty while the file was read and the table written
    QStringList codeLines; // the records whose evolving-source code cannot be stored
};

using SubstanceReference = QHash<qint64, qint64>;

QVariant columnValue(const Record& r, const Column& c, const SubstanceReference& byGdkCode)
{
    const int field = c.field;
    switch (c.kind) {
    case Kind::Integer: return integer<qint32>(r, field);
    case Kind::IntegerOrZero: return r.text(field).isEmpty() ? 0 : integer<qint32>(r, field);
    case Kind::IntegerOrNull: return r.text(field).isEmpty() ? QVariant() : QVariant(integer<qint32>(r, field));
    // An empty text is no value, as the object's own rows have it (a blank field was a null).
    case Kind::Name: return r.text(field).isEmpty() ? QVariant() : QVariant(fromArmText(r.text(field)));
    case Kind::Number: return r.text(field).isEmpty() ? QVariant() : QVariant(number(r, field));
    case Kind::Substance: {
        if (r.text(field).isEmpty()) return qlonglong(0);
        const qint64 code = integer<qint64>(r, field);
        return qlonglong(byGdkCode.value(code, code));
    }
    case Kind::EvolvingCode: {
        const QString s = r.text(field);
        if (const auto n = integerOf<qint32>(s)) return *n;
        qint64 digits = 0;
        for (const QChar ch : s) {
            if (ch < u'0' || ch > u'9') continue;
            digits = digits * 10 + (ch.unicode() - u'0');
            if (digits > std::numeric_limits<qint32>::max()) throw UnstorableCode{s};
        }
        return qint32(digits);
    }
    case Kind::GouClass: {
        const QString s = r.text(field);
        if (s.isEmpty() || s.compare(QLatin1String("USER"), Qt::CaseInsensitive) == 0) return 0;
        return integer<qint32>(r, field);
    }
    case Kind::Zero: return 0;
    }
    return {};
}

// Reads one file of the set into rows; a failure is kept in `out.failure` and leaves no rows.
void readTable(const QString& folder, const TableDef& def, const SubstanceReference& byGdkCode, TableRows& out)
{
    const QString path = files::findNoCase(folder, QString::fromLatin1(def.file));
    out.file = QFileInfo(path).fileName();
    int recordNo = 0;
    try {
        dbf::TDBF table;
        table.setTableName(path);
        table.setReadOnly(true); // a set may come on read-only media
        table.Open();
        if (table.RecordCount() > 0) {
            recordNo = 1;
            table.First();
        }
        if (checkEmpty(table)) return;
        const Record r(table);
        for (recordNo = 1; recordNo <= table.RecordCount(); ++recordNo) {
            if (recordNo > 1) table.Next();
            QVariantList row;
            try {
                for (const Column& c : def.columns)
                    row << (r.fieldCount() < c.fromFieldCount ? QVariant() : columnValue(r, c, byGdkCode));
                if (def.computed.compute) def.computed.compute(r, row);
            } catch (const UnstorableCode& u) {
                out.codeLines << QString::fromUtf8(def.codeLine) + u.code;
                continue;
            }
            out.rows.push_back({recordNo, row});
        }
        if (!out.codeLines.isEmpty()) out.failure = text::evolvingCode;
    } catch (const FieldFailure& f) {
        out.failure = reasonText(out.file, recordNo, f.field, f.text);
    } catch (const Error& e) {
        out.failure = reasonText(out.file, recordNo, 0, e.message());
    } catch (const std::exception& e) {
        out.failure = reasonText(out.file, recordNo, 0, QString::fromLocal8Bit(e.what()));
    }
    if (!out.failure.isEmpty()) out.rows.clear();
}

// The message of a failed import: the failed tables' lines and the skipped tables' lines, in
// the order of the tables' bits.
QString message(const std::vector<TableRows>& rows, unsigned skipped)
{
    QStringList lines{text::heading};
    for (size_t i = 0; i < tables().size(); ++i) {
        const TableDef& def = tables()[i];
        const QString noun = QString::fromUtf8(def.noun);
        if (!rows[i].failure.isEmpty()) {
            lines << text::failedTable + noun + QStringLiteral(": ") + rows[i].failure;
            lines << rows[i].codeLines;
        } else if (skipped & def.bit) {
            lines << text::skippedTable + noun;
        }
    }
    return lines.join(text::lineBreak);
}

// Detaches whatever happens: the engine keeps the file held while a connection is open.
class Attachment {
public:
    explicit Attachment(db::Connection& c) : m_c(c) {}
    ~Attachment()
    {
        try {
            if (m_c.connected()) m_c.disconnect();
        } catch (...) {
        }
    }
    Attachment(const Attachment&) = delete;
    Attachment& operator=(const Attachment&) = delete;

private:
    db::Connection& m_c;
};

// Rolls the import's transaction back unless it was committed.
class WriteGuard {
public:
    explicit WriteGuard(db::Transaction& t) : m_t(t) { m_t.start(); }
    ~WriteGuard()
    {
        try {
            if (m_t.active()) m_t.rollback();
        } catch (...) {
        }
    }
    WriteGuard(const WriteGuard&) = delete;
    WriteGuard& operator=(const WriteGuard&) = delete;
    void commit() { m_t.commit(); }

private:
    db::Transaction& m_t;
};

} // namespace

TFormImportArm::TFormImportArm(const QString& folder) : m_folder(folder) {}

QString TFormImportArm::Import(const QString& objectDatabase)
{
    // Reading: every file on its own, so that one message tells all that is wrong with the set.
    std::vector<TableRows> rows(tables().size());
    bool readFailed = false;
    for (size_t i = 0; i < tables().size(); ++i) {
        readTable(m_folder, tables()[i], m_byGdkCode, rows[i]);
        readFailed = readFailed || !rows[i].failure.isEmpty();
    }
    if (readFailed) return message(rows, 0);

    // Writing: the old object out, the set's rows in, all or nothing.
    Attachment attachment(IBDatabase1);
    std::optional<WriteGuard> guard;
    try {
        IBDatabase1.setDatabaseName(objectDatabase);
        IBDatabase1.params() = db::standardConnectParams();
        IBDatabase1.connect();
        guard.emplace(IBTransaction1);
        for (const QString& table : obj::objectTablesChildrenFirst())
            db::Statement(IBTransaction1, QStringLiteral("delete from ") + table).execute();
    } catch (const Error& e) {
        return text::preparation + oneLine(e.message());
    }

    unsigned failed = 0, skipped = 0;
    for (const Table bit : kWriteOrder) {
        const TableDef& def = tables()[indexOf(bit)];
        TableRows& table = rows[indexOf(bit)];
        if (def.dependsOn & (failed | skipped)) {
            skipped |= bit;
            continue;
        }
        int recordNo = 0;
        try {
            db::Statement insert(IBTransaction1, insertSql(def));
            for (const TableRows::Row& row : table.rows) {
                recordNo = row.record;
                for (int i = 0; i < row.values.size(); ++i) insert.setParam(i, row.values[i]);
                insert.execute();
            }
        } catch (const Error& e) {
            table.failure = reasonText(table.file, recordNo, 0, e.message());
            failed |= bit;
        }
    }
    if (failed) return message(rows, skipped); // the guard rolls back

    try {
        guard->commit();
    } catch (const Error& e) {
        return text::heading + text::lineBreak + text::saving + oneLine(e.message());
    }
    return {};
}

} // namespace aeris::arm
