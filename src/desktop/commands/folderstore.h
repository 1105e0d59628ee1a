#pragma once

#include <QString>

namespace qb {

// The writes of the desk commands to Folders and ReportScheduler. Each opens one connection and
// runs its statements as one transaction, so a failure part way leaves nothing half done. Errors
// reach the caller.

// A new folder under parentId; its FolderID.
int InsertFolder(const QString &name, int parentId);
// The folder gets the new name, and the schedules filed under its old name follow it.
void RenameFolder(int folderId, const QString &newName);
// The folder's row, the schedules filed in it and the rows of its direct sub-folders. The
// schedules of those sub-folders and the folders below them stay in the database.
void DeleteFolder(int folderId);
// A schedule's title; no check that the title is free in its folder.
void RenameSchedule(int reportId, const QString &newTitle);

} // namespace qb
