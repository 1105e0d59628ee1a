#pragma once

#include <QString>

namespace qb {

class DeskWindow;
struct HistorySelection;

// Which single schedule a command acts on, found by the ReportID that the desk item's key or the
// history node carries, never by the title the user can rename.

// The ReportID in a schedule item's key ("pk" and the id); 0 for any other key.
int ScheduleIdOfKey(const QString &key);

// Whether the desk window's list has a selected item.
bool HasSelectedItem(const DeskWindow *desk);

// The ReportID of the desk window's selected item; 0 when none is selected or it is no schedule.
int SelectedScheduleId(const DeskWindow *desk);

// The ReportID of a history node that stands for a schedule: the schedule node itself or one of
// its runs. Every other node (frequency, recurrence, package) gives 0.
int ScheduleIdOfNode(const HistorySelection &node);

} // namespace qb
