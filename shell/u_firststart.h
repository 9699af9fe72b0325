#pragma once
// The first start: while the program has no history of projects yet, the worked examples of its
// Sample folder (made at build time, shell/sample) are copied into the user's documents,
// "<documents>/АЕРІС/<example>", and entered into the history, so that the project page opens on
// an example to look around in. Nothing is written over: an example whose folder is taken goes to
// "<example> (2)", and so on; each is copied whole beside its place and renamed into it, so a
// folder of that name is never a half-made copy. A failure is told through the message seam and
// the program starts all the same; a program without examples just starts.

#include <QString>
#include <QStringList>

namespace aeris {

class AppPaths;

// The user's documents folder the examples go under.
QString defaultDocumentsDir();

// On the first start (the file AppPaths::historyFile() does not exist) copies every project folder
// of the program folder's Sample into `documentsDir`/АЕРІС and adds it to the history. Returns the
// project folders made; none when it is not the first start, there is no example, or the copying
// failed (which has been told).
QStringList installSamplesOnFirstStart(const AppPaths& paths, const QString& documentsDir);

} // namespace aeris
