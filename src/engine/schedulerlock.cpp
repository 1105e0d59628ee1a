#include "engine/schedulerlock.h"

#include <QDir>
#include <QFile>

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

bool SchedulerLock::tryAcquire()
{
    if (m_fd >= 0)
        return true;
    const QByteArray path = QFile::encodeName(m_path);
    const int fd = ::open(path.constData(), O_RDWR | O_CREAT | O_CLOEXEC, 0644);
    if (fd < 0)
        return false;
    if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
        ::close(fd);
        return false;
    }
    m_fd = fd;
    return true;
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
