#include "d_xml.h"

#include "u_codepage.h"
#include "u_error.h"
#include "u_number.h"
#include "u_objschema.h"

#include <QByteArrayView>
#include <QDir>
#include <QFile>
#include <QHash>
#include <QSet>
#include <QStringList>
#include <QVariant>
#include <array>
#include <cmath>
#include <optional>
#include <vector>

namespace aeris::xml {

namespace {

// The kinds of records and rows the file gives, in the order of their counts in the summary.
enum Kind : int {
    kSubstances,
    kProductions,
    kSources,
    kSourceEmissions,
    kEvolving,
    kEvolvingEmissions,
    kGou,
    kEfficiency,
    kKindCount
};

// Every text the user reads. Each kind has the line of its failure and its noun in the count
// of skipped records.
namespace text {
struct KindText {
    const char* failure;
    const char* skipped;
};
constexpr std::array<KindText, kKindCount> kinds = {{
    {"Помилка при імпорті речовин", "речовин"},
    {"Помилка при імпорті виробництв", "виробництв"},
    {"Помилка при імпорті джерел викиду", "джерел викиду"},
    {"Помилка при імпорті викидів від джерел викидів", "викидів від джерел викиду"},
    {"Помилка при імпорті джерел виділення", "джерел виділення"},
    {"Помилка при імпорті викидів від джерел виділення", "викидів від джерел виділення"},
    {"Помилка при імпорті ГОУ", "ГОУ"},
    {"Помилка при імпорті ефективності очищення", "даних про ефективність очищення"},
}};
const auto unreadable = QStringLiteral("Файл %1 не вдалося прочитати: %2");
const auto noData = QStringLiteral("У файлі %1 немає даних для імпорту");
const auto database = QStringLiteral("Помилка при роботі з БД: ");
const auto heading = QStringLiteral("Імпорт не виконано, дані об'єкта не змінено:");
const auto done = QStringLiteral("Імпорт завершено");
const auto skipped = QStringLiteral("Пропущено записів без ключа або з ключем, якого немає: ");
const auto record = QStringLiteral("запис %1 (%2)");
const auto item = QStringLiteral(", вкладений запис %1 (%2)");
const auto element = QStringLiteral(", елемент %1");
const auto notNumber = QStringLiteral("«%1» не є числом");
const auto notInteger = QStringLiteral("«%1» не є цілим числом");
const auto noEnd = QStringLiteral("немає закриваючого тегу </%1>");
const auto lineBreak = QStringLiteral("\r\n");
} // namespace text

// The vocabulary: record tags and their children.
namespace tag {
constexpr const char* substance = "emisrang:pollutanTVolume";
constexpr const char* production = "disp:equipmenT";
constexpr const char* source = "disp:srcEmission";
constexpr const char* evolving = "disp:srcEvolving";
constexpr const char* gou = "disp:gasCleanEquipProps";
constexpr const char* emissions = "disp:srcEmissions";
constexpr const char* cleaning = "disp:pollCleanProps";

constexpr const char* gdkCode = "invent:subsTCode";
constexpr const char* tpCode = "invent:pollutanTCode";
constexpr const char* substName = "invent:pollSubstName";
constexpr const char* prodCode = "equip:equipmenTCode";
constexpr const char* prodName = "equip:equipmenTName";
constexpr const char* srcCode = "disp:srcCode";
constexpr const char* srcName = "disp:srcName";
constexpr const char* height = "disp:srcHeight";
constexpr const char* sizes = "disp:srcSizes";
constexpr const char* x = "invcargo:srcX";
constexpr const char* y = "invcargo:srcY";
constexpr const char* volume = "invent:gasDepletion";
constexpr const char* speed = "invent:gasVelocity";
constexpr const char* temperature = "invent:gasTemperature";
constexpr const char* danger = "disp:DangClass";
constexpr const char* gs = "disp:emissionG";
constexpr const char* kgh = "disp:emissionPower";
constexpr const char* mgm3 = "disp:emissionConc";
constexpr const char* ty = "disp:emissionVolume";
constexpr const char* evolCode = "disp:formationSrcCode";
constexpr const char* evolName = "disp:formationSrcName";
constexpr const char* gouCode = "disp:gasCleanEquipCode";
constexpr const char* gouName = "disp:gasCleanEquipName";
constexpr const char* volumeIn = "disp:gasInDepletion";
constexpr const char* volumeOut = "disp:gasOutDepletion";
constexpr const char* mgm3Out = "invent:emissionOutConc";
constexpr const char* effect = "invent:gasCleanEquipCoeff";
constexpr const char* mgm3In = "disp:emissionInConc";
} // namespace tag

// The import fails: the kind whose line tells it and the reason, naming the record.
struct Failure {
    Kind kind;
    QString reason;
};

// The record (or item) gives no row: a child is missing, its key is empty, already there, or
// refers to what the file does not hold.
struct Skip {};

// An element's start tag has no end tag within the bytes searched.
struct Unclosed {
    QByteArray tag;
};

// A part of the file's bytes: [begin, end).
struct Span {
    qsizetype begin = 0;
    qsizetype end = 0;
};

// An element found by its tag: its content (empty for a self-closing one) and the position
// after its end.
struct Found {
    Span content;
    qsizetype after = 0;
};

bool isBlank(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }

// The first element `tag` that starts within `scope` and ends in it. "<tag" counts only when a
// ">", "/" or blank follows, so a tag is never taken for the start of a longer one; what else
// the start tag holds is skipped up to its ">".
std::optional<Found> findElement(const QByteArray& bytes, const QByteArray& tag, Span scope)
{
    const QByteArrayView within = QByteArrayView(bytes).first(scope.end);
    const QByteArray open = '<' + tag;
    const QByteArray close = "</" + tag + '>';
    for (qsizetype from = scope.begin;;) {
        const qsizetype at = within.indexOf(open, from);
        if (at < 0) return std::nullopt;
        const qsizetype afterName = at + open.size();
        if (afterName == scope.end) throw Unclosed{tag}; // the bytes end inside the tag
        const char next = bytes[afterName];
        if (next != '>' && next != '/' && !isBlank(next)) {
            from = at + 1;
            continue;
        }
        const qsizetype gt = within.indexOf('>', afterName);
        if (gt < 0) throw Unclosed{tag};
        if (bytes[gt - 1] == '/') return Found{{gt + 1, gt + 1}, gt + 1};
        const qsizetype endAt = within.indexOf(close, gt + 1);
        if (endAt < 0) throw Unclosed{tag};
        return Found{{gt + 1, endAt}, endAt + close.size()};
    }
}

QString oneLine(QString what)
{
    what.replace(QStringLiteral("\r\n"), QStringLiteral(" "));
    what.replace(u'\r', u' ');
    what.replace(u'\n', u' ');
    return what;
}

std::optional<double> parseNumber(const QByteArray& s) { return numberWithEitherSeparator(QString::fromLatin1(s)); }

bool allDigits(const QByteArray& s)
{
    for (const char c : s)
        if (c < '0' || c > '9') return false;
    return !s.isEmpty();
}

// A record or an item of the file: its children are looked for inside it only.
class Element {
public:
    Element(const QByteArray& bytes, Span content, Kind kind, QString place)
        : m_bytes(bytes), m_content(content), m_kind(kind), m_place(std::move(place)) {}

