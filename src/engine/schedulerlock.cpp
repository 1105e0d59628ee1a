/*
 * Takes and drops an exclusive flock on one file in the program folder. The open descriptor in
 * m_fd stands for the lock: -1 means not held, and acquire, held and release go by it. Releasing
 * leaves the file itself in place.
 */
#include "engine/schedulerlock.h"

#include <QDir>
#include <QFile>

#include <cerrno>
#include <cstring>

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

namespace qb {

QString SchedulerLock::lockFileName() { return QStringLiteral("qbx-scheduler.lock"); }

SchedulerLock::SchedulerLock(const QString &programDir)
    : m_path(QDir(programDir).filePath(lockFileName()))
{
}

SchedulerLock::~SchedulerLock() { release(); }

SchedulerLock::State SchedulerLock::fail(const char *what, int error)
{
    m_failure =
        QStringLiteral("The scheduler lock file \"%1\" cannot be %2: %3")
            .arg(QDir::toNativeSeparators(m_path), QLatin1String(what), QString::fromLocal8Bit(std::strerror(error)));
    return State::Failed;
}

SchedulerLock::State SchedulerLock::acquire()
{
    // A flock belongs to the open file, so opening and locking again would collide with this
    // object's own lock.
    if (m_fd >= 0)
        return State::Held;
    m_failure.clear();
    const QByteArray path = QFile::encodeName(m_path);
    // O_CLOEXEC closes the descriptor in programs started from here, which could otherwise keep
    // the lock after this process ends.
    const int fd = ::open(path.constData(), O_RDWR | O_CREAT | O_CLOEXEC, 0644);
    if (fd < 0)
        return fail("opened", errno);
    if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
        // Saved first because close may overwrite errno.
        const int error = errno;
        ::close(fd);
        // Only a lock that someone else holds means another scheduler; every other refusal (a
        // file system without locks, among others) leaves no scheduler running the passes.
        if (error == EWOULDBLOCK)
            return State::HeldElsewhere;
        return fail("locked", error);
    }
    m_fd = fd;
    return State::Held;
}

void SchedulerLock::release()
{
    if (m_fd < 0)
        return;
    ::flock(m_fd, LOCK_UN);
    ::close(m_fd);
    m_fd = -1;
}

} // namespace qb
