#pragma once

#include "platform/messageprompt.h"

#include <QString>

#include <optional>

namespace qb {

// The boxes the desk commands show, through the program's prompts.

// A question with Yes and No, no icon, the program's title: true only for Yes.
bool AskYesNo(const QString &text);
// A message with OK.
void Tell(const QString &text, const QString &caption, MessageIcon icon);
// An input box with the program's title and no proposed text; no value when cancelled.
std::optional<QString> AskText(const QString &prompt);
// The standard error box for the exception being handled; call it inside a catch block.
void ShowCaughtError();

// "The name '" name "' already exists in the system. Please specify a new name.", captioned
// "Error renaming file".
void TellNameTaken(const QString &name);
// "You must provide a name for this object".
void TellNameMissing();

} // namespace qb
