#pragma once

#include <QString>

namespace qb {

// The keys of the desk windows' items, and the ids read back from them. A row that several
// windows show is found by the id its item's key carries, never by the text the user can rename.

// FolderItemKey: FolderName, "^", FolderID.
QString FolderItemKey(const QString &folderName, qint64 folderId);
// ScheduleItemKey: "pk" and the ReportID.
QString ScheduleItemKey(qint64 reportId);
// PackageItemKey: "Pckg:" and the package's ReportID, in every view, so that a listing added to
// another (the package wizard's AddBatches over a details table) finds the items already there.
QString PackageItemKey(qint64 reportId);
// PackageReportItemKey as a package window lists it: DetailID, ":", ReportTitle.
QString PackageReportItemKey(qint64 detailId, const QString &reportTitle);
// PackageReportItemKey as the details table makes it: DetailID and ":bk".
QString PackageReportDetailsItemKey(qint64 detailId);

// The FolderID after the last "^" of a folder item's key; 0 for an item that has no stored row
// (the unsaved "New Folder" item).
int FolderIdOfKey(const QString &key);
// The package's ReportID after the last ":" of a package item's key; 0 when that is no number.
int PackageIdInKey(const QString &key);
// The same for a key that must carry one: throws "Type mismatch" [13] when it does not.
int PackageIdOfKey(const QString &key);
// The DetailID before the first ":" of a package report's key; 0 when that is no number.
int DetailIdOfKey(const QString &key);

} // namespace qb

namespace qb {

// The tree's keys: "Desktop" for the root, FolderNodeKey (FolderID, "^", FolderName) below it.
inline const QString RootNodeKey = QStringLiteral("Desktop");
QString FolderNodeKey(qint64 folderId, const QString &folderName);
// The FolderID before the first "^" of a node's key; 0 for the root.
int FolderIdOfNodeKey(const QString &key);

} // namespace qb
