/*
 * Copies a folder tree with POSIX calls, and turns each errno into a reason in the user's language
 * through `fileErrorReason`. `copyFolderTree` gives both paths a single trailing slash. `copyInto`
 * then walks the source recursively, making folders with `makeFolder` and copying files through
 * `copyFileReplacing`. One `Failure` object is shared by every step and keeps only the first error
 * text, while the walk carries on past failures. Entry paths are built by plain concatenation, so
 * every folder path passed down must end in "/".
 */
#include "u_copytree.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <cerrno>
#include <cstdio>
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace aeris {
namespace {

// Example: "/p//a/." becomes "/p/a/". This makes "/p/a" and "/p/a/" compare equal and lets file
// names be appended directly.
QString withSlash(const QString& p)
{
    QString c = QDir::cleanPath(QDir::fromNativeSeparators(p));
    if (!c.endsWith(u'/')) c += u'/';
    return c;
}

// Keeps the first failure of a copy.
class Failure {
public:
    explicit Failure(QString* text) : m_text(text) {}
    bool set(const char* action, const QString& path, int errorNumber)
    {
        // Later failures are dropped once a text is kept, and a null pointer keeps nothing. The
        // result is always false, so callers can write `return failure.set(...)`.
        if (m_text && m_text->isEmpty())
            *m_text = QStringLiteral("%1 %2: %3")
                          .arg(QString::fromUtf8(action), QDir::toNativeSeparators(path), fileErrorReason(errorNumber));
        return false;
    }

private:
    QString* m_text;
};

bool makeFolder(const QString& path, Failure& failure)
{
    const QString clean = QDir::cleanPath(path);
    const QByteArray name = QFile::encodeName(clean);
    if (::mkdir(name.constData(), 0777) == 0) return true;
    // An existing folder counts as made. An existing plain file falls through and is reported with
    // EEXIST.
    if (errno == EEXIST && QFileInfo(clean).isDir()) return true;
    if (errno == ENOENT) {
        // The missing parents first, then the folder itself.
        const QString parent = QFileInfo(clean).path();
        // At the root the parent equals the path itself, which ends the recursion.
        if (parent == clean || !makeFolder(parent, failure)) return false;
        if (::mkdir(name.constData(), 0777) == 0 || (errno == EEXIST && QFileInfo(clean).isDir())) return true;
    }
    // errno here comes from whichever `mkdir` call ran last.
    return failure.set("створення каталогу", clean, errno);
}

bool writeAll(int fd, const char* data, ssize_t size)
{
    while (size > 0) {
        // A write interrupted by a signal is retried. A zero or failed write stops with errno left
        // for the caller.
        const ssize_t n = ::write(fd, data, size_t(size));
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return false;
        data += n;
        size -= n;
    }
    return true;
}

// Copies under a temporary name and renames over the target, so a failed copy never leaves a
// truncated file in place of a good one.
bool copyFileReplacing(const QString& from, const QString& to, Failure& failure)
{
    // The ".part" file sits beside the target, so the final rename stays within one folder.
    const QByteArray temp = QFile::encodeName(to + QStringLiteral(".part"));
    const int in = ::open(QFile::encodeName(from).constData(), O_RDONLY | O_CLOEXEC);
    if (in < 0) return failure.set("читання файлу", from, errno);
    struct stat st {};
    // `fstat` succeeded for a folder, so errno says nothing useful there and EISDIR is reported
    // instead.
    if (::fstat(in, &st) != 0 || S_ISDIR(st.st_mode)) {
        const int e = S_ISDIR(st.st_mode) ? EISDIR : errno;
        ::close(in);
        return failure.set("читання файлу", from, e);
    }
    ::unlink(temp.constData());
    const int out = ::open(temp.constData(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    if (out < 0) {
        const int e = errno;
        ::close(in);
        return failure.set("запис файлу", to, e);
    }
    // A 64 KiB buffer on the stack.
    char buffer[1 << 16];
    bool ok = true;
    for (;;) {
        const ssize_t n = ::read(in, buffer, sizeof buffer);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) {
            ok = failure.set("читання файлу", from, errno);
            break;
        }
        if (n == 0) break;
        if (!writeAll(out, buffer, n)) {
            ok = failure.set("запис файлу", to, errno);
            break;
        }
    }
    // The copy may be changed like its source, and always by its owner.
    ::fchmod(out, (st.st_mode & 07777) | S_IWUSR);
    ::close(in);
    // `close` can report delayed write errors. It is checked only while `ok` holds, so the first
    // failure stays the one kept.
    if (::close(out) != 0 && ok) ok = failure.set("запис файлу", to, errno);
    // `rename` replaces an existing target in one step, so the target is either the old file or
    // the complete copy.
    if (ok && std::rename(temp.constData(), QFile::encodeName(to).constData()) != 0) ok = failure.set("заміна файлу", to, errno);
    // On any failure the partial temp file is removed and the target is left untouched.
    if (!ok) ::unlink(temp.constData());
    return ok;
}

bool readableFolder(const QString& source, Failure& failure)
{
    // Reading the source is checked before the target folder is made, so an unreadable source
    // leaves no empty copy behind.
    DIR* d = ::opendir(QFile::encodeName(source).constData());
    if (!d) return failure.set("читання каталогу", QDir::cleanPath(source), errno);
    ::closedir(d);
    return true;
}

bool copyInto(const QString& source, const QString& target, const QString& outerTarget, bool overwrite,
              const CopyProgress& progress, Failure& failure)
{
    if (!readableFolder(source, failure) || !makeFolder(target, failure)) return false;
    bool ok = true;
    // Hidden and system entries are copied too; only "." and ".." are left out.
    const QFileInfoList entries = QDir(source).entryInfoList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
    for (const QFileInfo& e : entries) {
        const QString from = source + e.fileName();
        const QString to = target + e.fileName();
        // Symbolic links are never descended into as folders; they take the file branch.
        if (e.isDir() && !e.isSymLink()) {
            // Example: copying "/p/" into "/p/copy/" meets "/p/copy/" during the walk and skips
            // it, so the copy does not copy itself.
            if (withSlash(from) != outerTarget)
                ok = copyInto(withSlash(from), withSlash(to), outerTarget, overwrite, progress, failure) && ok;
        } else if (overwrite || !QFileInfo::exists(to)) {
            // `ok` is placed after the call so that every entry is still tried after an earlier
            // failure.
            ok = copyFileReplacing(from, to, failure) && ok;
        }
        // Progress is reported for every entry, including files kept because `overwrite` is off
        // and the skipped target folder.
        if (progress) progress(to);
    }
    return ok;
}

} // namespace

QString fileErrorReason(int errorNumber)
{
    switch (errorNumber) {
    case EACCES:
    case EPERM: return QStringLiteral("доступ заборонено");
    case ENOENT: return QStringLiteral("файл або каталог не існує");
    case ENOSPC: return QStringLiteral("на диску немає вільного місця");
    case EDQUOT: return QStringLiteral("вичерпано дискову квоту");
    case EROFS: return QStringLiteral("диск доступний лише для читання");
    case EIO: return QStringLiteral("помилка читання або запису диска");
    case ENAMETOOLONG: return QStringLiteral("задовга назва");
    case EISDIR: return QStringLiteral("на цьому місці каталог, а не файл");
    case ENOTDIR: return QStringLiteral("частина шляху є файлом, а не каталогом");
    case EEXIST: return QStringLiteral("файл з такою назвою вже існує");
    case EMFILE:
    case ENFILE: return QStringLiteral("відкрито забагато файлів");
    case EBUSY:
    case ETXTBSY: return QStringLiteral("файл зайнятий іншою програмою");
    case ELOOP: return QStringLiteral("забагато символьних посилань");
    case EFBIG: return QStringLiteral("файл завеликий для цього диска");
    // Example: an errno with no case of its own, such as 71, gives its number at the end of the
    // text.
    default: return QStringLiteral("системна помилка №%1").arg(errorNumber);
    }
}

bool copyFolderTree(const QString& source, const QString& target, bool overwrite, const CopyProgress& progress,
                    QString* failure)
{
    const QString s = withSlash(source);
    const QString t = withSlash(target);
    // Copying a folder onto itself fails at once and leaves `failure` untouched.
    if (s == t) return false;
    Failure first(failure);
    return copyInto(s, t, t, overwrite, progress, first);
}

} // namespace aeris
