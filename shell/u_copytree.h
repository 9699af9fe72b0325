#pragma once
// Copies a folder with everything in it, reporting every entry as it goes. A failure is named
// in the user's words (what was being done, with which file, and why), never in the system's
// own English text.

#include <QString>
#include <functional>

namespace aeris {

// Called after every entry with the target path of that entry (the caller shows progress and
// lets the interface process its events).
using CopyProgress = std::function<void(const QString& targetEntry)>;

// Copies `source` into `target` (created with its parents). A subfolder that is the target
// itself (a copy into a folder of the source) is skipped. Existing files are replaced when
// `overwrite` is set and kept otherwise. True when every entry was copied; an empty source
// folder copies as an empty folder. After a failure the copy goes on with the other entries,
// and `failure` (when given) receives the first one: "читання файлу /p/a.fdb: доступ заборонено".
bool copyFolderTree(const QString& source, const QString& target, bool overwrite, const CopyProgress& progress = {},
                    QString* failure = nullptr);

// Why a file operation failed, for a system error number: "доступ заборонено".
QString fileErrorReason(int errorNumber);

} // namespace aeris
