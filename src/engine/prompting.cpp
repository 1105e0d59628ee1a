/*
 * Forwards each question to the prompt object installed in the engine context, looked up anew at
 * each call. Where that pointer is null no dialog is asked for and a fixed answer comes back, so
 * callers need no test of their own.
 */
#include "engine/prompting.h"

#include "engine/enginecontext.h"

namespace qb {

MessageAnswer MsgBox(const QString &text, MessageButtons buttons, MessageIcon icon, const QString &caption)
{
    MessagePrompt *messages = context().prompts.messages;
    return messages ? messages->showMessage(text, caption, icon, buttons) : defaultAnswer(buttons);
}

std::optional<QString> InputBox(const QString &prompt, const QString &title, const QString &defaultText)
{
    InputPrompt *inputs = context().prompts.inputs;
    // No prompt and a cancelled one look the same to the caller.
    return inputs ? inputs->askText(prompt, title, defaultText) : std::nullopt;
}

QString ChooseFile(const QString &title, const QString &startFolder, const QString &filter)
{
    FileOpenPrompt *files = context().prompts.files;
    return files ? files->chooseFile(title, startFolder, filter) : QString();
}

std::optional<QStringList> ChooseNames(const QString &title, const QStringList &names)
{
    ChoicePrompt *choices = context().prompts.choices;
    return choices ? choices->chooseNames(title, names) : std::nullopt;
}

} // namespace qb
