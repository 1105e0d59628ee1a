#pragma once

#include <QString>

namespace qb {

class KeyedItemList;
class KeyedTree;

// What the desk windows list, read from the database. Errors reach the caller.

// The name of the root, which no row of Folders bears.
inline const QString DesktopName = QStringLiteral("Desktop");
// The name a window shows for a folder id: "Desktop" for 0, the stored name otherwise, or
// `fallback` when no folder has that id (any more).
QString FolderNameOf(int folderId, const QString &fallback);

// The sub-folders of parentId as folder items, in the order they were made.
void AddFolderItems(KeyedItemList &list, int parentId);
// The schedules filed under folderName as schedule items, by title.
void AddScheduleItems(KeyedItemList &list, const QString &folderName);
// AddBatches: every package as a package item ("Pckg:" key); packages already listed are skipped.
void AddPackageItems(KeyedItemList &list);
// OpenPackage: the reports of the package whose key is packageKey, as package report items.
void AddPackageReportItems(KeyedItemList &list, const QString &packageKey);

// BuildTree: the root "Desktop" and three levels of folders below it; deeper folders are reached
// through the list only. Each folder node keeps its FolderID as the node's data.
void BuildFolderTree(KeyedTree &tree);
// AddChildren: the sub-folders of parentId under the node parentKey, one level.
void AddChildFolderNodes(KeyedTree &tree, int parentId, const QString &parentKey);

} // namespace qb
