#include "engine/packagefrequencies.h"

namespace qb {

QDate PackageFrequencies::nextRun(const QString &frequency, const QDate &stored)
{
    if (frequency == u"Daily")
        return stored.addDays(1);
    if (frequency == u"Weekly")
        return stored.addDays(7);
    if (frequency == u"Monthly") {
        // The first Monday on or after the first day of the following month.
        QDate first = stored.addMonths(1);
        first = QDate(first.year(), first.month(), 1);
        return first.addDays((Qt::Monday - first.dayOfWeek() + 7) % 7);
    }
    if (frequency == u"Quartely")
        return stored.addMonths(3);
    return stored.addMonths(1);
}

} // namespace qb
