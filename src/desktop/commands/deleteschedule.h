#pragma once

#include <functional>

namespace qb {

struct HistorySelection;

// "Delete schedule" in the history window: after a Yes, removes the schedule and its stored
// parameter values. Its history rows stay: they are the record of what ran.
class DeleteSchedule
{
public:
    // Acts on a schedule node or one of its runs; any other node does nothing.
    void fromHistory(const HistorySelection &node, const std::function<void()> &reloadHistory);
};

} // namespace qb
