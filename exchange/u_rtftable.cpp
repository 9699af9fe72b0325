#include "u_rtftable.h"

#include "u_codepage.h"

#include <algorithm>
#include <array>

namespace aeris::rtf {
namespace {

// Destinations whose text is not part of the document's body.
constexpr std::array<const char*, 22> kSkippedDestinations = {
    "fonttbl", "colortbl", "stylesheet", "info", "pict", "header", "footer", "headerl", "headerr", "headerf", "footerl",
    "footerr", "footerf", "fldinst", "listtable", "listoverridetable", "revtbl", "rsidtbl", "themedata", "colorschememapping",
    "datastore", "latentstyles"};

// Exact, case-sensitive match against the list above.
bool isSkippedDestination(const QByteArray& word)
{
    return std::any_of(kSkippedDestinations.begin(), kSkippedDestinations.end(), [&](const char* d) { return word == d; });
}

bool isHex(char c) { return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F'); }
bool isLetter(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }

// Copied from the enclosing group at each '{', so a group nested in a skipped destination stays
// skipped.
struct Group {
    int uc = 1;          // fallback characters after \uN
    bool skipped = false; // inside a destination whose text does not count
};

// Keeps a reference to the input, which must outlive the reader; rows() is meant to be called
// once.
class Reader {
public:
    explicit Reader(const QByteArray& rtf) : m_rtf(rtf) {}

    std::vector<QStringList> rows()
    {
        const qsizetype n = m_rtf.size();
        for (qsizetype i = 0; i < n;) {
            const char c = m_rtf[i];
            if (c == '{') {
                // The stack starts with one Group, so back() always exists to copy.
                m_groups.push_back(m_groups.back());
                // Only the first control word of a group can name a destination, so the flag is
                // cleared by any text or further control.
                m_groupStart = true;
                ++i;
                continue;
            }
            if (c == '}') {
                // The bottom group is never popped, so a stray '}' cannot empty the stack.
                if (m_groups.size() > 1) m_groups.pop_back();
                m_groupStart = false;
                ++i;
                continue;
            }
            // Raw line breaks in RTF source are not text; only \par and \line make lines.
            if (c == '\r' || c == '\n') {
                ++i;
                continue;
            }
            if (c != '\\') {
                // A plain byte is taken as one code page 1251 character.
                put(codepage::fromCp1251(QByteArray(1, c)).front());
                m_groupStart = false;
                ++i;
                continue;
            }
            i = controlAt(i);
        }
        return std::move(m_rows);
    }

private:
    // A control word or symbol at `i`; returns the position after it.
    qsizetype controlAt(qsizetype i)
    {
        const qsizetype n = m_rtf.size();
        const bool groupStart = m_groupStart;
        m_groupStart = false;
        // A stray backslash at the end ends the scan.
        if (i + 1 >= n) return n; // a stray backslash at the end
        const char next = m_rtf[i + 1];
        if (next == '\\' || next == '{' || next == '}') {
            put(QLatin1Char(next));
            return i + 2;
        }
        if (next == '\'') {
            // Two hex digits form one byte, decoded through code page 1251; an \' without two hex
            // digits skips just those two characters.
            if (i + 3 < n && isHex(m_rtf[i + 2]) && isHex(m_rtf[i + 3])) {
                put(codepage::fromCp1251(QByteArray(1, char(m_rtf.mid(i + 2, 2).toInt(nullptr, 16)))).front());
                return i + 4;
            }
            return i + 2;
        }
        if (next == '*') {
            // "{\*\word ...}": a destination this reader may not know; its text never counts.
            if (groupStart) m_groups.back().skipped = true;
            return i + 2;
        }
        if (!isLetter(next)) {
            // Control symbols: a non-breaking space and hyphen are text, the rest formatting.
            if (next == '~') put(QLatin1Char(' '));
            else if (next == '_') put(QLatin1Char('-'));
            return i + 2;
        }
        qsizetype j = i + 1;
        while (j < n && isLetter(m_rtf[j])) ++j;
        const QByteArray word = m_rtf.mid(i + 1, j - i - 1);
        const qsizetype paramStart = j;
        if (j < n && (m_rtf[j] == '-' || (m_rtf[j] >= '0' && m_rtf[j] <= '9'))) {
            ++j;
            while (j < n && m_rtf[j] >= '0' && m_rtf[j] <= '9') ++j;
        }
        const QByteArray param = m_rtf.mid(paramStart, j - paramStart);
        // Exactly one space after a control word is its delimiter and not text.
        if (j < n && m_rtf[j] == ' ') ++j; // the delimiter belongs to the word
        word_(word, param, groupStart);
        return j;
    }

    void word_(const QByteArray& word, const QByteArray& param, bool groupStart)
    {
        Group& g = m_groups.back();
        if (groupStart && isSkippedDestination(word)) {
            g.skipped = true;
            return;
        }
        if (word == "u" && !param.isEmpty()) {
            int code = param.toInt();
            // RTF writes characters above 32767 as negatives: -1234 + 65536 = 64302.
            if (code < 0) code += 65536;
            put(QChar(char16_t(code)));
            // Set after the character itself is put, so only the next uc characters are dropped.
            m_fallback = g.uc;
            return;
        }
        if (word == "uc") {
            // A negative count is clamped to 0.
            g.uc = std::max(0, param.toInt());
            return;
        }
        // Everything below this point is table structure or text, which a skipped group does not
        // contribute.
        if (g.skipped) return;
        if (word == "trowd" || word == "intbl") {
            m_inTable = true;
        } else if (word == "pard") {
            m_inTable = false;
        } else if (word == "cell") {
            // A \cell outside a table is ignored, so its text never becomes a stray cell.
            if (!m_inTable) return;
            m_row << m_text;
            m_text.clear();
        } else if (word == "row") {
            // Text after the last cell of a row (rare) counts as one more cell.
            if (!m_text.trimmed().isEmpty()) m_row << m_text;
            if (!m_row.isEmpty()) m_rows.push_back(m_row);
            m_row.clear();
            m_text.clear();
            m_inTable = false;
        } else if (word == "par" || word == "line") {
            putText(QStringLiteral("\r\n"));
        } else if (word == "tab") {
            putText(QStringLiteral("\t"));
        } else if (word == "rquote" || word == "lquote") {
            put(QLatin1Char('\''));
        } else if (word == "ldblquote" || word == "rdblquote") {
            put(QLatin1Char('"'));
        } else if (word == "emdash") {
            put(QChar(0x2014));
        } else if (word == "endash") {
            put(QChar(0x2013));
        } else if (word == "bullet") {
            put(QChar(0x2022));
        }
    }

    // Each character reaching here, whether plain, \'hh or a symbol, uses up one fallback slot.
    void put(QChar ch)
    {
        if (m_fallback > 0) {
            --m_fallback;
            return;
        }
        putText(QString(ch));
    }

    void putText(const QString& text)
    {
        // Any word-produced text ends the fallback, so a short fallback never eats text that
        // follows it.
        m_fallback = 0;
        // Text outside a table, or in a skipped group, is dropped here.
        if (m_groups.back().skipped || !m_inTable) return;
        m_text += text;
    }

    const QByteArray& m_rtf;
    std::vector<Group> m_groups{Group{}};
    bool m_groupStart = false;
    bool m_inTable = false;
    int m_fallback = 0;
    QString m_text;
    QStringList m_row;
    std::vector<QStringList> m_rows;
};

} // namespace

// A fresh Reader per call, so no state carries over between texts.
std::vector<QStringList> readRtfTable(const QByteArray& rtf) { return Reader(rtf).rows(); }

} // namespace aeris::rtf
