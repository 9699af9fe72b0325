/*
 * Parses ini text into a list of sections, each a list of lines. Every line keeps its raw text, so
 * serialize writes back what was read, ending each line with CRLF. parse puts a headerless section
 * first for the lines before any header. Lookups take the first case-insensitive match. IniFile
 * decodes the whole file from code page 1251 for every query. Every write goes through update: an
 * exclusive flock on a sibling ".lock" file, a fresh load, the change, then an atomic save.
 */
#include "u_ini.h"

#include "u_codepage.h"
#include "u_error.h"
#include "u_files.h"

#include <QDir>
#include <QFile>
#include <QScopeGuard>
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

namespace aeris {
namespace {

bool sameName(const QString& a, const QString& b) { return a.compare(b, Qt::CaseInsensitive) == 0; }

QString unquote(QString v)
{
    v = v.trimmed();
    // Only one pair of matching quotes is removed. "\"a" or "'a\"" stays as written.
    if (v.size() >= 2 && ((v.front() == u'"' && v.back() == u'"') || (v.front() == u'\'' && v.back() == u'\'')))
        v = v.mid(1, v.size() - 2);
    return v;
}

} // namespace

IniDocument IniDocument::parse(const QString& text)
{
    IniDocument doc;
    doc.m_sections.push_back(Section{QString(), true, {}});
    QString all = text;
    // CRLF and lone CR both become LF before splitting.
    all.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    all.replace(u'\r', u'\n');
    QStringList lines = all.split(u'\n');
    // "a=1\n" splits into ["a=1", ""]. Dropping the empty tail keeps each save-and-load cycle from
    // adding a blank line.
    if (!lines.isEmpty() && lines.back().isEmpty()) lines.removeLast(); // the final newline
    for (const QString& raw : lines) {
        const QString t = raw.trimmed();
        if (t.startsWith(u'[')) {
            // The name runs to the last ']' of the line and is kept as written: a project
            // folder may contain ']' or end in a blank.
            const qsizetype close = t.lastIndexOf(u']');
            // A '[' line with no ']' after it falls through as an ordinary line. The header is
            // stored by name only, so anything after its last ']' is not kept.
            if (close > 0) {
                doc.m_sections.push_back(Section{t.mid(1, close - 1), false, {}});
                continue;
            }
        }
        Line line;
        line.raw = raw;
        const qsizetype eq = raw.indexOf(u'=');
        // A key line needs a non-blank name before '=' and must not start with ';'. "=x" and
        // ";a=b" stay raw lines only.
        if (!t.startsWith(u';') && eq > 0 && !raw.left(eq).trimmed().isEmpty()) {
            line.key = raw.left(eq).trimmed();
            line.value = unquote(raw.mid(eq + 1));
        }
        // Repeated section headers make separate sections. findSection only ever returns the
        // first.
        doc.m_sections.back().lines.push_back(line);
    }
    return doc;
}

QString IniDocument::serialize() const
{
    QString out;
    for (const Section& s : m_sections) {
        // The headerless section is written without a header line.
        if (!s.headerless) out += u'[' + s.name + QLatin1String("]\r\n");
        for (const Line& l : s.lines) {
            out += l.raw;
            out += QLatin1String("\r\n");
        }
    }
    return out;
}

IniDocument::Section* IniDocument::findSection(const QString& name)
{
    for (Section& s : m_sections)
        if (!s.headerless && sameName(s.name, name)) return &s;
    return nullptr;
}

const IniDocument::Section* IniDocument::findSection(const QString& name) const
{
    // The const overload reuses the non-const search, which changes nothing.
    return const_cast<IniDocument*>(this)->findSection(name);
}

const IniDocument::Line* IniDocument::findKey(const Section& s, const QString& key)
{
    for (const Line& l : s.lines)
        if (!l.key.isEmpty() && sameName(l.key, key)) return &l;
    return nullptr;
}

bool IniDocument::hasSection(const QString& section) const { return findSection(section) != nullptr; }

bool IniDocument::hasKey(const QString& section, const QString& key) const
{
    const Section* s = findSection(section);
    return s && findKey(*s, key);
}

QString IniDocument::value(const QString& section, const QString& key, const QString& fallback) const
{
    const Section* s = findSection(section);
    if (!s) return fallback;
    const Line* l = findKey(*s, key);
    return l ? l->value : fallback;
}

void IniDocument::setValue(const QString& section, const QString& key, const QString& rawValue)
{
    // A line break inside a value would split the line and corrupt the file.
    QString value = rawValue;
    value.replace(u'\r', u' ').replace(u'\n', u' ');
    Section* s = findSection(section);
    if (!s) {
        m_sections.push_back(Section{section, false, {}});
        // The new section goes at the end. Its pointer stays valid because nothing is pushed after
        // it here.
        s = &m_sections.back();
    }
    Line fresh{key + u'=' + value, key, value};
    for (Line& l : s->lines) {
        if (!l.key.isEmpty() && sameName(l.key, key)) {
            // Only the first match is replaced. Its line is rebuilt as "key=value", dropping the
            // original spacing and quotes.
            fresh.key = l.key; // keep the spelling the file already has
            fresh.raw = l.key + u'=' + value;
            l = fresh;
            return;
        }
    }
    // New keys go after the last key line so that trailing blank lines stay between sections.
    auto pos = s->lines.end();
    // For lines ["a=1", "", ""] the walk stops after "a=1", and the new key goes between it and
    // the blanks. Comment lines are not blank, so the walk stops at them.
    while (pos != s->lines.begin() && std::prev(pos)->key.isEmpty() && std::prev(pos)->raw.trimmed().isEmpty())
        --pos;
    s->lines.insert(pos, fresh);
}

void IniDocument::removeKey(const QString& section, const QString& key)
{
    Section* s = findSection(section);
    if (!s) return;
    std::erase_if(s->lines, [&](const Line& l) { return !l.key.isEmpty() && sameName(l.key, key); });
}

void IniDocument::removeSection(const QString& section)
{
    std::erase_if(m_sections, [&](const Section& s) { return !s.headerless && sameName(s.name, section); });
}

QStringList IniDocument::sections() const
{
    QStringList out;
    for (const Section& s : m_sections)
        if (!s.headerless) out << s.name;
    return out;
}

QStringList IniDocument::keys(const QString& section) const
{
    QStringList out;
    if (const Section* s = findSection(section))
        for (const Line& l : s->lines)
            if (!l.key.isEmpty()) out << l.key;
    return out;
}

IniDocument IniFile::load() const
{
    QFile f(m_path);
    // A missing file parses as empty: just the headerless section.
    if (!f.exists()) return IniDocument::parse(QString());
    // A file that is there but cannot be read is no empty file: whatever would be written over
    // it would lose what it holds.
    if (!f.open(QIODevice::ReadOnly))
        throw IoError(QStringLiteral("Не вдалося прочитати файл %1: %2").arg(QDir::toNativeSeparators(m_path), f.errorString()));
    const QByteArray bytes = f.readAll();
    // Catches a read error that happens after the open succeeded.
    if (f.error() != QFileDevice::NoError)
        throw IoError(QStringLiteral("Не вдалося прочитати файл %1: %2").arg(QDir::toNativeSeparators(m_path), f.errorString()));
    return IniDocument::parse(codepage::fromCp1251(bytes));
}

IniDocument IniFile::loadOrEmpty() const
{
    try {
        return load();
    } catch (const IoError&) {
        // Only IoError is turned into an empty document; anything else still propagates.
        return IniDocument::parse(QString());
    }
}

void IniFile::save(const IniDocument& doc)
{
    files::writeFileAtomically(m_path, codepage::toCp1251(doc.serialize()));
}

void IniFile::update(const std::function<bool(IniDocument&)>& change)
{
    // The program and the batch tool may change one file at once: each change is made to what
    // the file holds at that moment, one after the other.
    const QByteArray lockPath = QFile::encodeName(m_path + QStringLiteral(".lock"));
    // The lock file is left in place. Only the flock on it matters, and close in the scope guard
    // releases it, including when load, change or save throws.
    const int lock = ::open(lockPath.constData(), O_RDWR | O_CREAT | O_CLOEXEC, 0666);
    if (lock < 0)
        throw IoError(QStringLiteral("Не вдалося записати файл %1: %2").arg(QDir::toNativeSeparators(m_path), files::systemMessage(errno)));
    // Retries when a signal interrupts the wait.
    while (::flock(lock, LOCK_EX) != 0 && errno == EINTR) {
    }
    const auto unlock = qScopeGuard([lock] { ::close(lock); });
    // Loading under the lock makes the change apply to the other process's latest save. If the
    // load throws, nothing is written.
    IniDocument doc = load();
    if (change(doc)) save(doc);
}

QString IniFile::readString(const QString& section, const QString& key, const QString& fallback) const
{
    return loadOrEmpty().value(section, key, fallback);
}

int IniFile::readInteger(const QString& section, const QString& key, int fallback) const
{
    QString v = readString(section, key).trimmed();
    bool ok = false;
    int n = 0;
    // "0x1F" gives 31. "0x", "-0x10", a missing key and any non-number all fail and give fallback.
    if (v.startsWith(QLatin1String("0x"), Qt::CaseInsensitive)) n = v.mid(2).toInt(&ok, 16);
    else n = v.toInt(&ok);
    return ok ? n : fallback;
}

// Each of these readers loads and parses the whole file again.
bool IniFile::sectionExists(const QString& section) const { return loadOrEmpty().hasSection(section); }
bool IniFile::valueExists(const QString& section, const QString& key) const { return loadOrEmpty().hasKey(section, key); }
QStringList IniFile::sections() const { return loadOrEmpty().sections(); }
QStringList IniFile::sectionKeys(const QString& section) const { return loadOrEmpty().keys(section); }

void IniFile::writeString(const QString& section, const QString& key, const QString& value)
{
    update([&](IniDocument& doc) {
        doc.setValue(section, key, value);
        return true;
    });
}

void IniFile::writeInteger(const QString& section, const QString& key, int value)
{
    writeString(section, key, QString::number(value));
}

void IniFile::deleteKey(const QString& section, const QString& key)
{
    update([&](IniDocument& doc) {
        // Returning false skips the save, so deleting an absent key neither rewrites nor creates
        // the file.
        if (!doc.hasKey(section, key)) return false;
        doc.removeKey(section, key);
        return true;
    });
}

void IniFile::eraseSection(const QString& section)
{
    update([&](IniDocument& doc) {
        // Likewise, an absent section leaves the file untouched.
        if (!doc.hasSection(section)) return false;
        doc.removeSection(section);
        return true;
    });
}

} // namespace aeris
