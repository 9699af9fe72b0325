/*
 * Holds the open project's folder, name and state list. Every open, create and copy goes first
 * through closeProject, which asks before dropping an open project. Opening points AppPaths at the
 * folder, adds it to the history and rebuilds the states; closing clears all of that and emits
 * statesChanged, then projectChanged. Creating builds the folder under a hidden work name beside
 * the target and renames it into place. A copy creates the new project first, copies the old tree
 * into it and writes the new name again.
 */
#include "u_project.h"

#include "u_baseyear.h"
#include "u_error.h"
#include "u_files.h"
#include "u_ini.h"
#include "u_objschema.h"
#include "u_paths.h"
#include "u_seams.h"

#include <QDir>
#include <QFileInfo>
#include <cerrno>

namespace aeris {
namespace {
const QString kNoProject = QStringLiteral("Проект не обрано");
const QString kObject = QStringLiteral("OBJECT");
} // namespace

ProjectSession::ProjectSession(AppPaths& paths, QObject* parent)
    : QObject(parent), m_paths(paths), m_history(paths.historyFile()), m_name(kNoProject)
{
}

QString ProjectSession::caption() const
{
    if (!isOpen()) return QStringLiteral("АЕРІС");
    return QStringLiteral("АЕРІС - ") + m_name + u' ' + m_path;
}

QString ProjectSession::readProjectName(const QString& folder)
{
    return IniFile(projectIniPath(folder)).readString(kObject, QStringLiteral("name"));
}

QString ProjectSession::readProjectComment(const QString& folder)
{
    return IniFile(projectIniPath(folder)).readString(kObject, QStringLiteral("comment"));
}

void ProjectSession::setStates(const QStringList& items, int selected)
{
    m_states = items;
    // The selection is clamped into the new list: selected 5 with three items gives 2; an empty
    // list keeps 0.
    m_selectedState = items.isEmpty() ? 0 : std::clamp(selected, 0, int(items.size()) - 1);
    emit statesChanged();
}

QStringList ProjectSession::stateList(const QString& folder, int baseYear)
{
    // The existing state always comes first, then one perspective per file found. For base year
    // 2009 with files for 1 and 2 but not 3, the list reads 2009, 2010, 2011.
    QStringList states{QStringLiteral("Існуюч. стан: %1").arg(baseYear)};
    for (int n = 1; n <= obj::kMaxPerspectives; ++n) {
        // The first missing perspective ends the list, so a file after a gap is never listed, and
        // no more than kMaxPerspectives ever are.
        if (!files::existsNoCase(folder, obj::kProjectDataDir + u'/' + obj::stateFileName(n))) break;
        states << QStringLiteral("Перспектива: %1").arg(baseYear + n);
    }
    return states;
}

void ProjectSession::setSelectedState(int index)
{
    // Invalid indexes and the current index emit nothing, so listeners hear only real changes.
    if (index < 0 || index >= m_states.size() || index == m_selectedState) return;
    m_selectedState = index;
    emit statesChanged();
}

bool ProjectSession::closeProject()
{
    if (isOpen()) {
        // Only Yes closes; No and Cancel both keep the project open, and every caller then stops.
        const Answer a = seams().messages->show(QStringLiteral("Ви дійсно бажаєте закрити об'єкт?"),
                                                QStringLiteral("Закрити БД об'єкта?"), MsgIcon::Question,
                                                BtnYes | BtnNo | BtnCancel);
        if (a != Answer::Yes) return false;
    }
    // With no project open this runs without asking, so opening and creating can call it every
    // time.
    m_path.clear();
    m_name = kNoProject;
    m_paths.setProjectDir(QString());
    m_states.clear();
    m_selectedState = 0;
    emit statesChanged();
    emit projectChanged();
    return true;
}

bool ProjectSession::createProject(const QString& folder, const QString& name)
{
    // A refusal to close ends creation before anything is made on disk.
    if (!closeProject()) return false;
    if (folder.isEmpty()) return false;
    // The folder must be new and its parent must exist.
    const QFileInfo info(folder);
    // For /data/new, the folder /data must exist and /data/new must not.
    if (info.exists() || !QDir(info.absolutePath()).exists()) return false;
    // Made whole under a name of its own beside the target and renamed into place: a project
    // folder is never seen half made (without its aer_dat.ini), whenever the making stops.
    const QString temp = QDir(info.absolutePath()).filePath(QStringLiteral(".%1.new").arg(info.fileName()));
    QDir(temp).removeRecursively();
    const QString data = QDir(temp).filePath(obj::kProjectDataDir);
    // Every failure before the rename removes the work folder and shows the same message.
    auto fail = [&] {
        QDir(temp).removeRecursively();
        showMessage(QStringLiteral("Помилка при створенні каталогу БД"), QStringLiteral("Помилка"), MsgIcon::Warning);
        return false;
    };
    if (!QDir().mkpath(data)) return fail();
    try {
        IniFile ini(QDir(data).filePath(obj::kProjectIni));
        IniDocument doc;
        doc.setValue(kObject, QStringLiteral("name"), name);
        doc.setValue(kObject, QStringLiteral("comment"), kNoComment);
        ini.save(doc);
    } catch (const IoError&) {
        return fail();
    }
    // Never over a folder that appeared meanwhile, empty or not.
    if (const int error = files::renameNoReplace(temp, folder); error != 0) {
        const bool taken = error == EEXIST || error == ENOTEMPTY;
        QDir(temp).removeRecursively();
        if (taken) return false;
        showMessage(QStringLiteral("Помилка при створенні каталогу БД"), QStringLiteral("Помилка"), MsgIcon::Warning);
        return false;
    }
    return true;
}

void ProjectSession::refreshStates()
{
    m_states.clear();
    // With no project open the list stays empty. The selection is kept if still in range and
    // pulled back otherwise: 3 with two states becomes 1, and with none it becomes 0.
    if (isOpen()) m_states = stateList(m_path, obj::getBaseYear(m_path));
    m_selectedState = std::min<int>(m_selectedState, std::max<int>(0, int(m_states.size()) - 1));
    emit statesChanged();
}

bool ProjectSession::openProject(const QString& folder)
{
    if (!closeProject()) return false;
    if (!isProjectFolder(folder)) {
        showMessage(QStringLiteral("Вказана база не знайдена"), QStringLiteral("Відкрити БД..."), MsgIcon::Warning);
        return false;
    }
    m_path = folder;
    // The name is read before the history entry, so the history row carries it.
    m_name = readProjectName(folder);
    m_paths.setProjectDir(folder);
    try {
        m_history.add(folder, m_name);
    } catch (const IoError& e) {
        // The project opens all the same; the history as it was stays.
        showMessage(QStringLiteral("Проект відкрито, але його не додано до історії проектів: ") + e.message(), QStringLiteral("Увага"),
                    MsgIcon::Warning);
    }
    // Reset before refreshStates, so a project opens on its existing state rather than on the
    // index left by the last project.
    m_selectedState = 0;
    refreshStates();
    emit projectChanged();
    return true;
}

bool ProjectSession::saveProjectCopy(const QString& newFolder, const QString& newName, const QString& oldFolder,
                                     const CopyProgress& progress, const std::function<void()>& copyEnded)
{
    // A copy onto itself is refused before closeProject, so the user is not asked anything.
    if (newFolder == oldFolder) return false;
    // createProject closes the current project and makes the new folder with a fresh ini; the tree
    // is then copied into that folder.
    if (!createProject(newFolder, newName)) return false;
    QString failure;
    bool ok = copyFolderTree(oldFolder, newFolder, true, progress, &failure);
    // Called on success and on failure alike.
    if (copyEnded) copyEnded();
    if (ok) {
        try {
            // Written after the tree copy, so the name given here is the one that stays in the new
            // ini.
            IniFile(projectIniPath(newFolder)).writeString(kObject, QStringLiteral("name"), newName);
        } catch (const IoError&) {
            ok = false;
            failure = QStringLiteral("запис назви об'єкта у %1").arg(QDir::toNativeSeparators(projectIniPath(newFolder)));
        }
    }
    if (!ok) {
        // The partial copy stays where it is; the user learns why it is incomplete.
        showMessage(QStringLiteral("Не вдалося скопіювати об'єкт повністю (%1). Частково скопійовані файли залишено в "
                                   "каталозі %2")
                        .arg(failure, QDir::toNativeSeparators(newFolder)),
                    QStringLiteral("Помилка при копіюваннні"), MsgIcon::Warning);
    }
    return ok;
}

bool ProjectSession::acceptSubfolderName(const QString& name)
{
    if (name.isEmpty()) {
        showMessage(QStringLiteral("Заповніть поле назви каталогу"), QStringLiteral("Незаповнене поле"), MsgIcon::Warning);
        return false;
    }
    // A path would put the project elsewhere than the folder chosen in the tree.
    if (name.contains(u'/') || name.contains(u'\\') || name == QLatin1String(".") || name == QLatin1String("..")) {
        showMessage(QStringLiteral("Вкажіть у полі назви каталогу одну назву, без \"/\", \"\\\" і \"..\""),
                    QStringLiteral("Неправильна назва каталогу"), MsgIcon::Warning);
        return false;
    }
    return true;
}

} // namespace aeris