    Kind kind() const { return m_kind; }
    const QString& place() const { return m_place; }

    // The child's content trimmed of blanks; none when the child is not there.
    std::optional<QByteArray> text(const char* tag) const
    {
        try {
            const auto found = findElement(m_bytes, QByteArray(tag), m_content);
            if (!found) return std::nullopt;
            return m_bytes.sliced(found->content.begin, found->content.end - found->content.begin).trimmed();
        } catch (const Unclosed& u) {
            fail(tag, text::noEnd.arg(QString::fromLatin1(u.tag)));
        }
    }

    QByteArray required(const char* tag) const
    {
        auto t = text(tag);
        if (!t) throw Skip{};
        return *t;
    }

    // A code: "-" alone is 0. None when the child is empty.
    std::optional<qint32> code(const char* tag) const
    {
        QByteArray t = required(tag);
        if (t.isEmpty()) return std::nullopt;
        if (t == "-") return 0;
        return integerOf(tag, t);
    }

    // A code that is a key of the row: without it the record gives no row.
    qint32 key(const char* tag) const
    {
        const auto c = code(tag);
        if (!c) throw Skip{};
        return *c;
    }

    // An integer, null when the child is empty.
    QVariant integer(const char* tag) const
    {
        const QByteArray t = required(tag);
        return t.isEmpty() ? QVariant() : QVariant(integerOf(tag, t));
    }

