#pragma once
// A program this one starts and talks to through its standard streams, one line a message:
// started in a working folder, written to and read from as its lines come, and ended when done
// with. Ending it closes its input first and then, if it has not gone, ends this very child by
// its own process: never anything by name, never another program's process.

#include <QString>
#include <QStringList>
#include <memory>
#include <optional>

namespace aeris {

class ChildProcess {
public:
    virtual ~ChildProcess() = default;
    virtual void writeLine(const QString& line) = 0;
    // The next line the child wrote, waiting up to `ms` for it; nothing when none came in that
    // time or the child has ended and said everything.
    virtual std::optional<QString> readLine(int ms) = 0;
    virtual bool running() const = 0;
    // Closes its input, waits up to `ms` for it to end, then ends it.
    virtual void end(int ms) = 0;
};

// A child over QProcess; null when the program cannot be started.
std::unique_ptr<ChildProcess> startChildProcess(const QString& program, const QStringList& args, const QString& workDir);

} // namespace aeris
