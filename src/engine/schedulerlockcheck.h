#pragma once

namespace qb {

// The pass that asks for the scheduler lock: it names the failure row's table and the alert.
enum class LockAsker
{
    Schedchk,
    BatchReport
};

// Whether this process may run the passes: it holds the program folder's scheduler lock, taking
// it when it is free. Asked again at every pass, so a waiting scheduler takes over.
//
// Another scheduler holding the lock is the one quiet refusal. When the lock cannot be taken for
// any other reason no scheduler runs anything, so that is said once: on standard error, in one
// failure row of the asking pass's history and in one alert. It is said again only when the
// reason changes, or after the lock was taken and then failed anew.
bool HoldsSchedulerLock(LockAsker asker);

} // namespace qb
