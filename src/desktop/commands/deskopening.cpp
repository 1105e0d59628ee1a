/*
 * Opens the selected item in a new desk window, or shows a folder in a window that is already
 * open; both ways fill the list of a folder through listFolder. The globals carry the current
 * folder between windows, and g_CurFolderID is set before a window is created. Caption, package id
 * and list contents follow once the window exists. Errors are caught in OpenSelectedItem and
 * ShowFolder, so the helpers let theirs pass.
 */
#include "desktop/commands/deskopening.h"

#include "engine/busyscope.h"
#include "desktop/commands/deskactions.h"
#include "desktop/commands/deskhost.h"
#include "desktop/commands/deskitemkeys.h"
#include "desktop/commands/desklisting.h"
#include "desktop/commands/deskprompts.h"
#include "desktop/commands/detailsviews.h"
#include "desktop/commands/deskwindow.h"
#include "desktop/widgets/keyeditemlist.h"
#include "engine/globals.h"
#include "engine/lookups.h"
#include "engine/mainwindowseam.h"

namespace qb {

namespace {

// A folder's schedules by title, then its sub-folders, and at the root the packages.
void listFolder(DeskWindow &desk, int folderId, const QString &name)
{
    KeyedItemList &list = *desk.list();
    // The details view is a table with a filler of its own, so the clearing and adding below serve
    // only the other views.
    if (list.view() == KeyedItemList::Details) {
        FolderDetails(list, name, folderId);
        return;
    }
    list.clear();
    AddScheduleItems(list, name);
    AddFolderItems(list, folderId);
    if (folderId == 0)
        desk.AddBatches();
}

void openFolder(DeskHost &host, int folderId, const QString &itemText)
{
    // The stored name is preferred to the item's text, which may be out of date after a rename
    // elsewhere. It matters beyond the caption, because listFolder finds the schedules by this
    // name.
    const QString name = FolderNameOf(folderId, itemText);
    DeskWindow *opened = host.openDeskWindow(QString::number(folderId));
    if (!opened)
        return;
    g_CurFolder = name;
    opened->setCaption(name);
    listFolder(*opened, folderId, name);
}

void openPackage(DeskHost &host, const QString &key, const QString &itemText)
{
    g_CurFolderID = PackageFolderId;
    DeskWindow *opened = host.openDeskWindow(PackageFolderId);
    if (!opened)
        return;
    // ShowsPackage recognises a package window by this prefix together with the folder id. Without
    // it, NewFolder would not turn the window away.
    opened->setCaption(PackageCaptionPrefix + itemText);
    opened->setPackageId(PackageIdOfKey(key));
    KeyedItemList &list = *opened->list();
    if (list.view() == KeyedItemList::Details) {
        PackageDetails(list, opened->packageId());
        return;
    }
    list.clear();
    opened->OpenPackage(key);
}

} // namespace

bool ShowsPackage(const DeskWindow &desk)
{
    return desk.folderId() == PackageFolderId && desk.caption().startsWith(PackageCaptionPrefix);
}

DeskWindow *OpenDeskWindow(MainWindowSeam &main, const QString &folderId)
{
    g_CurFolderID = folderId;
    g_DeskCount += 1;
    // The list is indexed by the window's number, so it needs one entry more than the count: for a
    // count of 3 it grows to 4 entries, with indexes 0 to 3.
    while (g_Desks.size() <= g_DeskCount)
        g_Desks.append(QPointer<QObject>());
    QObject *desk = main.openDesk(g_DeskCount);
    // A QPointer becomes null when its window is destroyed, so an entry never points at a deleted
    // window.
    g_Desks[g_DeskCount] = desk;
    // The cast gives null when no window was made or the object is no DeskWindow, so the result
    // has to be tested before use.
    return dynamic_cast<DeskWindow *>(desk);
}

void OpenSelectedItem(DeskWindow &desk, DeskHost &host)
{
    KeyedItemList &list = *desk.list();
    if (list.count() == 0)
        return;
    const QString key = list.selectedKey();
    if (key.isEmpty())
        return;
    BusyScope busy;
    try {
        const QString text = list.text(key);
        const int kind = list.icon(key);
        // Set for every kind, even when the item has no text or opens nothing. A folder's id comes
        // from its key, which gives "0" for an unsaved item; for the other kinds the item's text
        // is looked up.
        g_CurFolderID = QString::number(kind == DeskWindow::DeskIconFolder ? FolderIdOfKey(key) : GetFolderID(text));
        if (text.isEmpty())
            return;
        switch (kind) {
        case DeskWindow::DeskIconFolder:
            // An unsaved "New Folder" item has no folder to open yet.
            if (const int folderId = FolderIdOfKey(key))
                openFolder(host, folderId, text);
            break;
        case DeskWindow::DeskIconSchedule:
            desk.ComAction(DeskActNewPackage);
            break;
        case DeskWindow::DeskIconPackage:
            openPackage(host, key, text);
            break;
        default:
            break;
        }
    } catch (...) {
        busy.release();
        ShowCaughtError();
    }
}

void ShowFolder(DeskWindow &desk, int folderId, const QString &nodeText)
{
    try {
        // Looked up first, so that a failed read leaves the global, the window's folder id and its
        // caption as they were.
        const QString name = FolderNameOf(folderId, nodeText);
        g_CurFolderID = QString::number(folderId);
        // NewFolder files new folders under the window's folder id, so the id must follow the
        // folder that is shown.
        desk.setFolderId(g_CurFolderID);
        desk.setCaption(name);
        listFolder(desk, folderId, name);
    } catch (...) {
        ShowCaughtError();
    }
}

} // namespace qb
