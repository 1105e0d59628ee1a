#pragma once

#include <QString>

namespace qb {

// Refills the active desk window with the folder of that name (the desktop root for a name no
// folder bears, "Desktop" among them), so that it lists what was just stored there. Nothing when
// no desk window is active. Errors reach the caller.
void RefreshActiveDesk(const QString &folderName);

} // namespace qb
