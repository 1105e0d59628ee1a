/*
 * Both functions build a PackagePass on the program's run context, but the full pass first needs
 * the scheduler lock and returns false without it.
 */
#include "engine/batchreport.h"

#include "engine/packagepass.h"
#include "engine/runcontext.h"
#include "engine/schedulerlockcheck.h"
#include "engine/startup.h"

namespace qb {

bool BatchReport()
{
    if (!HoldsSchedulerLock(LockAsker::BatchReport))
        return false;
    const RunContext run = ProgramRunContext();
    return PackagePass(run).run();
}

PackagePass::RunNowResult RunPackageNow(int ReportID)
{
    const RunContext run = ProgramRunContext();
    return PackagePass(run).runNow(ReportID);
}

} // namespace qb
