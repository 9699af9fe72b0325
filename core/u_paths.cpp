/*
 * Holds the folders of one run and maps Windows-style relative names onto real paths through
 * files::resolve. Writable files go under the user's data folder when the program folder was
 * judged read-only, and beside the program otherwise. writableCopy seeds such a file from the
 * program folder's copy the first time it is needed.
 */
#include "u_paths.h"

#include "u_error.h"
#include "u_files.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>
#include <cerrno>
#include <unistd.h>

namespace aeris {
namespace {

// Read-only only when the folder is there and the system refuses to let this user write it: a
// folder not made yet keeps today's behaviour (and its errors).
bool refusesWrites(const QString& dir)
{
    if (dir.isEmpty()) return false;
    const QByteArray name = QFile::encodeName(dir);
    // A folder that does not exist yet counts as writable.
    if (::access(name.constData(), F_OK) != 0) return false;
    // Creating files in a folder needs both write and search permission. Only the three listed
    // errors count as a refusal.
    return ::access(name.constData(), W_OK | X_OK) != 0 && (errno == EACCES || errno == EROFS || errno == EPERM);
}

} // namespace

void AppPaths::setProgramDir(const QString& dir)
{
    m_programDir = dir;
    m_readOnly = refusesWrites(dir);
}

QString AppPaths::userDataDir() const
{
    if (!m_userDataDir.isEmpty()) return m_userDataDir;
    return QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation) + QStringLiteral("/aeris");
}

QString AppPaths::programFile(const QString& relativeName) const
{
    return files::resolve(m_programDir, relativeName);
}

QString AppPaths::writableFile(const QString& relativeName) const
{
    const QString file = files::resolve(writableDir(), relativeName);
    // The folder is made only in the user's folder, and mkpath's result is not checked here.
    if (m_readOnly) QDir().mkpath(QFileInfo(file).absolutePath());
    return file;
}

QString AppPaths::writableCopy(const QString& relativeName) const
{
    const QString target = writableFile(relativeName);
    // With a writable program folder the file there is itself the default, so nothing is copied.
    // An existing copy is never replaced.
    if (!m_readOnly || QFileInfo::exists(target)) return target;
    files::makePath(QFileInfo(target).absolutePath());
    const QString source = programFile(relativeName);
    // With no default in the program folder, the target is returned without copying anything.
    if (QFileInfo::exists(source) && !files::copyIfAbsent(source, target))
        throw IoError(QStringLiteral("Не вдалося скопіювати файл %1 у %2")
                          .arg(QDir::toNativeSeparators(source), QDir::toNativeSeparators(target)));
    return target;
}

QString AppPaths::projectFile(const QString& projectDir, const QString& relativeName)
{
    return files::resolve(projectDir, relativeName);
}

AppPaths& AppPaths::current()
{
    // One instance per process, created on the first call.
    static AppPaths paths;
    return paths;
}

} // namespace aeris
