#pragma once

#include "engine/programfolder.h"
#include "platform/messageprompt.h"

#include <QString>
#include <QStringList>

#include <optional>

namespace qb {

// The prompts of the context, for procedures and windows that ask the user something. A prompt
// that is not installed gives the harmless answer.

// A message box; caption the program's title unless given.
MessageAnswer MsgBox(const QString &text, MessageButtons buttons = MessageButtons::OK,
                     MessageIcon icon = MessageIcon::None, const QString &caption = AppTitle);
// An input box; no value when the user cancels.
std::optional<QString> InputBox(const QString &prompt, const QString &title = AppTitle,
                                const QString &defaultText = QString());
// The file-open dialog; the empty text when the user cancels.
QString ChooseFile(const QString &title, const QString &startFolder, const QString &filter);
// The multi-choice picker; no value when the user cancels.
std::optional<QStringList> ChooseNames(const QString &title, const QStringList &names);

} // namespace qb
