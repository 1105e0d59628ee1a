#pragma once

#include <QString>

namespace qb {

// Keeps two scheduler processes on one program folder from both running the passes (and
// mailing every report twice). The lock is an advisory file lock on a file in the program
// folder; the system drops it when the holding process ends, however it ends, so a second
// scheduler that asks again at each pass takes over once the first is gone.
class SchedulerLock
{
public:
    explicit SchedulerLock(const QString &programDir);
    ~SchedulerLock();
    SchedulerLock(const SchedulerLock &) = delete;
    SchedulerLock &operator=(const SchedulerLock &) = delete;

    // True when this process holds the lock, taking it now if it is free. Never waits.
    bool tryAcquire();
    bool held() const { return m_fd >= 0; }
    void release();

    static QString lockFileName();

private:
    QString m_path;
    int m_fd = -1;
};

} // namespace qb