    // A name: "&lt;" and "&gt;" are the only entities decoded. Null when empty.
    QVariant name(const char* tag) const
    {
        QString s = codepage::fromCp1251(required(tag));
        if (s.isEmpty()) return {};
        s.replace(QStringLiteral("&lt;"), QStringLiteral("<"));
        s.replace(QStringLiteral("&gt;"), QStringLiteral(">"));
        return s;
    }

    // A text as written, no entity decoded. Null when empty.
    QVariant plainText(const char* tag) const
    {
        const QByteArray t = required(tag);
        return t.isEmpty() ? QVariant() : QVariant(codepage::fromCp1251(t));
    }

    // A number, null when empty; `optional`: also null when the child is not there.
    QVariant number(const char* tag, bool optional = false) const
    {
        const auto t = text(tag);
        if (!t) {
            if (optional) return {};
            throw Skip{};
        }
        if (t->isEmpty()) return {};
        if (const auto v = parseNumber(*t)) return *v;
        fail(tag, text::notNumber.arg(codepage::fromCp1251(*t)));
    }

    QVariant optionalNumber(const char* tag) const { return number(tag, true); }

    // The substance code: the sanitary code padded with zeros to five digits, after the
    // statistical code when there is one.
    qint64 substance() const
    {
        const QByteArray gdk = required(tag::gdkCode);
        if (gdk.isEmpty()) throw Skip{};
        if (!allDigits(gdk)) fail(tag::gdkCode, text::notNumber.arg(codepage::fromCp1251(gdk)));
        const QByteArray tp = text(tag::tpCode).value_or(QByteArray());
        if (!tp.isEmpty() && !allDigits(tp)) fail(tag::tpCode, text::notNumber.arg(codepage::fromCp1251(tp)));
        const QByteArray whole = tp + gdk.rightJustified(5, '0');
        bool ok = false;
        const qint64 id = whole.toLongLong(&ok);
        if (!ok) fail(tag::gdkCode, text::notInteger.arg(QString::fromLatin1(whole)));
        return id;
    }

    // The nested items `tag`, in order.
    std::vector<Element> items(const char* itemTag, Kind kind) const;

    [[noreturn]] void fail(const char* tag, const QString& what) const
    {
        throw Failure{m_kind, m_place + text::element.arg(QString::fromLatin1(tag)) + QStringLiteral(": ") + what};
    }

private:
    qint32 integerOf(const char* tag, const QByteArray& t) const
    {
        bool ok = false;
        const qint32 v = t.toInt(&ok);
        if (!ok) fail(tag, text::notInteger.arg(codepage::fromCp1251(t)));
        return v;
    }

    const QByteArray& m_bytes;
    Span m_content;
    Kind m_kind;
    QString m_place;
};

// The elements `tag` within `scope`, one after another; `place(n)` names the n-th.
template <typename Place>
std::vector<Element> elements(const QByteArray& bytes, const char* tagName, Span scope, Kind kind, Place place)
{
    std::vector<Element> out;
    const QByteArray tag(tagName);
    for (qsizetype from = scope.begin;;) {
        std::optional<Found> found;
        try {
            found = findElement(bytes, tag, {from, scope.end});
        } catch (const Unclosed&) {
            throw Failure{kind, place(int(out.size()) + 1) + QStringLiteral(": ") + text::noEnd.arg(QString::fromLatin1(tag))};
        }
        if (!found) return out;
        out.emplace_back(bytes, found->content, kind, place(int(out.size()) + 1));
        from = found->after;
    }
}

std::vector<Element> records(const QByteArray& bytes, const char* tagName, Kind kind)
{
    return elements(bytes, tagName, {0, bytes.size()}, kind,
                    [&](int n) { return text::record.arg(n).arg(QString::fromLatin1(tagName)); });
}

std::vector<Element> Element::items(const char* itemTag, Kind kind) const
{
    return elements(m_bytes, itemTag, m_content, kind,
                    [&](int n) { return m_place + text::item.arg(n).arg(QString::fromLatin1(itemTag)); });
}

// One row to insert, with the record it came from.
struct Row {
    QString place;
    QVariantList values;
};

// An emission source as the rows after it need it.
struct Source {
    qint32 id;
    std::optional<qint32> production;
    QVariant volume, temp;
    QString place;
    bool hasEvolving = false;
    std::vector<QVariantList> emissions; // SUBST_ID, MGM3, GS, KGH
};

// The whole file read into rows, before the object database is touched.
class ObjectRows {
public:
    std::array<std::vector<Row>, kKindCount> rows;
    std::array<int, kKindCount> skipped{};
    bool anyRecord = false;

