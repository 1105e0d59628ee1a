#include "engine/schedulefrequencies.h"

namespace qb {

namespace {
bool isWeekend(const QDate &date) { return date.dayOfWeek() >= Qt::Saturday; }
} // namespace

QDate ScheduleFrequencies::nextRun(const QString &frequency, const QDate &storedNextRun)
{
    if (frequency == u"Weekly")
        return storedNextRun.addDays(7);
    if (frequency == u"Monthly")
        return storedNextRun.addMonths(1); // a day the month lacks becomes its last day
    if (frequency == u"Weekdays") {
        QDate next = storedNextRun.addDays(1);
        while (isWeekend(next))
            next = next.addDays(1);
        return next;
    }
    if (frequency == u"Weekends") {
        QDate next = storedNextRun.addDays(1);
        while (!isWeekend(next))
            next = next.addDays(1);
        return next;
    }
    return storedNextRun.addDays(1); // "Daily", and any frequency no rule knows
}

} // namespace qb
