/*
 * Puts the desk commands' questions, messages and input boxes on the prompts held in the engine
 * context. Either prompt pointer may be null; then nothing is shown, a question counts as not
 * answered Yes and an input as cancelled, so callers need no check of their own.
 */
#include "desktop/commands/deskprompts.h"

#include "engine/enginecontext.h"
#include "engine/errorinfo.h"
#include "engine/programfolder.h"
#include "engine/sharedprocedures.h"

#include <exception>

namespace qb {

bool AskYesNo(const QString &text)
{
    MessagePrompt *messages = context().prompts.messages;
    return messages &&
           messages->showMessage(text, AppTitle, MessageIcon::None, MessageButtons::YesNo) == MessageAnswer::Yes;
}

void Tell(const QString &text, const QString &caption, MessageIcon icon)
{
    if (MessagePrompt *messages = context().prompts.messages)
        messages->showMessage(text, caption, icon, MessageButtons::OK);
}

std::optional<QString> AskText(const QString &prompt)
{
    InputPrompt *inputs = context().prompts.inputs;
    if (!inputs)
        return std::nullopt;
    return inputs->askText(prompt, AppTitle, QString());
}

void ShowCaughtError()
{
    // The exception is only current while the caller's handler runs; called later, there would be
    // nothing left to describe.
    const ErrorInfo error = describeError(std::current_exception());
    ShowError(error.description, static_cast<int>(error.number));
}

void TellNameTaken(const QString &name)
{
    Tell(QLatin1String("The name '") + name +
             QLatin1String("' already exists in the system. Please specify a new name."),
         QStringLiteral("Error renaming file"), MessageIcon::Exclamation);
}

void TellNameMissing()
{
    Tell(QStringLiteral("You must provide a name for this object"), AppTitle, MessageIcon::Exclamation);
}

} // namespace qb
