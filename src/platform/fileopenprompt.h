#pragma once

#include <QString>

namespace qb {

// The file-open dialog. filter as Qt writes it ("Reports (*.rpt);;All files (*)").
// Returns the chosen file, or the empty text when the user cancels.
class FileOpenPrompt
{
public:
    virtual ~FileOpenPrompt() = default;
    virtual QString chooseFile(const QString &title, const QString &startFolder, const QString &filter) = 0;
};

} // namespace qb