    explicit ObjectRows(const QByteArray& bytes) : m_bytes(bytes)
    {
        readSubstances();
        readProductions();
        readSources();
        readEvolving();
        addDefaultEvolving();
        readGou();
    }

private:
    std::vector<Element> recordsOf(const char* tagName, Kind kind)
    {
        auto list = records(m_bytes, tagName, kind);
        anyRecord = anyRecord || !list.empty();
        return list;
    }

    void add(Kind kind, const Element& from, QVariantList values) { rows[kind].push_back({from.place(), std::move(values)}); }

    // Reads one record or item by `read`; a Skip counts it and, with `itemTag`, its items too.
    template <typename Read>
    bool take(Kind kind, Read read, const Element& e, Kind itemKind = kKindCount, const char* itemTag = nullptr)
    {
        try {
            read(e);
            return true;
        } catch (const Skip&) {
            ++skipped[kind];
            if (itemTag) skipped[itemKind] += int(e.items(itemTag, itemKind).size());
            return false;
        }
    }

    qint64 knownSubstance(const Element& e) const
    {
        const qint64 id = e.substance();
        if (!m_substances.contains(id)) throw Skip{};
        return id;
    }

    Source* source(qint32 id)
    {
        const auto it = m_sourceIndex.constFind(id);
        return it == m_sourceIndex.cend() ? nullptr : &m_sources[*it];
    }

    void readSubstances()
    {
        for (const Element& r : recordsOf(tag::substance, kSubstances)) {
            take(kSubstances, [&](const Element& e) {
                const qint64 id = e.substance();
                const QVariant name = e.plainText(tag::substName);
                if (m_substances.contains(id)) throw Skip{};
                m_substances.insert(id);
                add(kSubstances, e, {qlonglong(id), name});
            }, r);
        }
    }

    void readProductions()
    {
        for (const Element& r : recordsOf(tag::production, kProductions)) {
            take(kProductions, [&](const Element& e) {
                const qint32 id = e.key(tag::prodCode);
                const QVariant name = e.name(tag::prodName);
                if (m_productions.contains(id)) throw Skip{};
                m_productions.insert(id);
                add(kProductions, e, {id, name});
            }, r);
        }
    }

    void readSources()
    {
        for (const Element& r : recordsOf(tag::source, kSources)) {
            const bool taken = take(kSources, [&](const Element& e) {
                const qint32 id = e.key(tag::srcCode);
                Source s{id, {}, {}, {}, e.place(), false, {}};
                const QVariant name = e.name(tag::srcName), height = e.number(tag::height),
                               diameter = e.optionalNumber(tag::sizes), x = e.number(tag::x), y = e.number(tag::y);
                s.volume = e.number(tag::volume);
                const QVariant speed = e.number(tag::speed);
                s.temp = e.number(tag::temperature);
                const QVariant danger = e.integer(tag::danger);
                s.production = e.code(tag::prodCode);
                if (m_sourceIndex.contains(id)) throw Skip{};
                m_sourceIndex.insert(id, m_sources.size());
                m_sources.push_back(s);
                // EMISSION_SRC: SITE_ID, EMISSRC_ID, EMISSRC_NAME, EMISSRC_TYPE (a point), HEIGHT,
                // DIAMETER, X1, Y1, VOLUME, SPEED, TEMP, DANGER_CLASS
                add(kSources, e, {1, id, name, 0, height, diameter, x, y, s.volume, speed, s.temp, danger});
            }, r, kSourceEmissions, tag::emissions);
            if (taken) readSourceEmissions(r, m_sources.back());
        }
    }

