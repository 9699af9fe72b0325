#pragma once
// While a batch command runs, the message boxes of the code it drives are lines of the
// command's error stream, "caption: text", in order with what the command itself writes there;
// every question is answered Yes.

#include "u_seams.h"

#include <QTextStream>
#include <memory>

namespace aeris::batch {

class StreamMessages final : public MessageSeam {
public:
    explicit StreamMessages(QTextStream& err) : m_err(err) {}
    Answer show(const QString& text, const QString& caption, MsgIcon, MsgButtons buttons) override
    {
        QString line = text;
        line.replace(QLatin1String("\r\n"), QLatin1String(" ")).replace(u'\n', u' ');
        m_err << caption << QStringLiteral(": ") << line << Qt::endl;
        if (buttons & BtnYes) return Answer::Yes;
        if (buttons & BtnOk) return Answer::Ok;
        return Answer::None;
    }

private:
    QTextStream& m_err;
};

// Sends the messages to `err` for the lifetime of the object.
struct MessagesTo {
    std::shared_ptr<MessageSeam> previous = seams().messages;
    explicit MessagesTo(QTextStream& err) { seams().messages = std::make_shared<StreamMessages>(err); }
    ~MessagesTo() { seams().messages = previous; }
};

} // namespace aeris::batch
