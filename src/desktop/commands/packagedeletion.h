#pragma once

#include "desktop/commands/historyselection.h"

namespace qb {

class DeskHost;
class DeskWindow;

// "Delete Package..." and "Delete Report..." (a desk window), "Delete batch..." and "Delete
// report..." (the history window): after the question answered Yes, deletes a package with its
// reports and their stored values, or one report with its values, each in one transaction. The
// package's run history and earlier exports stay.
//
// From a desk window, removing a package's last report deletes the package too and closes the
// package window it was given in; the package's item leaves the other desk windows' lists. From
// the history window the package stays without reports, and the window is reloaded.
class PackageDeletion
{
public:
    static void fromDesk(DeskWindow *desk);
    static void fromHistory(const HistorySelection &node, DeskHost &host);

private:
    static void deletePackage(int packageId);
    static void deskReport(DeskWindow *desk, const QString &key);
};

} // namespace qb
