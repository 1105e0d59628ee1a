#include "exporttempfolder.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>

#include <cerrno>
#include <csignal>
#include <unistd.h>

namespace qb::report {

namespace {

const QLatin1String folderPrefix("quillbay-export-");

// Whether the process with this id is gone (a process of another user still counts as running).
bool processIsGone(qint64 pid)
{
    if (pid <= 0)
        return false;
    return ::kill(static_cast<pid_t>(pid), 0) != 0 && errno == ESRCH;
}

} // namespace

ExportTempFolder::ExportTempFolder()
    : QTemporaryDir(QDir(QDir::tempPath())
                        .filePath(folderPrefix +
                                  QString::number(QCoreApplication::applicationPid()) +
                                  QLatin1String("-XXXXXX")))
{
}

int ExportTempFolder::removeAbandoned()
{
    int removed = 0;
    const QDir temp(QDir::tempPath());
    for (const QFileInfo& entry : temp.entryInfoList(
             {folderPrefix + QLatin1Char('*')}, QDir::Dirs | QDir::NoDotAndDotDot | QDir::Hidden)) {
        // Only this user's folders, and only those whose process has ended.
        if (entry.isSymLink() || entry.ownerId() != ::getuid())
            continue;
        bool ok = false;
        const qint64 pid = entry.fileName()
                               .mid(folderPrefix.size())
                               .section(QLatin1Char('-'), 0, 0)
                               .toLongLong(&ok);
        if (ok && processIsGone(pid) && QDir(entry.absoluteFilePath()).removeRecursively())
            ++removed;
    }
    return removed;
}

} // namespace qb::report
