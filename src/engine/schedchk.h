#pragma once

namespace qb {

// The single-schedule pass: runs every due single schedule. In a process that does not hold the
// program folder's scheduler lock it runs nothing (another scheduler does the runs, or the lock
// cannot be taken, which HoldsSchedulerLock reports).
void Schedchk();

} // namespace qb
