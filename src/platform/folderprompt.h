#pragma once

#include <QString>

namespace qb {

// The folder picker, limited to file-system folders. Returns the chosen folder, or the empty
// text when the user cancels.
class FolderPrompt
{
public:
    virtual ~FolderPrompt() = default;
    virtual QString chooseFolder(const QString &title, const QString &startFolder) = 0;
};

} // namespace qb
