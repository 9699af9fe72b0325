#include "genrtf.h"

#include "u_codepage.h"
#include "u_dataset.h"
#include "u_error.h"
#include "u_files.h"
#include "u_paths.h"
#include "u_seams.h"

#include <QDir>
#include <QFileInfo>
#include <unistd.h>
#include <algorithm>
#include <optional>
#include <set>
#include <vector>

namespace aeris::rtf {
namespace {

constexpr qint64 kBlock = 1000;
constexpr qint64 kPlaceholderLimit = 1000;

const char* const kHex = "0123456789abcdef";

void appendHex(QByteArray& out, unsigned char b)
{
    out.append(kHex[b >> 4]);
    out.append(kHex[b & 15]);
}

bool isLetter(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }
bool isDigit(char c) { return c >= '0' && c <= '9'; }
int hexDigit(char c)
{
    if (isDigit(c)) return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// A word processor's autocorrection turns the apostrophe of a name such as "Об'єкт" into a
// typographic one (\'92 or \rquote); both name the same field.
QByteArray nameKey(QByteArray name) { return name.replace('\x92', '\''); }

// Control words that end a run of text or bring text of their own: two asterisks with one of
// these between them do not enclose a placeholder.
bool breaksRun(const QByteArray& word)
{
    static const std::set<QByteArray> words = {
        "par",    "pard",   "sect",     "sectd",   "page",    "column",   "line",      "tab",      "cell",
        "nestcell", "row",  "nestrow",  "trowd",   "lastrow", "bin",      "pict",      "object",   "field",
        "fldinst", "fldrslt", "footnote", "header", "footer", "headerl",  "headerr",   "footerl",  "footerr",
        "emdash", "endash", "emspace",  "enspace", "bullet",  "lquote",   "ldblquote", "rdblquote", "chftn",
        "chpgn",  "chdate", "chtime",   "sv",      "sn",      "shp",      "shptxt"};
    return words.count(word) > 0;
}

// A placeholder as a word processor wrote it, read from its opening asterisk.
struct WrittenPlaceholder {
    qsizetype length = 0; // from the opening to the closing asterisk, both included
    QByteArray name;      // code page 1251
    QByteArray markup;    // the braces and formatting control words met inside, in order
};

// Reads the placeholder that opens at window[0]: its letters are plain bytes, \'hh in either
// case, \uN (the fallback characters after it skipped), escaped symbols and \rquote; braces
// and formatting control words (revision marks, fonts) are set aside as markup; line breaks
// are dropped. A destination, a paragraph or cell end, or no closing asterisk in the window
// means the asterisk opens no placeholder.
std::optional<WrittenPlaceholder> readPlaceholder(const QByteArray& w)
{
    WrittenPlaceholder p;
    int fallback = 1; // \uc: characters that follow \uN for readers without Unicode
    int skip = 0;
    auto letter = [&](char c) {
        if (skip > 0)
            --skip;
        else
            p.name += c;
    };
    for (qsizetype i = 1; i < w.size();) {
        const char c = w[i];
        if (c == '*') {
            p.length = i + 1;
            p.name = nameKey(p.name);
            return p;
        }
        if (c == '\r' || c == '\n') {
            ++i;
        } else if (c == '{' || c == '}') {
            p.markup += c;
            ++i;
        } else if (c != '\\') {
            letter(c);
            ++i;
        } else if (i + 1 >= w.size()) {
            return {};
        } else if (w[i + 1] == '\'') {
            if (i + 4 > w.size() || hexDigit(w[i + 2]) < 0 || hexDigit(w[i + 3]) < 0) return {};
            letter(char(hexDigit(w[i + 2]) * 16 + hexDigit(w[i + 3])));
            i += 4;
        } else if (w[i + 1] == '\\' || w[i + 1] == '{' || w[i + 1] == '}') {
            letter(w[i + 1]);
            i += 2;
        } else if (!isLetter(w[i + 1])) {
            return {}; // \* (a destination), \~, \- and the like
        } else {
            qsizetype j = i + 1;
            while (j < w.size() && isLetter(w[j])) ++j;
            const QByteArray word = w.mid(i + 1, j - i - 1);
            qsizetype k = j;
            if (k < w.size() && w[k] == '-') ++k;
            while (k < w.size() && isDigit(w[k])) ++k;
            const QByteArray param = w.mid(j, k - j);
            if (k < w.size() && w[k] == ' ') ++k; // the blank that ends the word
            i = k;
            if (word == "u" && !param.isEmpty()) {
                int code = param.toInt();
                if (code < 0) code += 65536; // RTF writes code points above 32767 as negatives
                p.name += codepage::toCp1251(QString(QChar(char16_t(code))));
                skip = fallback;
            } else if (word == "rquote") {
                letter('\'');
            } else if (breaksRun(word)) {
                return {};
            } else {
                if (word == "uc") fallback = param.toInt();
                p.markup += '\\' + word + param + ' ';
            }
        }
    }
    return {};
}

} // namespace

QByteArray rtfEscape(const QByteArray& text)
{
    QByteArray out;
    out.reserve(text.size() + text.size() / 4);
    for (qsizetype i = 0; i < text.size(); ++i) {
        const auto c = static_cast<unsigned char>(text[i]);
        if (c >= 0x80) {
            out.append("\\'");
            appendHex(out, c);
        } else if (c == '\n') {
            out.append("\\par ");
            if (i + 1 < text.size() && text[i + 1] == '\r') ++i;
        } else if (c == '\r') {
            out.append("\\par ");
            if (i + 1 < text.size() && text[i + 1] == '\n') ++i;
        } else if (c == '\'') {
            out.append("\\rquote ");
        } else if (c == '\\') {
            out.append("\\\\");
        } else if (c == '{') {
            out.append("\\'7b");
        } else if (c == '}') {
            out.append("\\'7d");
        } else {
            out.append(char(c));
        }
    }
    return out;
}

QByteArray rtfEscape(const QString& text) { return rtfEscape(codepage::toCp1251(text)); }

namespace {

// The placeholder of a field label in the form the engine searches for.
QByteArray placeholderOf(const QString& label) { return rtfEscape(u'*' + label + u'*'); }

// RtfEscape with every letter outside ASCII written as \uN followed by its code page 1251 byte
// for readers without Unicode; in a group of its own when it has such letters, so that the
// fallback counts one character whatever \uc the template set.
QByteArray rtfEscapeUnicode(const QByteArray& cp1251)
{
    static const std::vector<qint16> high = [] {
        std::vector<qint16> codes;
        for (int b = 0x80; b <= 0xFF; ++b) {
            const QString c = codepage::fromCp1251(QByteArray(1, char(b)));
            codes.push_back(qint16(c.isEmpty() ? u'?' : c.front().unicode())); // RTF's \uN is signed
        }
        return codes;
    }();
    QByteArray out;
    bool letters = false;
    qsizetype run = 0;
    for (qsizetype i = 0; i <= cp1251.size(); ++i) {
        if (i < cp1251.size() && static_cast<unsigned char>(cp1251[i]) < 0x80) continue;
        out += rtfEscape(cp1251.mid(run, i - run));
        run = i + 1;
        if (i == cp1251.size()) break;
        const auto byte = static_cast<unsigned char>(cp1251[i]);
        out += "\\u" + QByteArray::number(high[byte - 0x80]) + "\\'";
        appendHex(out, byte);
        letters = true;
    }
    return letters ? "{\\uc1 " + out + "}" : out;
}

// LibreOffice writes every letter outside ASCII as \uN and gives its fonts a Western character
// set, in which a \'hh of code page 1251 reads as a Latin letter: where a template writes its
// letters so, values must be written so too.
bool writesLettersAsUnicode(QFile& templ)
{
    for (qint64 at = findInFile(templ, 0, "\\u"); at >= 0; at = findInFile(templ, at + 2, "\\u")) {
        if (!templ.seek(at + 2)) return false;
        const QByteArray next = templ.read(1);
        if (!next.isEmpty() && (isDigit(next[0]) || next[0] == '-')) return true;
    }
    return false;
}

} // namespace

qint64 findInFile(QFile& file, qint64 offset, const QByteArray& text, qint64 limit)
{
    const qint64 end = limit < 0 ? file.size() : std::min(limit, file.size());
    if (text.isEmpty()) return offset <= end ? offset : -1;
    // Consecutive blocks overlap by the length of the text less one byte, so one pass finds
    // every occurrence, also one across a block boundary (the classic second pass, shifted by
    // half a block, could only find a later one).
    for (qint64 pos = offset; pos + text.size() <= end; pos += kBlock) {
        if (!file.seek(pos)) return -1;
        const QByteArray block = file.read(std::min<qint64>(kBlock + text.size() - 1, end - pos));
        const qsizetype at = block.indexOf(text);
        if (at >= 0) return pos + at;
        if (block.size() < text.size()) break;
    }
    return -1;
}

void copyFileRange(QFile& source, QIODevice& target, qint64 from, qint64 to)
{
    if (to <= from) return;
    if (!source.seek(from)) throw IoError(QStringLiteral("cannot read ") + source.fileName());
    for (qint64 pos = from; pos < to;) {
        const QByteArray block = source.read(std::min(kBlock, to - pos));
        if (block.isEmpty()) break;
        if (target.write(block) != block.size()) throw IoError(QStringLiteral("cannot write the document"));
        pos += block.size();
    }
}

QString DocumentEngine::outputPath(const QString& name) const
{
    return QDir(m_paths.outDir()).filePath(name + QStringLiteral(".rtf"));
}

qint64 DocumentEngine::find(qint64 from, const QByteArray& text, qint64 limit) { return findInFile(*m_in, from, text, limit); }

// The same for a text in memory (a row of a table, read once).
static qsizetype wordIn(const QByteArray& text, const QByteArray& word, qsizetype from)
{
    for (;;) {
        const qsizetype at = text.indexOf(word, from);
        if (at < 0) return -1;
        const qsizetype next = at + word.size();
        if (next >= text.size() || !isLetter(text[next])) return at;
        from = at + 1;
    }
}

qint64 DocumentEngine::findWord(qint64 from, const QByteArray& word, qint64 limit)
{
    // A control word ends at the first byte that is not a letter: "\cell" ends a cell whether a
    // blank, a backslash or a brace follows it, while "\cellx" is another word.
    for (;;) {
        const qint64 at = find(from, word, limit);
        if (at < 0) return -1;
        const QByteArray next = read(at + word.size(), at + word.size() + 1);
        if (next.isEmpty() || !isLetter(next[0])) return at;
        from = at + 1;
    }
}

QByteArray DocumentEngine::read(qint64 from, qint64 to)
{
    if (!m_in->seek(from)) throw IoError(QStringLiteral("cannot read the template"));
    return m_in->read(std::max<qint64>(0, to - from));
}

QByteArray DocumentEngine::groupBraces(qint64 from, qint64 to)
{
    QByteArray braces;
    bool escaped = false;
    if (!m_in->seek(from)) throw IoError(QStringLiteral("cannot read the template"));
    for (qint64 pos = from; pos < to;) {
        const QByteArray block = m_in->read(std::min(kBlock, to - pos));
        if (block.isEmpty()) break;
        for (const char c : block) {
            if (escaped)
                escaped = false;
            else if (c == '\\')
                escaped = true;
            else if (c == '{' || c == '}')
                braces += c;
        }
        pos += block.size();
    }
    return braces;
}

void DocumentEngine::copy(qint64 from, qint64 to) { copyFileRange(*m_in, *m_out, from, to); }

void DocumentEngine::write(const QByteArray& bytes)
{
    if (m_out->write(bytes) != bytes.size()) throw IoError(QStringLiteral("cannot write the document"));
}

std::map<QByteArray, QByteArray> DocumentEngine::placeholderForms() const
{
    std::map<QByteArray, QByteArray> forms{{"TABLE", "*TABLE*"}};
    for (const auto& [slot, ds] : m_datasets.all()) {
        if (!ds) continue;
        for (int i = 0; i < ds->fieldCount(); ++i) {
            const db::Field& f = ds->field(i);
            if (f.tag() == 0 || !f.hasOwnLabel() || f.displayLabel() == QLatin1String("-")) continue;
            forms[nameKey(codepage::toCp1251(f.displayLabel()))] = placeholderOf(f.displayLabel());
        }
    }
    return forms;
}

void DocumentEngine::prepareTemplate(QFile& templ, QIODevice& scratch)
{
    // Every placeholder the datasets name is written in the form the engine searches for, its
    // markup right behind it: the groups it was split over stay balanced and the text after it
    // keeps its formatting. Asterisks that enclose no such name are copied as they are.
    const std::map<QByteArray, QByteArray> forms = placeholderForms();
    m_unicodeLetters = writesLettersAsUnicode(templ);
    const qint64 size = templ.size();
    auto readAt = [&](qint64 from, qint64 length) {
        if (!templ.seek(from)) throw IoError(QStringLiteral("cannot read the template"));
        return templ.read(length);
    };
    auto isControlSymbol = [&](qint64 star) {
        // "\*" opens a destination; "\\*" is a backslash followed by an asterisk.
        const qint64 from = std::max<qint64>(0, star - 32);
        const QByteArray before = readAt(from, star - from);
        qsizetype backslashes = 0;
        while (backslashes < before.size() && before[before.size() - 1 - backslashes] == '\\') ++backslashes;
        return backslashes % 2 == 1;
    };
    qint64 copied = 0;
    for (qint64 star = findInFile(templ, 0, "*"); star >= 0;) {
        qint64 next = star + 1;
        if (!isControlSymbol(star)) {
            const QByteArray window = readAt(star, kPlaceholderLimit);
            const std::optional<WrittenPlaceholder> p = readPlaceholder(window);
            const auto form = p ? forms.find(p->name) : forms.end();
            if (form != forms.end()) {
                const QByteArray clean = form->second + p->markup;
                if (window.left(p->length) != clean) {
                    copyFileRange(templ, scratch, copied, star);
                    if (scratch.write(clean) != clean.size()) throw IoError(QStringLiteral("cannot write the scratch copy"));
                    copied = star + p->length;
                }
                next = star + p->length;
            }
        }
        star = findInFile(templ, next, "*");
    }
    copyFileRange(templ, scratch, copied, size);
}

QByteArray DocumentEngine::fieldText(const db::Dataset& ds, int fieldIndex) const
{
    const db::Field& f = ds.field(fieldIndex);
    const QString text = f.type() == db::FieldType::TextBlob ? f.asString() : f.displayText();
    const QByteArray bytes = codepage::toCp1251(text.trimmed());
    return m_unicodeLetters ? rtfEscapeUnicode(bytes) : rtfEscape(bytes);
}

void DocumentEngine::writePicture(const QString& path)
{
    QFile pic(path);
    if (path.isEmpty() || !pic.open(QIODevice::ReadOnly)) return;
    write("{\\pict\\jpegblip\\picwgoal9984\\pichgoal12488\\picscalex100\\picscaley100 ");
    for (;;) {
        const QByteArray block = pic.read(kBlock);
        if (block.isEmpty()) break;
        write(block.toHex());
    }
    write("}");
}

qint64 DocumentEngine::fillSection(int slot, qint64 position, const QByteArray& marker, qint64 limit)
{
    db::Dataset* d = m_datasets.get(slot);
    qint64 s = position;
    if (!d) return s;
    qint64 a = -1, b = -1;
    if (!marker.isEmpty()) {
        a = find(s, marker, limit);
        if (a < 0) return s;
        b = find(a + marker.size(), marker, limit);
        if (b < 0) return s;
        copy(s, a);
        s = a + marker.size();
        limit = b;
    }
    // Datasets the engine opens it closes again; those its caller had open stay open.
    const bool opened = !d->active();
    if (opened) d->open();
    struct Closer {
        db::Dataset* d;
        bool opened;
        ~Closer()
        {
            try {
                if (opened) d->close();
            } catch (...) {
                // Closing a dataset the engine read: nothing to save, nothing to report.
            }
        }
    } closer{d, opened};
    if (!d->isEmpty()) {
        d->last();
        d->first();
    }
    if (d->isEmpty() && !marker.isEmpty()) return b + marker.size();
    if (d->tag() == 1) return fillTable(*d, s, limit);

    // Field mode: the placeholders of one record lie inside the section.
    std::vector<int> fields;
    for (int i = 0; i < d->fieldCount(); ++i)
        if (d->field(i).tag() != 0) fields.push_back(i);
    const int passes = marker.isEmpty() ? 1 : d->recordCount();
    qint64 r = s;
    for (int rec = 0; rec < passes; ++rec) {
        if (!d->isEmpty()) d->setRecNo(rec + 1);
        const bool lastRecord = rec == passes - 1;
        r = s;
        for (int fi : fields) {
            const db::Field& f = d->field(fi);
            const QString label = f.hasOwnLabel() ? f.displayLabel() : QString();
            const QByteArray p = f.hasOwnLabel() ? placeholderOf(label) : QByteArray();
            qint64 q = r;
            if (label != QLatin1String("-")) {
                q = find(r, p, limit);
                if (q < 0) break;
                copy(r, q);
            }
            const int tag = f.tag();
            if (tag == 1 || tag == 11) {
                if (!d->isEmpty()) write(fieldText(*d, fi));
                r = q + (label == QLatin1String("-") ? 0 : p.size());
                if (tag == 11 && lastRecord && !marker.isEmpty()) r = b;
            } else if (tag == 2) {
                if (!d->isEmpty()) writePicture(f.asString().trimmed());
                r = q + (label == QLatin1String("-") ? 0 : p.size());
            } else if (tag < 0) {
                const QByteArray sub = (label == QLatin1String("-") || p == "*-*") ? QByteArray() : p;
                r = fillSection(-tag, q, sub, limit);
            }
        }
        if (!marker.isEmpty()) copy(r, b);
    }
    return marker.isEmpty() ? r : b + marker.size();
}

qint64 DocumentEngine::rowTemplateStart(qint64 from, qint64 to)
{
    // What lies between the paragraph of the first marker and the first row (the end of a
    // group that held the marker, a paragraph setting) is written once, before the rows.
    const qint64 trowd = findWord(from, "\\trowd", to);
    return trowd < 0 ? from : trowd;
}

qint64 DocumentEngine::rowTemplateEnd(qint64 from, qint64 to)
{
    // A word processor writes the second marker in a paragraph (and often a group) of its own
    // that opens between the last \row and the marker: repeated per record it would open a
    // group per row that only one brace closes. So the rows end with the last \row, the blank
    // that ends the word and the group ends that close what the rows opened ("\row }").
    qint64 end = -1;
    for (qint64 at = findWord(from, "\\row", to); at >= 0; at = findWord(at + 4, "\\row", to)) end = at + 4;
    if (end < 0) return to;
    const QByteArray braces = groupBraces(from, end);
    qsizetype open = braces.count('{') - braces.count('}');
    if (read(end, end + 1) == " ") ++end;
    while (end < to) {
        const QByteArray c = read(end, end + 1);
        if (c == "\r" || c == "\n") {
            ++end;
        } else if (c == "}" && open > 0) {
            --open;
            ++end;
        } else {
            break;
        }
    }
    return end;
}

qint64 DocumentEngine::fillTable(db::Dataset& d, qint64 position, qint64 limit)
{
    const QByteArray marker = "*TABLE*";
    qint64 s = position;
    const qint64 a = find(s, marker, limit);
    if (a < 0) return s;
    const qint64 b = find(a + marker.size(), marker, limit);
    if (b < 0) return s;
    copy(s, a);
    s = a + marker.size();
    // The rest of the paragraph of the first marker goes, all but its group ends: the marker
    // may sit in a group that closes before the paragraph does.
    const qint64 par = findWord(s, "\\par", b);
    if (par >= 0) {
        write(groupBraces(s, par));
        s = par + 4;
    }
    const qint64 head = s;
    s = rowTemplateStart(s, b);
    copy(head, s);
    const qint64 rows = rowTemplateEnd(s, b);
    const QByteArray row = read(s, rows);
    std::vector<int> cols, breaks;
    for (int i = 0; i < d.fieldCount(); ++i) {
        if (d.field(i).tag() > 0) cols.push_back(i);
        else if (d.field(i).tag() < 0) breaks.push_back(i);
    }
    std::vector<QByteArray> breakTexts(breaks.size());
    const int count = d.recordCount();
    for (int rec = 0; rec < count; ++rec) {
        d.setRecNo(rec + 1);
        std::vector<bool> suppressed(cols.size(), false);
        // A field not printed but tagged below zero (the production site of a source) starts
        // every group anew where it changes: equal numbers of two sites are two groups.
        bool newGroups = false;
        for (size_t i = 0; i < breaks.size(); ++i) {
            QByteArray text = fieldText(d, breaks[i]);
            newGroups = newGroups || text != breakTexts[i];
            breakTexts[i] = std::move(text);
        }
        QByteArray keyText;
        int prevTag = 0;
        for (size_t i = 0; i < cols.size() && !newGroups; ++i) {
            const int tag = d.field(cols[i]).tag();
            const int k = tag - 1;
            if (k < 0 || k >= d.fieldCount()) continue;
            if (tag != prevTag) keyText = fieldText(d, k);
            prevTag = tag;
            if (rec == 0) continue;
            const auto last = m_lastPrinted.find(tag);
            if (last == m_lastPrinted.end() || keyText != last->second) continue;
            if (k == cols[i]) {
                suppressed[i] = i == 0 ? true : suppressed[i - 1];
            } else {
                const auto it = std::find(cols.begin(), cols.end(), k);
                suppressed[i] = it != cols.end() && size_t(it - cols.begin()) < i ? suppressed[size_t(it - cols.begin())] : false;
            }
        }
        // The row is written from its copy in memory: a long table repeats it once per record.
        qsizetype r = 0;
        const bool lastRecord = rec == count - 1;
        for (size_t i = 0; i < cols.size(); ++i) {
            if (suppressed[i]) {
                const qsizetype top = row.indexOf("\\clbrdrt", r);
                if (top < 0) break;
                write(row.mid(r, top - r));
                r = top + 8;
            }
            if (!lastRecord) {
                const qsizetype bottom = row.indexOf("\\clbrdrb", r);
                if (bottom < 0) break;
                write(row.mid(r, bottom - r));
                r = bottom + 8;
            }
        }
        for (size_t i = 0; i < cols.size(); ++i) {
            const qsizetype cell = wordIn(row, "\\cell", r);
            if (cell < 0) break;
            write(row.mid(r, cell - r));
            if (!suppressed[i]) {
                const QByteArray text = fieldText(d, cols[i]);
                m_lastPrinted[cols[i] + 1] = text;
                write("\\zwnj ");
                write(text);
            }
            write("\\cell");
            r = cell + 5;
        }
        write(row.mid(r));
    }
    copy(rows, b);
    return b + marker.size();
}

bool DocumentEngine::GenerateDocument(const QString& name)
{
    const QString outDir = m_paths.outDir();
    const QString output = outputPath(name);
    const QString scratchPath = QDir(outDir).filePath(QStringLiteral("~") + name + QStringLiteral(".scratch"));
    const QString partPath = QDir(outDir).filePath(QStringLiteral(".~") + name + QStringLiteral(".rtf.part"));
    const QString templPath = m_paths.programFile(QStringLiteral("Template\\") + name + QStringLiteral(".rtf"));

    // Without its template there is no report: the previous one stays.
    QFile templ(templPath);
    if (!templ.open(QIODevice::ReadOnly)) {
        showMessage(QStringLiteral("Не знайдено шаблон звіту %1: %2").arg(QDir::toNativeSeparators(templPath), templ.errorString()),
                    QStringLiteral("Помилка"), MsgIcon::Error);
        return false;
    }
    QDir().mkpath(outDir);
    // A word processor that has the previous report open holds a lock file beside it.
    const bool lockedByEditor = QFileInfo::exists(QDir(outDir).filePath(QStringLiteral(".~lock.") + name + QStringLiteral(".rtf#")));
    QFile out(partPath);
    if (lockedByEditor || !out.open(QIODevice::WriteOnly | QIODevice::Truncate)) {
        showMessage(QStringLiteral("Неможливо створити вихідний файл. Якщо попередній звіт відкрито - закрийте його та повторіть спробу ще раз."),
                    QStringLiteral("Помилка"), MsgIcon::Error);
        if (QFileInfo::exists(output)) seams().desktop->openDocument(output);
        return false;
    }
    m_lastPrinted.clear();
    m_unicodeLetters = false;
    try {
        QFile scratch(scratchPath);
        if (!scratch.open(QIODevice::ReadWrite | QIODevice::Truncate))
            throw IoError(QStringLiteral("Не вдалося записати файл %1: %2").arg(QDir::toNativeSeparators(scratchPath), scratch.errorString()));
        prepareTemplate(templ, scratch);
        if (!scratch.flush()) throw IoError(QStringLiteral("Не вдалося записати файл %1: %2").arg(QDir::toNativeSeparators(scratchPath), scratch.errorString()));
        m_in = &scratch;
        m_out = &out;
        const qint64 p = fillSection(0, 0, QByteArray(), scratch.size());
        copy(p, scratch.size());
        m_in = nullptr;
        m_out = nullptr;
        scratch.close();
        QFile::remove(scratchPath);
        // The report replaces the previous one only when every byte of it is on the disk.
        if (!out.flush() || out.error() != QFileDevice::NoError || ::fsync(out.handle()) != 0)
            throw IoError(QStringLiteral("Не вдалося записати файл %1: %2").arg(QDir::toNativeSeparators(output), out.errorString()));
        out.close();
        files::replaceFile(partPath, output);
    } catch (const std::exception& e) {
        m_in = nullptr;
        m_out = nullptr;
        out.close();
        QFile::remove(partPath);
        QFile::remove(scratchPath);
        const auto* error = dynamic_cast<const Error*>(&e);
        showMessage(QStringLiteral("Помилка при формуванні звіту") + (error ? QStringLiteral(": ") + error->message() : QString()),
                    QStringLiteral("Вихідні документи"), MsgIcon::Error);
        return false;
    }
    if (QFileInfo::exists(output)) seams().desktop->openDocument(output);
    return true;
}

} // namespace aeris::rtf
