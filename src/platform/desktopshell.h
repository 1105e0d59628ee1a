#pragma once

#include "platform/shell.h"

namespace qb {

// The desktop's opener (xdg-open through Qt). A file is a document and opens in the program the
// desktop has for its type, whatever its permissions or first line say: an export on a vfat or
// SMB mount carries the execute bit, and an exported page may begin with "#!". Only
// startProgram starts a program.
class DesktopShell final : public Shell
{
public:
    int execute(const ShellRequest &request) override;
    bool startProgram(const QString &program, const QStringList &arguments) override;
};

} // namespace qb
