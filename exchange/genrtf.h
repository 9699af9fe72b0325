#pragma once
// RTF documents from templates. A template written in a word processor is copied to the
// project's output folder with its placeholders replaced by the values of the document's
// datasets and its marked parts repeated per record; the finished document is opened with the
// desktop's application for RTF. The engine works on the files as byte streams, with forward
// searches and block copies, so a table of any length streams straight into the output.
//
// Settings carried by the datasets: a dataset's tag 1 means table mode ("*TABLE*" rows), any
// other field mode. In table mode a field's tag is the 1-based position of the field that
// groups it (its own position: a group key); in field mode tag 1 is a value, 11 a value
// followed by a separator skipped after the last record, 2 a JPEG picture path, −n a section
// filled from slot n. In field mode the field's display label names its placeholder "*label*"
// ("-": act at the current position).
//
// Templates come from word processors, which write a placeholder as they please: letters as
// \'hh in either case or as \uN with a fallback, the name split over groups of their own
// revision marks, broken over lines. Before filling, every placeholder the datasets name
// ("*TABLE*" and the fields' labels) is rewritten in the scratch copy in the one form the
// engine searches for, its markup moved behind it; nothing else in the template is touched.

#include <QByteArray>
#include <QFile>
#include <QString>
#include <map>

namespace aeris {
class AppPaths;
namespace db {
class Dataset;
}
} // namespace aeris

namespace aeris::rtf {

// Escapes code-page-1251 text for RTF: bytes from 0x80 as \'hh, line breaks as \par, the
// apostrophe as \rquote, backslash and braces so that they show literally.
QByteArray rtfEscape(const QByteArray& cp1251);
QByteArray rtfEscape(const QString& text);

// The first occurrence of `text` at or after `offset` that ends at or before `limit` (−1: the
// end of the file), searched in 1000-byte blocks that overlap by the length of the text, so
// that an occurrence across a block boundary is found; −1 if none. Nothing past `limit` is
// read: a search inside a row of a table costs the row, not the rest of the template.
qint64 findInFile(QFile& file, qint64 offset, const QByteArray& text, qint64 limit = -1);
// Appends bytes [from, to) of `source` to `target` in 1000-byte blocks.
void copyFileRange(QFile& source, QIODevice& target, qint64 from, qint64 to);

// Numbered dataset slots: 0 the main dataset, 1, 2, ... those sections refer to.
class DocumentDatasets {
public:
    void set(int slot, db::Dataset* ds) { m_slots[slot] = ds; }
    db::Dataset* get(int slot) const
    {
        auto it = m_slots.find(slot);
        return it == m_slots.end() ? nullptr : it->second;
    }
    void clear() { m_slots.clear(); }
    const std::map<int, db::Dataset*>& all() const { return m_slots; }

private:
    std::map<int, db::Dataset*> m_slots;
};

class DocumentEngine {
public:
    explicit DocumentEngine(AppPaths& paths) : m_paths(paths) {}
    DocumentDatasets& datasets() { return m_datasets; }

    // Produces <project>/out/<name>.rtf from Template/<name>.rtf and opens it. False when the
    // document could not be produced (the user has been told why).
    bool GenerateDocument(const QString& name);

    QString outputPath(const QString& name) const;

private:
    void prepareTemplate(QFile& templ, QIODevice& scratch);
    std::map<QByteArray, QByteArray> placeholderForms() const;
    // `limit` is the end of the enclosing section: no marker or placeholder is looked for past it.
    qint64 fillSection(int slot, qint64 position, const QByteArray& marker, qint64 limit);
    qint64 fillTable(db::Dataset& d, qint64 position, qint64 limit);
    qint64 rowTemplateStart(qint64 from, qint64 to);
    qint64 rowTemplateEnd(qint64 from, qint64 to);
    void writePicture(const QString& path);
    QByteArray fieldText(const db::Dataset& ds, int fieldIndex) const;
    qint64 find(qint64 from, const QByteArray& text, qint64 limit);
    qint64 findWord(qint64 from, const QByteArray& word, qint64 limit);
    QByteArray read(qint64 from, qint64 to);
    // The group braces of [from, to) in order, without what lies between them.
    QByteArray groupBraces(qint64 from, qint64 to);
    void copy(qint64 from, qint64 to);
    void write(const QByteArray& bytes);

    AppPaths& m_paths;
    DocumentDatasets m_datasets;
    QFile* m_in = nullptr;     // the scratch copy
    QIODevice* m_out = nullptr;
    std::map<int, QByteArray> m_lastPrinted; // per field slot: the last value printed (table mode)
    bool m_unicodeLetters = false;           // the template writes its letters as \uN: so are values
};

} // namespace aeris::rtf
