#pragma once

#include <QString>

namespace qb {

enum class MessageIcon { None, Critical, Question, Exclamation, Information };
enum class MessageButtons { OK, OKCancel, YesNo, YesNoCancel, RetryCancel, AbortRetryIgnore };
enum class MessageAnswer { OK, Cancel, Yes, No, Retry, Abort, Ignore };

// A message box: waits for the user and returns the button chosen.
class MessagePrompt
{
public:
    virtual ~MessagePrompt() = default;
    virtual MessageAnswer showMessage(const QString &text, const QString &caption, MessageIcon icon,
                                      MessageButtons buttons) = 0;
};

// The answer a box gives when nobody can answer it: the harmless one.
inline MessageAnswer defaultAnswer(MessageButtons buttons)
{
    switch (buttons) {
    case MessageButtons::OK: return MessageAnswer::OK;
    case MessageButtons::YesNo: return MessageAnswer::No;
    case MessageButtons::AbortRetryIgnore: return MessageAnswer::Abort;
    default: return MessageAnswer::Cancel;
    }
}

} // namespace qb