    void readSourceEmissions(const Element& record, Source& s)
    {
        QSet<qint64> seen;
        for (const Element& item : record.items(tag::emissions, kSourceEmissions)) {
            take(kSourceEmissions, [&](const Element& e) {
                const qint64 subst = knownSubstance(e);
                const QVariant gs = e.number(tag::gs), kgh = e.number(tag::kgh), mgm3 = e.number(tag::mgm3),
                               ty = e.number(tag::ty);
                if (seen.contains(subst)) throw Skip{};
                seen.insert(subst);
                s.emissions.push_back({qlonglong(subst), mgm3, gs, kgh});
                // EMISSION_DATA: SITE_ID, EMISSRC_ID, SUBST_ID, EMIS_TYPE, GS, KGH, MGM3, TY
                add(kSourceEmissions, e, {1, s.id, qlonglong(subst), 0, gs, kgh, mgm3, ty});
            }, item);
        }
    }

    void readEvolving()
    {
        QSet<std::pair<qint32, qint32>> seen;
        for (const Element& r : recordsOf(tag::evolving, kEvolving)) {
            Source* src = nullptr;
            qint32 evolId = 0;
            const bool taken = take(kEvolving, [&](const Element& e) {
                const qint32 srcId = e.key(tag::srcCode);
                evolId = e.key(tag::evolCode);
                const QVariant name = e.name(tag::evolName), volume = e.optionalNumber(tag::volume),
                               temp = e.number(tag::temperature);
                src = source(srcId);
                if (!src || !src->production || !m_productions.contains(*src->production)) throw Skip{};
                if (seen.contains({srcId, evolId})) throw Skip{};
                seen.insert({srcId, evolId});
                src->hasEvolving = true;
                // EVOLVING_SRC: SITE_ID, EMISSRC_ID, PROD_ID, VENT_ID, EVOLSRC_ID, EVOLSRC_NAME, VOLUME, TEMP
                add(kEvolving, e, {1, srcId, *src->production, 0, evolId, name, volume, temp});
            }, r, kEvolvingEmissions, tag::emissions);
            if (!taken) continue;
            QSet<qint64> seenSubst;
            for (const Element& item : r.items(tag::emissions, kEvolvingEmissions)) {
                take(kEvolvingEmissions, [&](const Element& e) {
                    const qint64 subst = knownSubstance(e);
                    const QVariant gs = e.number(tag::gs), kgh = e.number(tag::kgh), mgm3 = e.number(tag::mgm3);
                    if (seenSubst.contains(subst)) throw Skip{};
                    seenSubst.insert(subst);
                    // EVOLVING_DATA: SITE_ID, EMISSRC_ID, EVOLSRC_ID, SUBST_ID, EMIS_TYPE, GS, KGH, MGM3
                    add(kEvolvingEmissions, e, {1, src->id, evolId, qlonglong(subst), 0, gs, kgh, mgm3});
                }, item);
            }
        }
    }

    // A source that no evolving source feeds gets one of its own (code 1) with its production,
    // volume and temperature, evolving what the source emits.
    void addDefaultEvolving()
    {
        for (const Source& s : m_sources) {
            if (s.hasEvolving) continue;
            if (!s.production || !m_productions.contains(*s.production)) {
                ++skipped[kEvolving];
                continue;
            }
            rows[kEvolving].push_back({s.place, {1, s.id, *s.production, 0, 1, QVariant(), s.volume, s.temp}});
            for (const QVariantList& em : s.emissions)
                rows[kEvolvingEmissions].push_back({s.place, {1, s.id, 1, em[0], 0, em[2], em[3], em[1]}});
        }
    }

