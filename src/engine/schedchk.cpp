#include "engine/schedchk.h"

#include "engine/enginecontext.h"
#include "engine/enginereport.h"
#include "engine/globals.h"
#include "engine/mailprocedures.h"
#include "engine/programfolder.h"
#include "engine/runcontext.h"
#include "engine/schedulepass.h"
#include "engine/schedulerlockcheck.h"
#include "engine/sharedprocedures.h"
#include "engine/startup.h"

#include <QCoreApplication>

namespace qb {

RunContext ProgramRunContext()
{
    static ProgramMail mail;
    RunContext run;
    run.programDir = ProgramFolder();
    run.connStr = g_ConnStr;
    run.now = [] { return context().clock->now(); };
    run.engine = &g_CrApp();
    run.mail = &mail;
    run.mainWindow = context().mainWindow();
    run.currentReport = &g_CrReport;
    run.schedulerMode = IsSchedulerMode(QCoreApplication::arguments().mid(1).join(u' '));
    run.alertWho = g_AlertWho;
    run.processEvents = [] { QCoreApplication::processEvents(); };
    run.pause = [](double seconds) { Pause(seconds); };
    return run;
}

void Schedchk()
{
    if (!HoldsSchedulerLock(LockAsker::Schedchk))
        return;
    const RunContext run = ProgramRunContext();
    SchedulePass(run).run();
}

} // namespace qb
