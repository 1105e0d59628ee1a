#pragma once

#include <QString>

namespace qb {

class DeskHost;
class DeskWindow;
class MainWindowSeam;

// What marks a package window: its folder id and the start of its caption.
inline const QString PackageFolderId = QStringLiteral("999");
inline const QString PackageCaptionPrefix = QStringLiteral("Package - ");
bool ShowsPackage(const DeskWindow &desk);

// Opens one more desk window: g_CurFolderID := folderId for its loading, the next index of
// g_Desks (indexes are never given twice), loaded and shown as a child window of the main
// window. The new window, or null when the main window made none.
DeskWindow *OpenDeskWindow(MainWindowSeam &main, const QString &folderId);

// lsvDesk_DblClick: opens the selected item. A folder opens in a new window that lists its
// schedules and sub-folders; a package opens in a new window that lists its reports; a schedule
// opens the package wizard; a report of a package does nothing. A failure shows the standard
// error box.
void OpenSelectedItem(DeskWindow &desk, DeskHost &host);

// tvwFolder_Click: the window shows the folder instead of what it showed; in the details view
// as a details table. A failure shows the standard error box; the list keeps what it got so far.
void ShowFolder(DeskWindow &desk, int folderId, const QString &nodeText);

} // namespace qb
