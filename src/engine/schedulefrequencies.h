#pragma once

#include <QDate>
#include <QString>

namespace qb {

// How the single-schedule pass moves a schedule's NextRun on after a successful run. The names
// are compared whole and case-sensitively, as the editors store them.
class ScheduleFrequencies
{
public:
    // The next run date counted from the stored NextRun, never from today. A frequency that no
    // rule knows moves the date on by one day, so NextRun stays a readable date and a schedule
    // that runs keeps moving forward instead of running again at every pass; one day is the
    // shortest period, so no run the user may have meant is skipped.
    static QDate nextRun(const QString &frequency, const QDate &storedNextRun);
};

} // namespace qb
