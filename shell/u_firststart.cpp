#include "u_firststart.h"

#include "u_copytree.h"
#include "u_error.h"
#include "u_files.h"
#include "u_history.h"
#include "u_paths.h"
#include "u_project.h"
#include "u_seams.h"

#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>
#include <cerrno>

namespace aeris {
namespace {

const QString kCaption = QStringLiteral("Приклад проекту");
// The folder of the program's own under the user's documents.
const QString kDocumentsFolder = QStringLiteral("АЕРІС");
// Names tried for one example before giving up: "Приклад", "Приклад (2)" ... "Приклад (99)".
constexpr int kNames = 99;

void tellCopyFailed(const QString& sample, const QString& base, const QString& why)
{
    showMessage(QStringLiteral("Не вдалося скопіювати приклад проекту до каталогу %1 (%2). Приклад можна скопіювати вручну з "
                               "каталогу %3.")
                    .arg(QDir::toNativeSeparators(base), why, QDir::toNativeSeparators(sample)),
                kCaption, MsgIcon::Warning);
}

// Copies the example into `base` under its own name, or the first "<name> (n)" not taken; the
// folder made, or an empty text after telling why there is none.
QString copyToFreeName(const QString& sample, const QString& base)
{
    const QString name = QFileInfo(sample).fileName();
    for (int n = 1; n <= kNames; ++n) {
        const QString target = QDir(base).filePath(n == 1 ? name : QStringLiteral("%1 (%2)").arg(name).arg(n));
        if (QFileInfo::exists(target) || QFileInfo(target).isSymLink()) continue;
        // Copied whole under a name of its own beside the target and renamed into place, never
        // over a folder that appeared meanwhile.
        const QString temp = QDir(base).filePath(QStringLiteral(".%1.new").arg(QFileInfo(target).fileName()));
        QDir(temp).removeRecursively();
        QString failure;
        if (!copyFolderTree(sample, temp, false, {}, &failure)) {
            QDir(temp).removeRecursively();
            tellCopyFailed(sample, base, failure);
            return {};
        }
        const int error = files::renameNoReplace(temp, target);
        if (error == 0) return target;
        QDir(temp).removeRecursively();
        if (error != EEXIST && error != ENOTEMPTY) {
            tellCopyFailed(sample, base, QStringLiteral("перейменування %1: %2").arg(QDir::toNativeSeparators(temp), fileErrorReason(error)));
            return {};
        }
    }
    tellCopyFailed(sample, base, QStringLiteral("усі назви від \"%1\" до \"%1 (%2)\" зайняті").arg(name).arg(kNames));
    return {};
}

} // namespace

QString defaultDocumentsDir()
{
    const QString documents = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    return documents.isEmpty() ? QDir::homePath() : documents;
}

QStringList installSamplesOnFirstStart(const AppPaths& paths, const QString& documentsDir)
{
    if (QFileInfo::exists(paths.historyFile())) return {};
    const QDir samples(paths.programFile(QStringLiteral("Sample")));
    QStringList examples;
    for (const QString& entry : samples.entryList(QDir::Dirs | QDir::NoDotAndDotDot, QDir::Name))
        if (isProjectFolder(samples.filePath(entry))) examples << samples.filePath(entry);
    if (examples.isEmpty()) return {};

    const QString base = QDir(documentsDir).filePath(kDocumentsFolder);
    try {
        files::makePath(base);
    } catch (const IoError& e) {
        tellCopyFailed(samples.path(), base, e.message());
        return {};
    }
    QStringList made;
    for (const QString& example : examples) {
        const QString folder = copyToFreeName(example, base);
        if (folder.isEmpty()) continue;
        made << folder;
        try {
            ProjectHistory(paths.historyFile()).add(folder, ProjectSession::readProjectName(folder));
        } catch (const IoError& e) {
            showMessage(QStringLiteral("Приклад проекту скопійовано до каталогу %1, але його не додано до історії проектів: %2")
                            .arg(QDir::toNativeSeparators(folder), e.message()),
                        kCaption, MsgIcon::Warning);
        }
    }
    return made;
}

} // namespace aeris
