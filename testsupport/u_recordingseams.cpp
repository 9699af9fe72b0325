/*
 * Defines test doubles for the five seams. Each double holds a reference to one RecordingSeams and
 * reads and writes its public fields. Constructing a RecordingSeams installs the doubles into the
 * global seams() and keeps the previous set, and destroying it puts that set back. Instances
 * therefore restore correctly only when they nest in stack order.
 */
#include "u_recordingseams.h"

namespace aeris::test {
namespace {

class Messages final : public MessageSeam {
public:
    explicit Messages(RecordingSeams& r) : m_r(r) {}
    // The message is appended before onMessage runs, so the callback finds it as messages.back().
    // A queued answer is returned even if the shown buttons do not offer it. With an empty queue,
    // a Yes|No question gets Yes and an Ok|Cancel box gets Ok.
    Answer show(const QString& text, const QString& caption, MsgIcon icon, MsgButtons buttons) override
    {
        m_r.messages.append({text, caption, icon, buttons});
        if (m_r.onMessage) m_r.onMessage(m_r.messages.back());
        if (!m_r.answers.empty()) {
            Answer a = m_r.answers.front();
            m_r.answers.pop_front();
            return a;
        }
        if (buttons & BtnYes) return Answer::Yes;
        return Answer::Ok;
    }

private:
    RecordingSeams& m_r;
};

class Dialogs final : public FileDialogSeam {
public:
    explicit Dialogs(RecordingSeams& r) : m_r(r) {}
    QString openFile(const QString&, const QString&, const QString&) override { return next(); }
    QString saveFile(const QString&, const QString&, const QString&) override { return next(); }
    QString chooseFolder(const QString&, const QString&) override { return next(); }

private:
    // Each dialog call takes the next prepared path in order. An empty queue yields an empty
    // QString.
    QString next()
    {
        if (m_r.dialogAnswers.empty()) return {};
        QString a = m_r.dialogAnswers.front();
        m_r.dialogAnswers.pop_front();
        return a;
    }
    RecordingSeams& m_r;
};

class Clipboard final : public ClipboardSeam {
public:
    explicit Clipboard(RecordingSeams& r) : m_r(r) {}
    QString text() override { return m_r.clipboardText; }
    QByteArray rtf() override { return m_r.clipboardRtf; }
    // setText drops any RTF and setRtf drops the text. setTextAndRtf sets both and leaves
    // clipboardDesktopRtf as it was.
    void setText(const QString& t) override { m_r.clipboardText = t; m_r.clipboardRtf.clear(); }
    void setRtf(const QByteArray& r, const QByteArray& desktop) override
    {
        m_r.clipboardRtf = r;
        m_r.clipboardDesktopRtf = desktop;
        m_r.clipboardText.clear();
    }
    void setTextAndRtf(const QString& t, const QByteArray& r) override { m_r.clipboardText = t; m_r.clipboardRtf = r; }

private:
    RecordingSeams& m_r;
};

class Desktop final : public DesktopSeam {
public:
    explicit Desktop(RecordingSeams& r) : m_r(r) {}
    // Records the path and always reports success, without opening anything.
    bool openDocument(const QString& path) override { m_r.openedDocuments << path; return true; }

private:
    RecordingSeams& m_r;
};

class Processes final : public ProcessSeam {
public:
    explicit Processes(RecordingSeams& r) : m_r(r) {}
    // The working directory is not recorded. Program and arguments are joined with spaces, so an
    // argument that itself contains a space cannot be told apart in the record.
    bool startDetached(const QString& program, const QStringList& args, const QString&) override
    {
        m_r.startedProcesses << (QStringList{program} + args).join(u' ');
        return true;
    }
    // Children are real (the engine, or a test's stand-in for it), and recorded.
    std::unique_ptr<ChildProcess> startChild(const QString& program, const QStringList& args, const QString& workDir) override
    {
        m_r.startedProcesses << (QStringList{program} + args).join(u' ');
        return startChildProcess(program, args, workDir);
    }

private:
    RecordingSeams& m_r;
};

} // namespace

// The current seams are copied into m_previous before being replaced, which is what the destructor
// restores.
RecordingSeams::RecordingSeams() : m_previous(seams())
{
    seams() = Seams{std::make_shared<Messages>(*this), std::make_shared<Dialogs>(*this),
                    std::make_shared<Clipboard>(*this), std::make_shared<Desktop>(*this),
                    std::make_shared<Processes>(*this)};
}

RecordingSeams::~RecordingSeams() { seams() = m_previous; }

QStringList RecordingSeams::texts() const
{
    QStringList out;
    for (const RecordedMessage& m : messages) out << m.text;
    return out;
}

// Clipboard fields and onMessage are left as they are.
void RecordingSeams::clear()
{
    messages.clear();
    answers.clear();
    dialogAnswers.clear();
    openedDocuments.clear();
    startedProcesses.clear();
}

} // namespace aeris::test
