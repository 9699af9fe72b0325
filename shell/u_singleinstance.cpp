#include "u_singleinstance.h"

#include <QDir>
#include <QSysInfo>

#include <unistd.h>

namespace aeris {

QString SingleInstance::userFolder()
{
    return QDir(QDir::homePath()).filePath(QStringLiteral(".local/state/aeris"));
}

SingleInstance::SingleInstance(const QString& name, const QString& dir)
{
    QString safe = name + u'-' + QSysInfo::machineHostName();
    safe.replace(u'\\', u'_').replace(u'/', u'_');
    QString folder = dir.isEmpty() ? userFolder() : dir;
    // A home folder that cannot be written still lets the program run: one per user and
    // temporary folder.
    if (!QDir().mkpath(folder)) folder = QDir(QDir::tempPath()).filePath(QStringLiteral("aeris-%1").arg(::getuid()));
    QDir().mkpath(folder);
    m_path = QDir(folder).filePath(safe + QStringLiteral(".lock"));
    m_lock = std::make_unique<QLockFile>(m_path);
    // No age limit: a lock is stale only when the process that took it is gone.
    m_lock->setStaleLockTime(0);
    m_acquired = m_lock->tryLock(0);
}

} // namespace aeris
