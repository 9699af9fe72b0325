#pragma once
// One running program per user and machine: a lock file in the user's own folder (not the
// temporary folder, which may differ between two sessions of one user and is shared by every
// account), named after the program's instance name and the machine, so that a home folder
// shared by several machines still allows one run on each. A lock left by a crashed run is
// recognised (its process is gone) and taken over.

#include <QLockFile>
#include <QString>
#include <memory>

namespace aeris {

class SingleInstance {
public:
    // "AERIS_MUTEX" with every "\" replaced by "_"; `dir` replaces the user's folder.
    explicit SingleInstance(const QString& name = QStringLiteral("AERIS_MUTEX"), const QString& dir = {});
    // True when this process holds the lock (held until the object is destroyed).
    bool acquired() const { return m_acquired; }
    QString lockPath() const { return m_path; }

    // The folder of the lock: "<home>/.local/state/aeris".
    static QString userFolder();

private:
    QString m_path;
    std::unique_ptr<QLockFile> m_lock;
    bool m_acquired = false;
};

} // namespace aeris
