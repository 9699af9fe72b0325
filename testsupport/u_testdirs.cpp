/*
 * Folder helpers for tests. The program folder is a build-time path, or the current directory when
 * none is defined. folderSnapshot maps each entry under a folder to its permissions plus, for
 * regular files, their bytes. TempDir wraps a QTemporaryDir and throws IoError when it cannot be
 * created or written. It copies templates from the program folder's Data subfolder and writes and
 * reads files by relative name.
 */
#include "u_testdirs.h"

#include "u_error.h"
#include "u_files.h"

#include <QFileInfo>

#include <QDir>
#include <QDirIterator>
#include <QFile>

namespace aeris::test {

QString builtProgramDir()
{
#ifdef AERIS_PROGRAM_DIR
    return QStringLiteral(AERIS_PROGRAM_DIR);
#else
    return QDir::currentPath();
#endif
}

QMap<QString, QByteArray> folderSnapshot(const QString& dir)
{
    QMap<QString, QByteArray> out;
    const QDir base(dir);
    QDirIterator it(dir, QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QFileInfo info(it.next());
        // Each entry starts with its permissions in hex and a space, so a mode change alone makes
        // snapshots differ. Folders and symbolic links carry only that prefix, and a link's target
        // is not read.
        QByteArray entry = QByteArray::number(int(info.permissions()), 16) + ' ';
        if (info.isFile() && !info.isSymLink()) {
            QFile f(info.filePath());
            entry += f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("(unreadable)");
        }
        out.insert(base.relativeFilePath(info.filePath()), entry);
    }
    return out;
}

TempDir::TempDir()
{
    if (!m_dir.isValid()) throw IoError(QStringLiteral("cannot create a temporary folder"));
}

QString TempDir::copyTemplate(const QString& templateName, const QString& targetName) const
{
    const QString from = builtProgramDir() + QStringLiteral("/Data/") + templateName;
    const QString to = file(targetName.isEmpty() ? templateName : targetName);
    if (!files::copyIfAbsent(from, to)) throw IoError(QStringLiteral("cannot copy template ") + from);
    return to;
}

void TempDir::write(const QString& name, const QByteArray& bytes) const
{
    // Parent folders are created first, so a name may include subfolders such as "a/b.ini".
    QDir().mkpath(QFileInfo(file(name)).path());
    QFile f(file(name));
    if (!f.open(QIODevice::WriteOnly) || f.write(bytes) != bytes.size())
        throw IoError(QStringLiteral("cannot write ") + name);
}

QByteArray TempDir::read(const QString& name) const
{
    QFile f(file(name));
    // A missing or unopenable file reads as empty, the same as an empty file.
    if (!f.open(QIODevice::ReadOnly)) return {};
    return f.readAll();
}

} // namespace aeris::test
