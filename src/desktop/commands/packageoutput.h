#pragma once

#include "desktop/commands/historyselection.h"

namespace qb {

class DeskWindow;

// "View Output..." on a report of a package: opens the file that the package's last run
// exported for it, with the program the desktop associates with it; it does not run the report.
// A file that is not there (the package never ran) shows the shell's failure text.
class PackageOutput
{
public:
    static void fromDesk(const DeskWindow *desk);
    static void fromHistory(const HistorySelection &node);
    static void open(int detailId);
};

} // namespace qb
