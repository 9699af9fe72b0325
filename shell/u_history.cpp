/*
 * Keeps the rows behind the history file. load rebuilds m_rows from the file's sections: for each
 * one it reads the project ini for the name and comment, and takes the modification dates of three
 * database files. It also drops sections whose project ini is gone. add, remove, clear and
 * setComment change the file and m_rows together, so the rows stay in step with what was last
 * loaded or written. indexOf compares folders exactly, so add and remove rely on the folder being
 * spelled as the section was written.
 */
#include "u_history.h"

#include "u_files.h"
#include "u_error.h"
#include "u_ini.h"
#include "u_objschema.h"

#include <QDate>
#include <QFileInfo>

namespace aeris {
namespace {

const QString kObject = QStringLiteral("OBJECT");

// Takes the modification date of one file in the project's data folder; an absent file gives an
// empty string, which the row shows as having no date.
QString fileDate(const QString& folder, const QString& name)
{
    const QString path = files::resolve(folder, obj::kProjectDataDir + u'/' + name);
    const QFileInfo info(path);
    return info.exists() ? ProjectHistory::shortDate(info.lastModified().date()) : QString();
}

} // namespace

QString projectIniPath(const QString& folder)
{
    return files::resolve(folder, obj::kProjectDataDir + u'/' + obj::kProjectIni);
}

bool isProjectFolder(const QString& folder)
{
    // An empty folder is refused before any path is resolved, so "" is never taken for a project.
    return !folder.isEmpty() && QFileInfo(files::resolve(folder, obj::kProjectDataDir)).isDir();
}

QString ProjectHistory::shortDate(const QDate& date)
{
    // The dates of the history file and of the page read the same on every machine.
    return date.toString(QStringLiteral("dd.MM.yyyy"));
}

HistoryRow ProjectHistory::rowFor(const QString& folder, const QString& name, const QString& comment)
{
    return HistoryRow{name, folder, comment, fileDate(folder, QStringLiteral("invent.fdb")),
                      fileDate(folder, QStringLiteral("ovns.fdb")), fileDate(folder, QStringLiteral("calc.fdb"))};
}

const QList<HistoryRow>& ProjectHistory::load()
{
    // Cleared before reading, so a load that throws leaves no rows behind.
    m_rows.clear();
    IniFile ini(m_iniPath);
    const IniDocument doc = ini.load(); // a history that cannot be read is told, never rewritten
    QStringList gone;
    for (const QString& folder : doc.sections()) {
        const QString projectIni = projectIniPath(folder);
        if (!QFileInfo(projectIni).isFile()) {
            gone << folder;
            continue;
        }
        IniFile p(projectIni);
        // Prepending turns the file's order, oldest first, into newest first: sections A, B, C
        // give rows C, B, A.
        m_rows.prepend(rowFor(folder, p.readString(kObject, QStringLiteral("name")), p.readString(kObject, QStringLiteral("comment"))));
    }
    // Forgetting the folders that are gone can wait for a file that can be written.
    if (!gone.isEmpty()) try {
            // An IoError here is swallowed: the rows already read are still returned, and the
            // stale sections are found and tried again on the next load.
            ini.update([&](IniDocument& d) {
                for (const QString& folder : gone) d.removeSection(folder);
                return true;
            });
        } catch (const IoError&) {
        }
    return m_rows;
}

int ProjectHistory::indexOf(const QString& folder) const
{
    for (int i = 0; i < m_rows.size(); ++i)
        if (m_rows[i].folder == folder) return i;
    return -1;
}

void ProjectHistory::add(const QString& folder, const QString& name)
{
    // A folder already in the rows is neither added again nor given a new date, so reopening a
    // project keeps its place in the list.
    if (indexOf(folder) >= 0) return;
    m_rows.prepend(rowFor(folder, name, kNoComment));
    // A folder listed in the file but not loaded yet keeps the date it entered the history.
    IniFile(m_iniPath).update([&](IniDocument& doc) {
        // Returning false leaves the file untouched when the section is already there; only a new
        // section gets today's date under "added".
        if (doc.hasSection(folder)) return false;
        doc.setValue(folder, QStringLiteral("added"), shortDate(QDate::currentDate()));
        return true;
    });
}

void ProjectHistory::remove(const QString& folder)
{
    // The file is changed first; if eraseSection throws, the row is not removed, so the rows still
    // match the file.
    IniFile(m_iniPath).eraseSection(folder);
    const int i = indexOf(folder);
    if (i >= 0) m_rows.removeAt(i);
}

void ProjectHistory::clear()
{
    // All sections are removed within one update; the rows are cleared only after it returns.
    IniFile(m_iniPath).update([](IniDocument& doc) {
        for (const QString& s : doc.sections()) doc.removeSection(s);
        return true;
    });
    m_rows.clear();
}

void ProjectHistory::setComment(int row, const QString& comment)
{
    // Out-of-range rows are ignored; the comment is written to the project ini before the row, so
    // a write that throws leaves the row's old comment.
    if (row < 0 || row >= m_rows.size()) return;
    IniFile(projectIniPath(m_rows[row].folder)).writeString(kObject, QStringLiteral("comment"), comment);
    m_rows[row].comment = comment;
}

} // namespace aeris
