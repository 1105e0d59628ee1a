#pragma once

#include <functional>

namespace qb {

class DeskWindow;
struct HistorySelection;
struct Schedule;

// "Execute Schedule": runs one single schedule at once, picked in a desk window or in the history
// window, and records the run. It leaves the schedule's NextRun alone and mails no alert: the
// user is there to see the outcome in a box.
class RunScheduleNow
{
public:
    // Runs the schedule; true when the report went out. By default the program's report runner,
    // as the scheduled pass runs a schedule.
    using Runner = std::function<bool(const Schedule &schedule)>;

    explicit RunScheduleNow(Runner runner = {});

    // The schedule of the desk window's selected item; nothing when no item is selected.
    void fromDesk(const DeskWindow *desk);
    // The schedule of a history node (the schedule or one of its runs), with the busy pointer,
    // then the history reloaded; any other node does nothing.
    void fromHistory(const HistorySelection &node, const std::function<void()> &reloadHistory);

private:
    enum class From
    {
        Desk,
        History
    };
    void run(int reportId, From from, const std::function<void()> &reloadHistory);

    Runner m_runner;
};

} // namespace qb
