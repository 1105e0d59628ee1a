#pragma once

#include <QString>

#include <functional>

namespace qb {

// The texts the tray icon's tooltip shows while the scheduler counts down.
inline const QString TrayIdleToolTip = QStringLiteral("Report Scheduler");
inline const QString TrayPollingToolTip = QStringLiteral("Report Scheduler polling...");
inline const QString TrayCountPrefix = QStringLiteral("Time to poll: ");

// What one tick of the poll timer reaches. Every member must be set.
struct PollTickServices
{
    std::function<void(const QString &)> setToolTip;
    std::function<void()> processEvents;
    std::function<void()> batchReport; // the package pass
    std::function<void()> schedchk; // the single-schedule pass
    std::function<void()> releaseCurrentReport;
    std::function<void(bool)> setTimerEnabled;
};

// The scheduler's countdown, one call of tick() per second of Timer1. It counts the poll
// interval down to 0; the tick after the one that reached 0 runs the package pass and then the
// single-schedule pass, and the count starts again from the interval when both are done, so the
// passes start every interval + 1 ticks.
//
// The count and the interval are the program's shared variables (g_PollCount, g_Poll), read and
// written in place: the interval is whatever the process holds at the moment of reloading.
class PollCountdown
{
public:
    PollCountdown(qint16 &pollCount, const qint16 &poll, PollTickServices services);

    // One tick; true when it ran the passes.
    bool tick();

    static QString countToolTip(qint16 count) { return TrayCountPrefix + QString::number(count); }

private:
    // Runs one pass; a failure the pass did not handle itself is written to the log and does not
    // reach the timer, so that the scheduler goes on polling.
    static void runGuarded(const char *passName, const std::function<void()> &pass);

    qint16 &m_pollCount;
    const qint16 &m_poll;
    PollTickServices m_services;
};

} // namespace qb
