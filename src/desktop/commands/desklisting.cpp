/*
 * Turns rows from the stores into list items and tree nodes, with keys from deskitemkeys so that
 * later commands can read the ids back. The list functions only add: a caller that wants a fresh
 * view clears the list first. The tree is built from the root downwards, since a node is added
 * under the key of its parent.
 */
#include "desktop/commands/desklisting.h"

#include "desktop/commands/deskitemkeys.h"
#include "desktop/commands/deskwindow.h"
#include "desktop/widgets/keyeditemlist.h"
#include "desktop/widgets/keyedtree.h"
#include "engine/folderstore.h"
#include "engine/packagestore.h"
#include "engine/schedulestore.h"

namespace qb {

namespace {
constexpr int RootPicture = 3;
constexpr int FolderPicture = 4;

// Adds the folder under parentKey; gives the new node's key.
QString addFolderNode(KeyedTree &tree, const QString &parentKey, const Folder &folder)
{
    // A node's key has the id first, as in "12^Taxes", the reverse of a list item's "Taxes^12".
    // The two therefore need different parsers, FolderIdOfNodeKey and FolderIdOfKey.
    const QString key = FolderNodeKey(folder.id, folder.name);
    tree.addNode(parentKey, key, folder.name, FolderPicture);
    tree.setNodeData(key, folder.id);
    return key;
}
} // namespace

QString FolderNameOf(int folderId, const QString &fallback)
{
    if (folderId == 0)
        return DesktopName;
    const std::optional<Folder> folder = FolderStore().find(folderId);
    return folder ? folder->name : fallback;
}

void AddFolderItems(KeyedItemList &list, int parentId)
{
    for (const Folder &folder : FolderStore().children(parentId))
        list.addItem(FolderItemKey(folder.name, folder.id), folder.name, DeskWindow::DeskIconFolder);
}

// Schedules are found by the name of their folder, not by its id, so the caller should pass the
// stored name as FolderNameOf gives it; a stale name would look in the wrong place.
void AddScheduleItems(KeyedItemList &list, const QString &folderName)
{
    for (const Schedule &schedule : ScheduleStore().inFolder(folderName))
        list.addItem(ScheduleItemKey(schedule.id), schedule.title, DeskWindow::DeskIconSchedule);
}

void AddPackageItems(KeyedItemList &list)
{
    for (const Package &package : PackageStore().all()) {
        const QString key = PackageItemKey(package.id);
        // The key holds only the id, so a package renamed since it was listed still counts as
        // present and its item keeps the text it has.
        if (!list.contains(key))
            list.addItem(key, package.name, DeskWindow::DeskIconPackage);
    }
}

void AddPackageReportItems(KeyedItemList &list, const QString &packageKey)
{
    // Read before the store is asked: a key without an id throws here, with nothing added to the
    // list.
    const int packageId = PackageIdOfKey(packageKey);
    for (const Package::Report &report : PackageStore().reportsOf(packageId))
        list.addItem(PackageReportItemKey(report.detailId, report.title), report.title,
                     DeskWindow::DeskIconPackageReport);
}

void BuildFolderTree(KeyedTree &tree)
{
    tree.addNode(QString(), RootNodeKey, DesktopName, RootPicture);
    tree.setNodeData(RootNodeKey, 0);
    const FolderStore folders;
    for (const Folder &top : folders.children(0)) {
        const QString topKey = addFolderNode(tree, RootNodeKey, top);
        // The inner addFolderNode is an argument and so runs first: the second-level node is in
        // the tree before its children are added under the key it returns.
        for (const Folder &second : folders.children(top.id))
            AddChildFolderNodes(tree, static_cast<int>(second.id), addFolderNode(tree, topKey, second));
    }
}

// Does not call itself for the folders it adds, which is what ends BuildFolderTree at the third
// level.
void AddChildFolderNodes(KeyedTree &tree, int parentId, const QString &parentKey)
{
    for (const Folder &folder : FolderStore().children(parentId))
        addFolderNode(tree, parentKey, folder);
}

} // namespace qb
