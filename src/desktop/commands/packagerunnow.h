#pragma once

namespace qb {

class DeskHost;
class DeskWindow;

// "Execute Package...": runs the package of a desk window's selected package item at once,
// whatever its dates and due time, and tells the user how it went: done, failed (besides the
// failure row and the alert the run records), or the package is no longer there. Its next
// scheduled run stays. An open history window is reloaded to show the run.
class PackageRunNow
{
public:
    static void fromDesk(const DeskWindow *desk, DeskHost &host);
    static void run(int packageId, DeskHost &host);
};

} // namespace qb
