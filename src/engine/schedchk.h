#pragma once

namespace qb {

struct RunContext;

// The single-schedule pass: runs every due single schedule. In a process that does not hold the
// program folder's scheduler lock it runs nothing (another scheduler does the runs).
void Schedchk();

// What the program's runs read and call: the program folder, g_ConnStr, the context's clock and
// main window, the report engine g_CrApp, the mail procedures and g_AlertWho.
RunContext ProgramRunContext();

// Whether this process may run the passes: it holds the program folder's scheduler lock, taking
// it when it is free. Asked again at every pass, so a waiting scheduler takes over.
bool HoldsSchedulerLock();

} // namespace qb
