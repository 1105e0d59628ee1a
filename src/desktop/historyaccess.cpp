#include "desktop/historyaccess.h"

namespace qb {

// The history window lands with the package commands.
void ReloadHistoryWindow() {}
HistorySelection SelectedHistoryNode() { return {}; }

} // namespace qb
