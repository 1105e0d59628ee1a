#include "engine/database.h"

#include "engine/connection.h"
#include "engine/conversions.h"
#include "engine/enginecontext.h"
#include "engine/engineerror.h"
#include "engine/programfolder.h"
#include "engine/sharedprocedures.h"

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>

#include <unistd.h>

namespace qb {

QString LiveDatabasePath() { return ProgramFile(QStringLiteral("PagewickLive.dat")); }
QString TemplateDatabasePath() { return ProgramFile(QStringLiteral("Pagewick.dat")); }
QString BuildConnStr() { return Connection::connectionString(LiveDatabasePath()); }

namespace {
// The template of the program folder; a program folder named by QUILLBAY_HOME that has none
// uses the one delivered beside the executable.
QString findTemplate()
{
    const QString inFolder = TemplateDatabasePath();
    if (QFile::exists(inFolder))
        return inFolder;
    const QString besideProgram = QCoreApplication::applicationDirPath() + QLatin1String("/Pagewick.dat");
    if (QFile::exists(besideProgram))
        return besideProgram;
    throw EngineError(EngineError::FileNotFoundNumber, QStringLiteral("File not found"));
}

// Copies under a private name and renames it into place, so that a reader never opens half a
// copy and a second process starting at the same moment keeps the first one's file.
void copyTemplate(const QString &source, const QString &live)
{
    const QString temp = live + QLatin1String(".new-") + QString::number(::getpid());
    QFile::remove(temp);
    if (!QFile::copy(source, temp))
        throw EngineError(EngineError::PathFileAccessNumber, QStringLiteral("Path/File access error"));
    QFile::setPermissions(temp, QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup | QFile::ReadOther);
    // Logs and journals left beside a live file that is gone (a process killed while it wrote,
    // then the file deleted) belong to that file: the copy would take their pages for its own.
    if (!QFile::exists(live))
        for (const char *suffix : {"-wal", "-shm", "-journal"})
            QFile::remove(live + QLatin1String(suffix));
    // QFile::rename never replaces an existing file: a live file made meanwhile by the other
    // process is kept.
    const bool renamed = QFile::rename(temp, live);
    QFile::remove(temp);
    if (!renamed && !QFile::exists(live))
        throw EngineError(EngineError::PathFileAccessNumber, QStringLiteral("Path/File access error"));
}
} // namespace

void CheckDatabase()
{
    try {
        const QString live = LiveDatabasePath();
        if (!QFile::exists(live) && !QFileInfo(live).isSymLink())
            copyTemplate(findTemplate(), live);
    } catch (const EngineError &e) {
        ShowError(e.description(), e.number());
    }
}

void PurgeHistory()
{
    // A day is kept while it lies 30 or fewer calendar days back; the first ten characters of
    // LastRun are its day. Package rows whose text does not begin with a date are kept.
    const QString oldestKept = FormatDate(context().clock->today().addDays(-30));
    Connection connection;
    connection.execute(QStringLiteral("DELETE FROM ReportHistory WHERE substr(LastRun, 1, 10) < ?"), {oldestKept});
    connection.execute(QStringLiteral("DELETE FROM ReportBatchHstry WHERE substr(LastRun, 1, 10) GLOB "
                                      "'[0-9][0-9][0-9][0-9]-[0-9][0-9]-[0-9][0-9]' AND substr(LastRun, 1, 10) < ?"),
                       {oldestKept});
}

} // namespace qb
