#pragma once

#include <QString>

namespace qb {

// The name of the autostart entry that starts the scheduler at each log-on.
inline const QString AutostartName = QStringLiteral("quillbay-qbx");

struct RunContext;

// An empty command line is editor mode; any other text is scheduler mode. Main decides it once
// and keeps it in the engine context.
bool IsSchedulerMode(const QString &commandLine);

// What the program's runs read and call: the program folder, g_ConnStr, the context's clock,
// main window and mode, the report engine g_CrApp, the mail procedures and g_AlertWho.
RunContext ProgramRunContext();

// Writes the autostart entry that starts the program folder's qbx with -sched. Failures are
// ignored, like the settings' own.
void WriteAutostartEntry();

struct MainOutcome
{
    bool stopped = false; // an error stopped Main before its last step
    bool windowLoaded = false; // the main window exists: the process runs on its events
    bool shouldEnd() const { return stopped && !windowLoaded; }
};

// The program's start: the first-run set-up, the settings into the g_ variables, then the editor
// (splash, main window, first desk window, history purge) or the scheduler (hidden main window,
// timer on, tray icon, one single-schedule pass and one package pass). Shows its own failures.
MainOutcome Main(const QString &commandLine);

} // namespace qb
