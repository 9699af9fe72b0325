#include "u_openprobe.h"

#include "u_fbclient.h"

#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <QSet>
#include <mutex>
#include <sys/resource.h>
#include <sys/stat.h>

namespace aeris::db {

namespace {

std::optional<OpenProbe>& probe()
{
    static std::optional<OpenProbe> p;
    return p;
}

// A file is known by its path and its inode: a file put in its place by a rename (an import,
// a restored copy) is another file and is probed again.
QString identity(const QString& path)
{
    struct stat st {};
    const QString canonical = QFileInfo(path).canonicalFilePath();
    if (canonical.isEmpty() || ::stat(QFile::encodeName(canonical).constData(), &st) != 0) return {};
    return QStringLiteral("%1|%2|%3").arg(canonical).arg(qulonglong(st.st_dev)).arg(qulonglong(st.st_ino));
}

std::mutex g_mutex;
QSet<QString>& openedWell()
{
    static QSet<QString> s;
    return s;
}

bool builtWithAddressSanitizer()
{
    // The sanitizer's shadow memory takes terabytes of address space: a limit of it would stop
    // every child of such a build, so that build limits only time and file size.
#if defined(__SANITIZE_ADDRESS__)
    return true;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
    return true;
#else
    return false;
#endif
#else
    return false;
#endif
}

QString childMessage(const QByteArray& stderrBytes)
{
    // The batch tool writes "caption: text"; the text is what an opening here would have said.
    QString text = QString::fromUtf8(stderrBytes).trimmed();
    const QString caption = QStringLiteral("Помилка: ");
    if (text.startsWith(caption)) text = text.mid(caption.size());
    return text;
}

} // namespace

OpenProbe batchToolProbe(const QString& batchTool)
{
    OpenProbe p;
    p.program = batchTool;
    p.arguments = {QStringLiteral("probe-db")};
    return p;
}

void setOpenProbe(std::optional<OpenProbe> p)
{
    probe() = std::move(p);
}

const std::optional<OpenProbe>& openProbe()
{
    return probe();
}

void rememberOpenedWell(const QString& path)
{
    if (!probe()) return;
    const QString id = identity(path);
    if (id.isEmpty()) return;
    std::lock_guard lock(g_mutex);
    openedWell().insert(id);
}

void probeBeforeFirstOpen(const QString& path)
{
    if (!probe()) return;
    const OpenProbe p = *probe();
    const QString id = identity(path);
    if (id.isEmpty()) return; // no file: the engine says so in its own words
    {
        std::lock_guard lock(g_mutex);
        if (openedWell().contains(id)) return;
    }

    const QString shown = QDir::toNativeSeparators(path);
    const qint64 fileLimit = QFileInfo(path).size() + p.fileGrowthLimit;
    const qint64 memoryLimit = builtWithAddressSanitizer() ? 0 : p.memoryLimit;
    QProcess child;
    child.setProgram(p.program);
    child.setArguments(p.arguments + QStringList{path});
    child.setProcessChannelMode(QProcess::SeparateChannels);
    child.setStandardInputFile(QProcess::nullDevice());
    if (builtWithAddressSanitizer()) {
        // The sanitizer would turn the engine's crash into an ordinary exit with its report:
        // here a crash must stay a crash.
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        QString options = env.value(QStringLiteral("ASAN_OPTIONS"));
        if (!options.isEmpty()) options += u':';
        env.insert(QStringLiteral("ASAN_OPTIONS"), options + QStringLiteral("handle_segv=0:handle_sigbus=0:handle_abort=0"));
        child.setProcessEnvironment(env);
    }
    child.setChildProcessModifier([memoryLimit, fileLimit] {
        // Between fork and exec: only calls that are safe there.
        struct rlimit none {0, 0};
        ::setrlimit(RLIMIT_CORE, &none);
        if (memoryLimit > 0) {
            struct rlimit as {rlim_t(memoryLimit), rlim_t(memoryLimit)};
            ::setrlimit(RLIMIT_AS, &as);
        }
        struct rlimit fsize {rlim_t(fileLimit), rlim_t(fileLimit)};
        ::setrlimit(RLIMIT_FSIZE, &fsize);
    });
    child.start();
    if (!child.waitForStarted(p.timeoutMs)) {
        // Without the batch tool beside the program (a broken installation) the file is opened
        // as before: the header check still stands before it.
        return;
    }
    if (!child.waitForFinished(p.timeoutMs)) {
        child.kill();
        child.waitForFinished(5000);
        throw DbError(QStringLiteral("Файл бази даних %1 пошкоджено: рушій бази даних не відкрив його за %2 с. "
                                     "Файл не відкрито, щоб програма не зависла. Відновіть його з резервної копії.")
                          .arg(shown)
                          .arg(p.timeoutMs / 1000));
    }
    if (child.exitStatus() == QProcess::CrashExit)
        throw DbError(QStringLiteral("Файл бази даних %1 пошкоджено: рушій бази даних аварійно завершився, відкриваючи його "
                                     "(або забрав понад %2 МБ пам'яті). Файл не відкрито, щоб не зупинити програму. "
                                     "Відновіть його з резервної копії.")
                          .arg(shown)
                          .arg(p.memoryLimit >> 20));
    if (child.exitCode() != 0) {
        const QString text = childMessage(child.readAllStandardError());
        throw DbError(text.isEmpty() ? QStringLiteral("Не вдалося відкрити базу даних %1 (код перевірки %2)").arg(shown).arg(child.exitCode())
                                     : text);
    }
    std::lock_guard lock(g_mutex);
    openedWell().insert(id);
}

} // namespace aeris::db