    void readGou()
    {
        int chainPos = 1;
        for (const Element& r : recordsOf(tag::gou, kGou)) {
            qint32 srcId = 0;
            int pos = 0;
            const bool taken = take(kGou, [&](const Element& e) {
                srcId = e.key(tag::srcCode);
                const QVariant cls = e.integer(tag::gouCode), name = e.name(tag::gouName),
                               in = e.optionalNumber(tag::volumeIn), out = e.number(tag::volumeOut);
                if (!source(srcId)) throw Skip{};
                pos = chainPos++;
                // GOU: SITE_ID, EMISSRC_ID, VENT_ID, CHAIN_POS, GOU_CLASS, GOU_NAME, VOLUME_IN, VOLUME_OUT
                add(kGou, e, {1, srcId, 0, pos, cls, name, in, out});
            }, r, kEfficiency, tag::cleaning);
            if (!taken) continue;
            QSet<qint64> seen;
            for (const Element& item : r.items(tag::cleaning, kEfficiency)) {
                take(kEfficiency, [&](const Element& e) {
                    const qint64 subst = knownSubstance(e);
                    const QVariant out = e.number(tag::mgm3Out), effect = e.number(tag::effect), in = e.number(tag::mgm3In);
                    if (seen.contains(subst)) throw Skip{};
                    seen.insert(subst);
                    // GOU_DATA: SITE_ID, EMISSRC_ID, VENT_ID, CHAIN_POS, SUBST_ID, EMIS_TYPE, MGM3_OUT, EFFECT, MGM3_IN
                    add(kEfficiency, e, {1, srcId, 0, pos, qlonglong(subst), 0, out, effect, in});
                }, item);
            }
        }
    }

