#pragma once

#include "desktop/historyaccess.h"

namespace qb {

class DeskWindow;

// "Run Report..." on a report of a package: opens it as the current report, gives its parameter
// fields the stored values by position (no log-on, no selection formula) and shows it in the
// preview window. A report that is gone shows nothing; a file that does not open or a value that
// does not convert shows the standard error box and no preview.
class PackageReportPreview
{
public:
    static void fromDesk(const DeskWindow *desk);
    static void fromHistory(const HistorySelection &node);
    static void preview(int detailId);
};

} // namespace qb
