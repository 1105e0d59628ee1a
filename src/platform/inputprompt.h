#pragma once

#include <QString>

#include <optional>

namespace qb {

// An input box: a prompt, a title and a proposed text; no value when the user cancels.
class InputPrompt
{
public:
    virtual ~InputPrompt() = default;
    virtual std::optional<QString> askText(const QString &prompt, const QString &title,
                                           const QString &defaultText) = 0;
};

} // namespace qb
