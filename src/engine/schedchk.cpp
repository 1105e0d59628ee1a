/*
 * Lets the single-schedule pass run just when this process holds the scheduler lock.
 */
#include "engine/schedchk.h"

#include "engine/runcontext.h"
#include "engine/schedulepass.h"
#include "engine/schedulerlockcheck.h"
#include "engine/startup.h"

namespace qb {

void Schedchk()
{
    if (!HoldsSchedulerLock(LockAsker::Schedchk))
        return;
    // SchedulePass keeps a reference to the context, so it must outlive the pass.
    const RunContext run = ProgramRunContext();
    SchedulePass(run).run();
}

} // namespace qb
