#include "desktop/commands/desklisting.h"

#include "desktop/commands/deskitemkeys.h"
#include "desktop/commands/deskwindow.h"
#include "desktop/widgets/keyeditemlist.h"
#include "desktop/widgets/keyedtree.h"
#include "engine/packagestore.h"
#include "engine/recordset.h"
#include "engine/schedulestore.h"

namespace qb {

namespace {
constexpr int RootPicture = 3;
constexpr int FolderPicture = 4;

const QString SubFolders =
    QStringLiteral("SELECT FolderName, FolderID FROM Folders WHERE Parent = ? ORDER BY FolderID");

// Adds the folder of the record set's row under parentKey; gives the new node's key.
QString addFolderNode(KeyedTree &tree, const QString &parentKey, RecordSet &rs)
{
    const qint64 id = rs.field(QStringLiteral("FolderID")).toLongLong();
    const QString name = rs.text(QStringLiteral("FolderName"));
    const QString key = FolderNodeKey(id, name);
    tree.addNode(parentKey, key, name, FolderPicture);
    tree.setNodeData(key, id);
    return key;
}
} // namespace

QString FolderNameOf(int folderId, const QString &fallback)
{
    if (folderId == 0)
        return DesktopName;
    RecordSet rs(QStringLiteral("SELECT FolderName FROM Folders WHERE FolderID = ?"), {folderId});
    return rs.eof() ? fallback : rs.text(QStringLiteral("FolderName"));
}

void AddFolderItems(KeyedItemList &list, int parentId)
{
    for (RecordSet rs(SubFolders, {parentId}); !rs.eof(); rs.moveNext())
        list.addItem(
            FolderItemKey(rs.text(QStringLiteral("FolderName")), rs.field(QStringLiteral("FolderID")).toLongLong()),
            rs.text(QStringLiteral("FolderName")), DeskWindow::DeskIconFolder);
}

void AddScheduleItems(KeyedItemList &list, const QString &folderName)
{
    for (const Schedule &schedule : ScheduleStore().inFolder(folderName))
        list.addItem(ScheduleItemKey(schedule.id), schedule.title, DeskWindow::DeskIconSchedule);
}

void AddPackageItems(KeyedItemList &list)
{
    for (const Package &package : PackageStore().all()) {
        const QString key = PackageItemKey(package.id);
        if (!list.contains(key))
            list.addItem(key, package.name, DeskWindow::DeskIconPackage);
    }
}

void AddPackageReportItems(KeyedItemList &list, const QString &packageKey)
{
    const int packageId = PackageIdOfKey(packageKey);
    for (const Package::Report &report : PackageStore().reportsOf(packageId))
        list.addItem(PackageReportItemKey(report.detailId, report.title), report.title,
                     DeskWindow::DeskIconPackageReport);
}

void BuildFolderTree(KeyedTree &tree)
{
    tree.addNode(QString(), RootNodeKey, DesktopName, RootPicture);
    tree.setNodeData(RootNodeKey, 0);
    for (RecordSet top(SubFolders, {0}); !top.eof(); top.moveNext()) {
        const QString topKey = addFolderNode(tree, RootNodeKey, top);
        for (RecordSet second(SubFolders, {top.field(QStringLiteral("FolderID"))}); !second.eof(); second.moveNext()) {
            const QString secondKey = addFolderNode(tree, topKey, second);
            AddChildFolderNodes(tree, second.field(QStringLiteral("FolderID")).toInt(), secondKey);
        }
    }
}

void AddChildFolderNodes(KeyedTree &tree, int parentId, const QString &parentKey)
{
    for (RecordSet rs(SubFolders, {parentId}); !rs.eof(); rs.moveNext())
        addFolderNode(tree, parentKey, rs);
}

} // namespace qb
