#pragma once

#include <QString>

namespace qb {

struct RunContext;
class ReportSession;

// Runs one single schedule once: opens its report, logs on when both user and password are
// given, applies the stored parameter values by position and the selection formula, and exports
// in the schedule's format. True after an export the engine mails, or an HTML export whose mail
// was handed over; false for a format name no group knows or an HTML mail that was not sent.
// Failures raise the error of the layer that failed. The opened report stays current.
bool RunReport(const RunContext &context, int reportId, const QString &reportPath,
               const QString &message, const QString &subject, const QString &sendTo,
               const QString &format, const QString &selectionForm, const QString &userName,
               const QString &password);

// Removes the current values of every parameter of a report; without an argument, of the
// current report g_CrReport (nothing when no report is open).
void ClearParameters(ReportSession &report);
void ClearParameters();

// Gives field k of the report the stored value converted by the field's value type; a type no
// rule converts gives the field nothing. Raises "Type mismatch" for a text that does not convert.
void ApplyStoredParameter(ReportSession &report, int k, const QVariant &stored);

} // namespace qb
