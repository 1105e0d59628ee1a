#pragma once

#include <QString>
#include <QStringList>

#include <optional>

namespace qb {

// A list of names of which the user picks any number (the address book picker).
// No value when the user cancels; an empty list when the user confirms without a choice.
class ChoicePrompt
{
public:
    virtual ~ChoicePrompt() = default;
    virtual std::optional<QStringList> chooseNames(const QString &title, const QStringList &names) = 0;
};

} // namespace qb
