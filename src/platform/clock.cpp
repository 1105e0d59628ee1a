#include "platform/clock.h"

#include <limits>

namespace qb {

QDateTime SystemClock::now() const
{
    const qint64 msecs = QDateTime::currentMSecsSinceEpoch();
    const qint64 second = msecs >= 0 ? msecs / 1000 : (msecs - 999) / 1000;
    // One cache for each thread, so that no reading sees another thread's half-written one.
    thread_local qint64 cachedSecond = std::numeric_limits<qint64>::min();
    thread_local int offset = 0;
    if (second != cachedSecond) {
        offset = QDateTime::fromMSecsSinceEpoch(second * 1000, Qt::LocalTime).offsetFromUtc();
        cachedSecond = second;
    }
    return QDateTime::fromMSecsSinceEpoch(msecs, Qt::OffsetFromUTC, offset);
}

} // namespace qb
