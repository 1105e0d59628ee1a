#pragma once

#include "platform/shell.h"

namespace qb {

// The desktop's opener (xdg-open through Qt). Executable files are started directly, so the
// program can start another copy of itself.
class DesktopShell final : public Shell
{
public:
    int execute(const ShellRequest &request) override;
    bool startProgram(const QString &program, const QStringList &arguments) override;
};

} // namespace qb