    const QByteArray& m_bytes;
    QSet<qint64> m_substances;
    QSet<qint32> m_productions;
    std::vector<Source> m_sources;
    QHash<qint32, size_t> m_sourceIndex;
};

// The tables written, parents before their children, with the columns of their rows' values.
struct TableDef {
    Kind kind;
    const char* table;
    std::vector<const char*> columns;
};

const std::vector<TableDef>& tables()
{
    static const std::vector<TableDef> list = {
        {kProductions, "PRODUCTIONS", {"PROD_ID", "PROD_NAME"}},
        {kSubstances, "SUBSTANCES", {"SUBST_ID", "SUBST_NAME"}},
        {kSources, "EMISSION_SRC",
         {"SITE_ID", "EMISSRC_ID", "EMISSRC_NAME", "EMISSRC_TYPE", "HEIGHT", "DIAMETER", "X1", "Y1", "VOLUME", "SPEED",
          "TEMP", "DANGER_CLASS"}},
        {kSourceEmissions, "EMISSION_DATA", {"SITE_ID", "EMISSRC_ID", "SUBST_ID", "EMIS_TYPE", "GS", "KGH", "MGM3", "TY"}},
        {kEvolving, "EVOLVING_SRC",
         {"SITE_ID", "EMISSRC_ID", "PROD_ID", "VENT_ID", "EVOLSRC_ID", "EVOLSRC_NAME", "VOLUME", "TEMP"}},
        {kEvolvingEmissions, "EVOLVING_DATA",
         {"SITE_ID", "EMISSRC_ID", "EVOLSRC_ID", "SUBST_ID", "EMIS_TYPE", "GS", "KGH", "MGM3"}},
        {kGou, "GOU", {"SITE_ID", "EMISSRC_ID", "VENT_ID", "CHAIN_POS", "GOU_CLASS", "GOU_NAME", "VOLUME_IN", "VOLUME_OUT"}},
        {kEfficiency, "GOU_DATA",
         {"SITE_ID", "EMISSRC_ID", "VENT_ID", "CHAIN_POS", "SUBST_ID", "EMIS_TYPE", "MGM3_OUT", "EFFECT", "MGM3_IN"}},
    };
    return list;
}


QString insertSql(const TableDef& t)
{
    QStringList names, params;
    for (const char* c : t.columns) {
        names << QString::fromLatin1(c);
        params << u':' + QString::fromLatin1(c);
    }
    return QStringLiteral("insert into %1 (%2) values (%3)")
        .arg(QString::fromLatin1(t.table), names.join(QStringLiteral(", ")), params.join(QStringLiteral(", ")));
}

XmlImportOutcome notImported(const QString& line)
{
    return {false, text::heading + text::lineBreak + line};
}

XmlImportOutcome failed(Kind kind, const QString& reason)
{
    return notImported(QString::fromUtf8(text::kinds[kind].failure) + QStringLiteral(": ") + reason);
}

QString summary(const std::array<int, kKindCount>& skipped)
{
    QStringList counts;
    for (int k = 0; k < kKindCount; ++k)
        if (skipped[k] > 0) counts << QString::fromUtf8(text::kinds[k].skipped) + u' ' + QString::number(skipped[k]);
    if (counts.isEmpty()) return text::done;
    return text::done + text::lineBreak + text::skipped + counts.join(QStringLiteral(", "));
}

// Rolls back what was not committed and detaches, whatever happens: the engine keeps the file
// held while a connection is open.
class SessionGuard {
public:
    explicit SessionGuard(TDataModuleIXML& module) : m_module(module) {}
    ~SessionGuard()
    {
        try {
            m_module.CloseXmlDatabase();
        } catch (...) {
        }
    }
    SessionGuard(const SessionGuard&) = delete;
    SessionGuard& operator=(const SessionGuard&) = delete;

private:
    TDataModuleIXML& m_module;
};

} // namespace

XmlReading readXml(const QByteArray& bytes)
{
    XmlReading reading;
    std::optional<ObjectRows> object;
    try {
        object.emplace(bytes);
    } catch (const Failure& f) {
        reading.failure = failed(f.kind, f.reason).message;
        return reading;
    }
    reading.anyRecord = object->anyRecord;
    for (const TableDef& t : tables()) {
        std::vector<QVariantList> values;
        for (const Row& row : object->rows[t.kind]) values.push_back(row.values);
        reading.tables.emplace_back(QString::fromLatin1(t.table), std::move(values));
    }
    reading.summary = summary(object->skipped);
    return reading;
}

void TDataModuleIXML::OpenXmlDatabase(const QString& objectDatabase)
{
    CloseXmlDatabase();
    IBDatabase.setDatabaseName(objectDatabase);
    IBDatabase.setParams(db::standardConnectParams());
    IBDatabase.connect();
    IBTransaction.start();
}

void TDataModuleIXML::CloseXmlDatabase()
{
    if (IBTransaction.active()) IBTransaction.rollback();
    if (IBDatabase.connected()) IBDatabase.disconnect();
}

XmlImportOutcome TDataModuleIXML::ImportXml(const QString& xmlFile, const QString& objectDatabase)
{
    const QString shownPath = QDir::toNativeSeparators(xmlFile);
    QByteArray bytes;
    {
        QFile file(xmlFile);
        if (!file.open(QIODevice::ReadOnly)) return {false, text::unreadable.arg(shownPath, file.errorString())};
        bytes = file.readAll();
        if (file.error() != QFileDevice::NoError) return {false, text::unreadable.arg(shownPath, file.errorString())};
    }

    // Reading: the whole file into rows; nothing is touched when any of it cannot be read.
    std::optional<ObjectRows> object;
    try {
        object.emplace(bytes);
    } catch (const Failure& f) {
        return failed(f.kind, f.reason);
    }
    if (!object->anyRecord) return {false, text::noData.arg(shownPath)};

    // Writing: the old object out, the file's rows in, committed once.
    SessionGuard session(*this);
    try {
        OpenXmlDatabase(objectDatabase);
    } catch (const Error& e) {
        return {false, text::database + oneLine(e.message())};
    }
    try {
        for (const QString& table : obj::objectTablesChildrenFirst())
            db::Statement(IBTransaction, QStringLiteral("delete from ") + table).execute();
        db::Statement(IBTransaction, QStringLiteral("insert into PROD_SITES (SITE_ID) values (1)")).execute();
    } catch (const Error& e) {
        return notImported(text::database + oneLine(e.message()));
    }
    for (const TableDef& t : tables()) {
        QString place;
        try {
            db::Statement insert(IBTransaction, insertSql(t));
            for (const Row& row : object->rows[t.kind]) {
                place = row.place;
                for (int i = 0; i < row.values.size(); ++i) insert.setParam(i, row.values[i]);
                insert.execute();
            }
        } catch (const Error& e) {
            return failed(t.kind, (place.isEmpty() ? QString() : place + QStringLiteral(": ")) + oneLine(e.message()));
        }
    }
    try {
        IBTransaction.commit();
    } catch (const Error& e) {
        return notImported(text::database + oneLine(e.message()));
    }
    return {true, summary(object->skipped)};
}

} // namespace aeris::xml
