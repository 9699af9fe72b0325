/*
 * Low-level file helpers built on Qt and POSIX calls. resolve walks a relative name one component
 * at a time through findNoCase. writeFileAtomically writes and fsyncs a hidden ".part" file beside
 * the target, then replaceFile renames it over the target and syncs the folder. Failures become
 * IoError carrying systemMessage text. copyIfAbsent and renameNoReplace never overwrite a target
 * that already exists.
 */
#include "u_files.h"

#include "u_error.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <stdio.h>
#include <unistd.h>

namespace aeris::files {

QString systemMessage(int error)
{
    switch (error) {
    case ENOSPC: return QStringLiteral("на диску немає місця");
    case EDQUOT: return QStringLiteral("вичерпано дискову квоту");
    case EACCES:
    case EPERM: return QStringLiteral("немає дозволу");
    case EROFS: return QStringLiteral("диск лише для читання");
    case EIO: return QStringLiteral("помилка введення-виведення");
    case ENOENT: return QStringLiteral("немає такого файлу або каталогу");
    // Any other code falls back to the C library's text, decoded from the local 8-bit encoding.
    default: return QString::fromLocal8Bit(std::strerror(error));
    }
}

QString findNoCase(const QString& dir, const QString& name)
{
    QDir d(dir);
    const QString exact = d.filePath(name);
    // The exact name is tried first. Where both "obj.fdb" and "OBJ.FDB" exist, the spelling asked
    // for wins.
    if (QFileInfo::exists(exact)) return exact;
    const QStringList entries = d.entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
    for (const QString& e : entries)
        if (e.compare(name, Qt::CaseInsensitive) == 0) return d.filePath(e);
    return exact;
}

QString resolve(const QString& base, const QString& relativeName)
{
    QString rel = relativeName;
    rel.replace(u'\\', u'/');
    QString path = base;
    // Empty parts are skipped, so doubled, leading or trailing separators add nothing. Example:
    // base "/p" and "aer.dat\OBJ.FDB", with a folder "AER.DAT" holding "obj.fdb", gives
    // "/p/AER.DAT/obj.fdb".
    const QStringList parts = rel.split(u'/', Qt::SkipEmptyParts);
    for (const QString& part : parts) path = findNoCase(path, part);
    return QDir::cleanPath(path);
}

bool existsNoCase(const QString& base, const QString& relativeName)
{
    return QFileInfo::exists(resolve(base, relativeName));
}

void writeFileAtomically(const QString& path, const QByteArray& data)
{
    // Written and synced under a name of its own; only a whole file replaces the old one. A
    // failed write (a full disk, an I/O error) is told and leaves the old file as it was.
    const QFileInfo info(path);
    // "/d/aer_obj.ini" gives "/d/.aer_obj.ini.part". Because it sits in the same folder, the final
    // rename stays on one file system.
    const QString temp = info.dir().filePath(u'.' + info.fileName() + QStringLiteral(".part"));
    const QByteArray native = QFile::encodeName(temp);
    auto fail = [&](int error) {
        ::unlink(native.constData());
        throw IoError(QStringLiteral("Не вдалося записати файл %1: %2").arg(QDir::toNativeSeparators(path), systemMessage(error)));
    };
    // O_TRUNC discards any temporary left by an earlier interrupted write. A new file gets 0666
    // minus the umask.
    const int fd = ::open(native.constData(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
    if (fd < 0) throw IoError(QStringLiteral("Не вдалося записати файл %1: %2").arg(QDir::toNativeSeparators(path), systemMessage(errno)));
    // The old file's permissions stay.
    struct stat old {};
    if (::stat(QFile::encodeName(path).constData(), &old) == 0) ::fchmod(fd, old.st_mode & 07777);
    const char* p = data.constData();
    qsizetype left = data.size();
    while (left > 0) {
        // A short write advances p and loops for the rest.
        const ssize_t n = ::write(fd, p, size_t(left));
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) {
            // A write that returns 0 without an error is reported as a full disk.
            const int e = n < 0 ? errno : ENOSPC;
            ::close(fd);
            fail(e);
        }
        p += n;
        left -= n;
    }
    // The data is synced before the rename, so the name never points at content that is not yet on
    // disk.
    if (::fsync(fd) != 0) {
        const int e = errno;
        ::close(fd);
        fail(e);
    }
    if (::close(fd) != 0) fail(errno);
    replaceFile(temp, path);
}

int renameNoReplace(const QString& from, const QString& to)
{
    // RENAME_NOREPLACE makes the check and the rename one step. Relative names are taken from the
    // current directory.
    if (::renameat2(AT_FDCWD, QFile::encodeName(from).constData(), AT_FDCWD, QFile::encodeName(to).constData(), RENAME_NOREPLACE) == 0)
        return 0;
    return errno;
}

void replaceFile(const QString& temp, const QString& path)
{
    // rename replaces an existing target in one step. On failure the temporary is removed so that
    // it does not linger.
    if (::rename(QFile::encodeName(temp).constData(), QFile::encodeName(path).constData()) != 0) {
        const int e = errno;
        ::unlink(QFile::encodeName(temp).constData());
        throw IoError(QStringLiteral("Не вдалося записати файл %1: %2").arg(QDir::toNativeSeparators(path), systemMessage(e)));
    }
    // The new name itself survives a power loss once the folder is synced.
    const int dir = ::open(QFile::encodeName(QFileInfo(path).absolutePath()).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    // A folder that cannot be opened or synced is passed over, since the rename has already
    // happened.
    if (dir >= 0) {
        ::fsync(dir);
        ::close(dir);
    }
}

bool copyIfAbsent(const QString& from, const QString& to)
{
    if (QFileInfo::exists(to)) return true;
    const QString temp = to + QStringLiteral(".part");
    // Clears a temporary left by an earlier failed copy.
    QFile::remove(temp);
    if (!QFile::copy(from, temp)) {
        QFile::remove(temp);
        return false;
    }
    // The template may be read-only in the program folder; the copy must be writable.
    QFile::setPermissions(temp, QFile::permissions(temp) | QFileDevice::WriteOwner | QFileDevice::ReadOwner);
    // The target is checked again because another process may have created it during the copy.
    // QFile::rename also refuses to overwrite. Either way the result is whether `to` now exists.
    if (QFileInfo::exists(to) || !QFile::rename(temp, to)) {
        QFile::remove(temp);
        return QFileInfo::exists(to);
    }
    return true;
}

void makePath(const QString& dir)
{
    // mkpath also succeeds when the folder already exists.
    if (!QDir().mkpath(dir)) throw IoError(QStringLiteral("Не вдалося створити папку %1").arg(dir));
}

} // namespace aeris::files
