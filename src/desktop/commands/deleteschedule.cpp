/*
 * Turns the history window's selected node into a schedule id, asks the user, removes the schedule
 * through the store and then lets the caller reload its view.
 */
#include "desktop/commands/deleteschedule.h"

#include "desktop/commands/scheduleselection.h"
#include "desktop/commands/historyselection.h"
#include "engine/errorinfo.h"
#include "engine/prompting.h"
#include "engine/schedulestore.h"
#include "engine/sharedprocedures.h"

namespace qb {

void DeleteSchedule::fromHistory(const HistorySelection &node, const std::function<void()> &reloadHistory)
{
    const int reportId = ScheduleIdOfNode(node);
    // An id of 0 means that the node stands for no schedule, so no question is asked.
    if (reportId == 0)
        return;
    if (MsgBox(QStringLiteral("Delete the selected schedule?"), MessageButtons::YesNo) != MessageAnswer::Yes)
        return;
    try {
        // The history window keeps showing the runs of a schedule deleted from it.
        ScheduleStore().remove(reportId, ScheduleStore::History::Keep);
    } catch (...) {
        const ErrorInfo error = describeError(std::current_exception());
        ShowError(error.description, static_cast<int>(error.number));
        return;
    }
    // Reached only after the removal went through, since a failure has returned above; the
    // callback may be empty.
    if (reloadHistory)
        reloadHistory();
}

} // namespace qb
