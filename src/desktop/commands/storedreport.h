#pragma once

#include <memory>

namespace qb {

class ReportOpener;
class ReportSession;

// Opens the report of single schedule ReportID and gives it what the schedule stores, for a
// preview: the database log-on when LoginReq is "T", the selection formula (also an empty one,
// which replaces the report's own), and the parameter values by position. The opened report
// becomes current as soon as it is open. Raises the error of whatever failed: a schedule that is
// gone, a report file missing, a password that cannot be recovered, a stored value that does not
// convert or has no parameter to go to, or no stored value at all for a report with parameters.
void PrepareStoredReport(int ReportID, ReportOpener &engine, std::shared_ptr<ReportSession> &current);

} // namespace qb
