/*
 * Answers name lookups from the folder and schedule stores, refills desk windows and copies report
 * files into the cache. Store objects are made afresh for each query, so no results are kept here
 * between calls. CacheReport checks the source first, then the Cache folder, then settles on a
 * name no other report's schedule uses, and only then writes; report errors from these steps leave
 * it as EngineError.
 */
#include "engine/lookups.h"

#include "engine/engineerror.h"
#include "engine/folderstore.h"
#include "engine/programfolder.h"
#include "engine/recordset.h"
#include "engine/schedulestore.h"
#include "engine/selectrows.h"
#include "report/definitionreader.h"
#include "report/reportcache.h"
#include "report/reporterror.h"

#include <QDir>
#include <QFileInfo>
#include <QSet>

#include <limits>

namespace qb {

namespace {

qint16 toInt16(const QVariant &value)
{
    // A null or non-numeric value converts to 0, the same result as for no match.
    const qlonglong id = value.toLongLong();
    // Checked while still 64 bits wide: 32768 throws here, where the cast would turn it into
    // -32768.
    if (id > std::numeric_limits<qint16>::max() || id < std::numeric_limits<qint16>::min())
        throw EngineError::overflow();
    return static_cast<qint16>(id);
}

// A path as the file system names it, whichever way it was written ("rep/Sales.rpt",
// "/data//Sales.rpt"); letter case counts, as it does in file names here.
QString cleanAbsolutePath(const QString &path)
{
    return path.isEmpty() ? QString() : QDir::cleanPath(QFileInfo(path).absoluteFilePath());
}

// The cache copies that schedules of other report files run. A schedule whose original is not
// known keeps its copy too.
QSet<QString> copiesOfOtherReports(const QString &original)
{
    QSet<QString> copies;
    for (const auto &[storedOriginal, copy] : ScheduleStore().reportCopies()) {
        const QString stored = cleanAbsolutePath(storedOriginal);
        // The original must arrive already cleaned, or a report's own copy would count as
        // another's and never be refreshed.
        if (stored.isEmpty() || stored != original)
            copies.insert(cleanAbsolutePath(copy));
    }
    return copies;
}

} // namespace

qint16 GetFolderID(const QString &FolderName)
{
    return toInt16(FolderStore().idOf(FolderName));
}

qint16 GetReportID(const QString &Title, const QString &Parent)
{
    return toInt16(ScheduleStore().idOf(Title, Parent));
}

bool FolderNameFree(const QString &Name)
{
    const bool taken = FolderStore().nameTaken(Name) || Name.toUpper() == QLatin1String("DESKTOP");
    return !taken;
}

// FolderName and FolderID must belong to the same folder: schedules are found by the name,
// sub-folders by the number.
void FillDesk(const QString &FolderName, DeskList &DeskForm, int FolderID)
{
    DeskForm.setCaption(FolderName);
    DeskForm.setFolderId(QString::number(FolderID));
    DeskForm.clearItems();
    for (const Schedule &schedule : ScheduleStore().inFolder(FolderName))
        DeskForm.addItem(QLatin1String("pk") + QString::number(schedule.id), schedule.title,
                         DeskList::DeskIconSchedule);
    // Folder 7 named Sales gets the key "Sales^7", while schedule 12 gets "pk12".
    for (const Folder &folder : FolderStore().children(FolderID))
        DeskForm.addItem(folder.name + u'^' + QString::number(folder.id), folder.name, DeskList::DeskIconFolder);
    if (FolderID == 0)
        DeskForm.AddBatches();
}

QString CacheReport(const QString &Path)
{
    const QFileInfo source(Path);
    // Something that exists but is no regular file, such as a folder, goes to the reader first for
    // its more exact error text. If the reader raises nothing, the next check still refuses it.
    if (source.exists() && !source.isFile()) {
        try {
            report::DefinitionReader::requireReportFile(Path);
        } catch (const report::ReportError &e) {
            throw EngineError(EngineError::FileNotFoundNumber, e.description());
        }
    }
    if (!source.isFile() || !source.isReadable())
        throw EngineError(EngineError::FileNotFoundNumber, QStringLiteral("File not found: %1").arg(Path));

    const QDir cache(ProgramFile(QStringLiteral("Cache")));
    if (!cache.exists())
        throw EngineError(EngineError::PathFileAccessNumber,
                          QStringLiteral("Path not found: %1").arg(cache.path()));
    const QSet<QString> taken = copiesOfOtherReports(cleanAbsolutePath(Path));
    QString target = cache.filePath(source.fileName());
    // When another report's schedule uses Sales.rpt, this tries Sales-2.rpt, then Sales-3.rpt. A
    // cached file that no schedule uses does not block its name.
    for (int n = 2; taken.contains(cleanAbsolutePath(target)); ++n)
        target = cache.filePath(source.completeBaseName() + u'-' + QString::number(n)
                                + (source.suffix().isEmpty() ? QString() : u'.' + source.suffix()));

    try {
        report::writeCacheCopy(Path, target);
    } catch (const report::ReportError &e) {
        // The source can vanish after the check above, so that case still names the source; other
        // report errors name the target.
        if (e.number() == report::ReportError::FileNotFound)
            throw EngineError(EngineError::FileNotFoundNumber, QStringLiteral("File not found: %1").arg(Path));
        throw EngineError(EngineError::PathFileAccessNumber,
                          QStringLiteral("Path/File access error: %1").arg(target));
    }
    return target;
}

} // namespace qb
