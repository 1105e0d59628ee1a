#pragma once

namespace qb {

struct RunContext;

// The single-schedule pass: runs every due single schedule. In a process that does not hold the
// program folder's scheduler lock it runs nothing (another scheduler does the runs, or the lock
// cannot be taken, which HoldsSchedulerLock reports).
void Schedchk();

// What the program's runs read and call: the program folder, g_ConnStr, the context's clock and
// main window, the report engine g_CrApp, the mail procedures and g_AlertWho.
RunContext ProgramRunContext();

} // namespace qb
