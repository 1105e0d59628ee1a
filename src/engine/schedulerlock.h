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
    enum class State
    {
        Held,          // this process holds the lock
        HeldElsewhere, // another scheduler holds it: this one waits, as it should
        Failed,        // the lock cannot be taken at all (failureText() says why)
    };

    explicit SchedulerLock(const QString &programDir);
    ~SchedulerLock();
    SchedulerLock(const SchedulerLock &) = delete;
    SchedulerLock &operator=(const SchedulerLock &) = delete;

    // Takes the lock when it is free; never waits. Held once taken, until release().
    State acquire();
    // True when this process holds the lock, taking it now if it is free.
    bool tryAcquire() { return acquire() == State::Held; }
    bool held() const { return m_fd >= 0; }
    void release();

    // Why the last acquire() gave Failed: the lock file and the system's reason.
    const QString &failureText() const { return m_failure; }
    const QString &path() const { return m_path; }

    static QString lockFileName();

private:
    State fail(const char *what, int error);

    QString m_path;
    QString m_failure;
    int m_fd = -1;
};

} // namespace qb
