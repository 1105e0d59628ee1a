#include "desktop/commands/runschedulenow.h"

#include "desktop/commands/historyselection.h"
#include "desktop/commands/scheduleselection.h"
#include "engine/busyscope.h"
#include "engine/enginecontext.h"
#include "engine/errorinfo.h"
#include "engine/prompting.h"
#include "engine/runcontext.h"
#include "engine/schedule.h"
#include "engine/schedulepass.h"
#include "engine/schedulestore.h"
#include "engine/sharedprocedures.h"
#include "engine/startup.h"

namespace qb {

namespace {
QDateTime runTime()
{
    return context().clock->now();
}
} // namespace

RunScheduleNow::RunScheduleNow(Runner runner)
    : m_runner(runner ? std::move(runner) : Runner([](const Schedule &schedule) {
          return SchedulePass::runSchedule(ProgramRunContext(), schedule);
      }))
{
}

void RunScheduleNow::fromDesk(const DeskWindow *desk)
{
    if (HasSelectedItem(desk))
        run(SelectedScheduleId(desk), From::Desk, {});
}

void RunScheduleNow::fromHistory(const HistorySelection &node, const std::function<void()> &reloadHistory)
{
    const int reportId = ScheduleIdOfNode(node);
    if (reportId != 0)
        run(reportId, From::History, reloadHistory);
}

void RunScheduleNow::run(int reportId, From from, const std::function<void()> &reloadHistory)
{
    const bool fromHistory = from == From::History;
    std::optional<BusyScope> busy;
    if (fromHistory)
        busy.emplace();
    try {
        const Schedule schedule = ScheduleStore().load(reportId);
        // Not exported or not mailed fails as it does in the pass, so that the user learns why.
        if (!m_runner(schedule))
            throw SchedulePass::notRunError(ProgramRunContext(), schedule);
        AddHistory(reportId, runTime(), QStringLiteral("Success"), QStringLiteral("None"));
    } catch (...) {
        const ErrorInfo error = describeError(std::current_exception());
        // The failure row may fail in turn when the database is what failed: the user still
        // gets the first error, which is the one that explains the run.
        IgnoringFailure([&] { AddHistory(reportId, runTime(), QStringLiteral("Failure"), error.description); });
        if (busy)
            busy->release();
        MsgBox((fromHistory ? QStringLiteral("An error was encountered, ")
                            : QStringLiteral("An error was encountered. ")) +
                   error.text(),
               MessageButtons::OK, MessageIcon::Exclamation);
        if (fromHistory && reloadHistory)
            reloadHistory();
        return;
    }
    MsgBox(QStringLiteral("Schedule executed successfully"), MessageButtons::OK, MessageIcon::Information);
    if (fromHistory && reloadHistory)
        reloadHistory();
}

} // namespace qb
