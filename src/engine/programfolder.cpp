/*
 * Finds the program folder and builds paths under it, reading the environment afresh at each call.
 */
#include "engine/programfolder.h"

#include <QCoreApplication>
#include <QDir>

namespace qb {

QString ProgramFolder()
{
    const QString home = qEnvironmentVariable("QUILLBAY_HOME");
    QString folder = !home.isEmpty() ? QDir(home).absolutePath() : QCoreApplication::applicationDirPath();
    // The size check keeps a bare "/", the root folder, from becoming empty.
    while (folder.size() > 1 && folder.endsWith(QLatin1Char('/')))
        folder.chop(1);
    return folder;
}

QString ProgramFile(const QString &name) { return ProgramFolder() + QLatin1Char('/') + name; }

void EnsureProgramFolders()
{
    for (const char *name : {"Cache", "output", "Output"})
        QDir().mkpath(ProgramFile(QLatin1String(name)));
}

} // namespace qb
