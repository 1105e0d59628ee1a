#pragma once

#include "engine/packagepass.h"

namespace qb {

// The package pass: runs every due package. The result tells whether the pass ran to its end.
bool BatchReport();

// Runs the package ReportID at once with the program's report engine and mail, as the editor's
// "Execute Package..." does; any process may, whoever holds the scheduler lock.
PackagePass::RunNowResult RunPackageNow(int ReportID);

} // namespace qb
