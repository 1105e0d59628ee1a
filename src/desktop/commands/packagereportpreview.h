#pragma once

#include "desktop/commands/historyselection.h"

namespace qb {

class DeskHost;
class DeskWindow;

// "Run Report..." on a report of a package: opens it as the current report, gives its parameter
// fields the stored values by position (no log-on, no selection formula) and shows it in the
// preview window. A report that is gone shows nothing; a file that does not open or a value that
// does not convert shows the standard error box and no preview.
class PackageReportPreview
{
public:
    static void fromDesk(const DeskWindow *desk, DeskHost &host);
    static void fromHistory(const HistorySelection &node, DeskHost &host);
    static void preview(int detailId, DeskHost &host);
};

} // namespace qb
