#pragma once
// File-system helpers shared by every subsystem: file names matched without regard to letter
// case, the project's Windows-style relative names, atomic rewrites and non-overwriting copies.

#include <QByteArray>
#include <QString>

namespace aeris::files {

// The entry of `dir` whose name equals `name` ignoring case; the exact name wins when both
// spellings exist. Returns the full path of the entry found, or dir/name when there is none.
QString findNoCase(const QString& dir, const QString& name);

// Maps a relative name written with backslashes or slashes ("aer.dat\OBJ.FDB") onto a native
// path under `base`, matching every existing component without regard to case. Components
// that do not exist yet keep the spelling given.
QString resolve(const QString& base, const QString& relativeName);

bool existsNoCase(const QString& base, const QString& relativeName);

// Writes `data` into a temporary file beside `path`, syncs it and renames it over `path`. Throws
// IoError (naming the file and the system's reason) when any of it fails; the old file then
// stays as it was and no temporary file is left.
void writeFileAtomically(const QString& path, const QByteArray& data);

// The system's error code as the user reads it (the common ones in Ukrainian).
QString systemMessage(int error);

// Renames the finished file `temp` over `path` in one step (an existing `path` is replaced, never
// left half-written or missing). Throws IoError.
void replaceFile(const QString& temp, const QString& path);

// Renames a finished file or folder `from` to `to` only while nothing is named `to` (a folder of
// that name, even an empty one, is never replaced). Returns 0, or the system's error code: EEXIST
// or ENOTEMPTY when `to` is taken.
int renameNoReplace(const QString& from, const QString& to);

// Copies `from` to `to` unless `to` exists already (true when `to` exists afterwards).
// The copy is written under a temporary name first, so a failed copy leaves nothing behind.
bool copyIfAbsent(const QString& from, const QString& to);

// Creates a folder with its parents; throws IoError.
void makePath(const QString& dir);

} // namespace aeris::files
