#pragma once

#include <QString>

namespace qb {

struct RunContext;
class ReportSession;
struct Schedule;

// Runs one single schedule once: prepares its report as every run and preview does
// (PrepareStoredReport: log-on, parameter values by position, selection formula) and exports it
// in the schedule's format. True after an export the engine mails, or an HTML export whose mail
// was handed over; false for a format name no group knows or an HTML mail that was not sent.
// Failures raise the error of the layer that failed. The opened report stays current.
bool RunReport(const RunContext &context, const Schedule &schedule);

// Removes the current values of every parameter of a report.
void ClearParameters(ReportSession &report);

// Gives field k of the report the stored value converted by the field's value type; a type no
// rule converts gives the field nothing. Raises "Type mismatch" for a text that does not convert.
void ApplyStoredParameter(ReportSession &report, int k, const QVariant &stored);

} // namespace qb
