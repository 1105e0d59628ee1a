/*
 * Readies a report for a preview in three stages, each guarded by itself so that a failure does
 * not stop what follows.
 */
#include "editors/propertiestestrun.h"

#include "engine/errorinfo.h"
#include "engine/reportsession.h"
#include "engine/runreport.h"

namespace qb {

void PrepareTestRun(ReportSession &report, const QStringList &listValues, const QString &formula)
{
    IgnoringFailure([&] { ClearParameters(report); });
    // Report positions count from 1, list indexes from 0.
    for (int i = 1; i <= listValues.size(); ++i)
        IgnoringFailure([&] { ApplyStoredParameter(report, i, listValues[i - 1]); });
    IgnoringFailure([&] { report.setRecordSelectionFormula(formula); });
}

} // namespace qb
