/*
 * Starts a program through QProcess and trades UTF-8 text lines with it over its standard input
 * and output, keeping its error stream apart from its output. startChildProcess hands out the
 * child only after it has started within ten seconds. readLine polls in short slices until a whole
 * line, the end of the process or the deadline. Dropping the pointer ends the process, because the
 * destructor calls end with no time to finish.
 */
#include "u_childprocess.h"

#include <QDeadlineTimer>
#include <QProcess>

namespace aeris {
namespace {

class QtChild final : public ChildProcess {
public:
    QtChild() { m_p.setProcessChannelMode(QProcess::SeparateChannels); }
    // end(0) closes the child's input and kills it at once if it is still running.
    ~QtChild() override { end(0); }

    bool start(const QString& program, const QStringList& args, const QString& workDir)
    {
        m_p.setWorkingDirectory(workDir);
        m_p.start(program, args);
        // Ten seconds to start; false makes startChildProcess return null.
        return m_p.waitForStarted(10000);
    }
    void writeLine(const QString& line) override
    {
        // A line written to a child that has stopped is dropped without any sign.
        if (m_p.state() != QProcess::Running) return;
        m_p.write((line + u'\n').toUtf8());
        m_p.waitForBytesWritten(1000);
    }
    std::optional<QString> readLine(int ms) override
    {
        const QDeadlineTimer deadline(ms);
        for (;;) {
            if (m_p.canReadLine()) {
                QByteArray line = m_p.readLine();
                while (!line.isEmpty() && (line.back() == '\n' || line.back() == '\r')) line.chop(1);
                return QString::fromUtf8(line);
            }
            if (m_p.state() != QProcess::Running) {
                // What it wrote last, without a line break.
                m_p.waitForReadyRead(0);
                // The unterminated tail is returned once. A later call finds nothing and returns
                // nullopt.
                if (m_p.bytesAvailable() > 0) return QString::fromUtf8(m_p.readAll()).trimmed();
                return std::nullopt;
            }
            if (deadline.hasExpired()) return std::nullopt;
            // The wait is clamped to between 1 and 200 ms. With 450 ms left it waits 200 ms; with
            // 0 left it waits 1 ms.
            m_p.waitForReadyRead(int(std::max<qint64>(1, std::min<qint64>(deadline.remainingTime(), 200))));
        }
    }
    bool running() const override { return m_p.state() != QProcess::NotRunning; }
    void end(int ms) override
    {
        if (m_p.state() == QProcess::NotRunning) return;
        // With its input closed, a child that reads until end of input can exit by itself before
        // the kill.
        m_p.closeWriteChannel();
        if (!m_p.waitForFinished(ms)) {
            m_p.kill(); // this child alone
            m_p.waitForFinished(5000);
        }
    }

private:
    QProcess m_p;
};

} // namespace

std::unique_ptr<ChildProcess> startChildProcess(const QString& program, const QStringList& args, const QString& workDir)
{
    auto child = std::make_unique<QtChild>();
    if (!child->start(program, args, workDir)) return nullptr;
    return child;
}

} // namespace aeris
