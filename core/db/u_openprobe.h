#pragma once
// The first opening of a database file in a run happens in a short-lived child first. The
// embedded engine trusts the file it attaches: a damaged file that passes the header check can
// still crash it, hang it in the attach or make it eat memory without end, and in this process
// that would take the engineer's whole session with it. So a local file that this run has not
// opened yet is first attached by the batch tool ("probe-db"), which also reads the description
// and the first row of every table, under a time limit and limits of memory and written file
// size. Only when that child ends well is the file attached here; a file once opened well is not
// probed again in this run (until it is replaced by another file of the same name).
//
// Nothing is probed until a program sets its probe at start: the libraries' tests attach their
// own files directly.

#include <QString>
#include <QStringList>
#include <optional>

namespace aeris::db {

struct OpenProbe {
    QString program;        // the batch tool
    QStringList arguments;  // put before the file's path
    int timeoutMs = 20000;
    qint64 memoryLimit = qint64(2) << 30;     // address space of the child
    qint64 fileGrowthLimit = qint64(256) << 20; // how much larger than the file it may write
};

// The probe of the program and of the batch tool: the batch tool's "probe-db" command.
OpenProbe batchToolProbe(const QString& batchTool);

// Sets (or, with nothing, takes away) the probe of this run.
void setOpenProbe(std::optional<OpenProbe> probe);
const std::optional<OpenProbe>& openProbe();

// Probes a local database file unless this run opened it well already; throws DbError naming
// the file when the child did not end well. With no probe set it does nothing.
void probeBeforeFirstOpen(const QString& path);
// Remembers a file as opened well in this run.
void rememberOpenedWell(const QString& path);

} // namespace aeris::db
