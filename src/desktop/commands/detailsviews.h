#pragma once

#include "desktop/widgets/keyeditemlist.h"

#include <QString>

namespace qb {

class DeskWindow;

// The three presentations of a desk window's list that the View menu switches, and the details
// table of a folder or a package. Each View command stores its choice in the setting View ("0",
// "2", "3"), also while no desk window is active, and a desk window opens in the stored one.

// mnuIcons_Click: large icons arranged from the top, no column headers.
void ViewIcons(DeskWindow *desk);
// mnuViewList_Click: small icons arranged from the left, no column headers.
void ViewList(DeskWindow *desk);
// mnuDetails_Click: the details table of the package or the folder the window shows. A failure
// shows the standard error box.
void ViewDetails(DeskWindow *desk);

// The main window's bldDetails and batchDetails: the tables above on the active desk window's
// list; nothing without one. A failure shows the standard error box.
void ShowFolderDetails(DeskWindow *desk, const QString &folderName);
void ShowPackageDetails(DeskWindow *desk, const QString &batchName);

// The presentation the View setting names, for a window that opens.
KeyedItemList::View StoredView();
void ApplyView(KeyedItemList &list, KeyedItemList::View view);

// bldDetails: the folder's schedules with their frequency, format, next run and recipients, by
// title, then its sub-folders, then at the root ("Desktop", exactly) every package. Errors reach
// the caller.
void FolderDetails(KeyedItemList &list, const QString &folderName);
// The same for a folder whose id the window already knows.
void FolderDetails(KeyedItemList &list, const QString &folderName, int folderId);
// batchDetails: the reports of the package of that name with their path and format and the
// package's frequency and next run. No package of that name: the columns and no rows.
void PackageDetails(KeyedItemList &list, const QString &batchName);
// The same for a package known by its ReportID.
void PackageDetails(KeyedItemList &list, int packageId);

} // namespace qb
