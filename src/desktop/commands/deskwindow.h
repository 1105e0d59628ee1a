#pragma once

#include <QString>

class QWidget;

namespace qb {

class KeyedItemList;

// What the main window, the commands and the editors use of a desk window (frmDesk). The
// windows reach the active one through ActiveDesk(); the item kinds are the large icon numbers.
class DeskWindow
{
public:
    static constexpr int DeskIconFolder = 1;
    static constexpr int DeskIconSchedule = 2;
    static constexpr int DeskIconPackage = 9;
    static constexpr int DeskIconPackageReport = 10;

    virtual ~DeskWindow() = default;

    // The window index it was opened with.
    virtual int deskIndex() const = 0;
    // DeskCaption: the folder's name, "Desktop", or "Package - " and the package's name.
    virtual QString caption() const = 0;
    virtual void setCaption(const QString &caption) = 0;
    // The FolderID this window lists, as text: "0" the root, "999" a package window. Each
    // window keeps its own; g_CurFolderID is only the hand-over to a window being loaded.
    virtual QString folderId() const = 0;
    virtual void setFolderId(const QString &folderId) = 0;
    // lsvDesk.
    virtual KeyedItemList *list() const = 0;
    virtual QWidget *widget() = 0;

    virtual void ComAction(int Action) = 0;
    virtual void OpenPackage(const QString &Key) = 0;
    virtual void AddBatches() = 0;
    virtual void lsvDesk_DblClick() = 0;
    // Toolbar1's button at a position from 1 (separators count).
    virtual void setToolbarButtonEnabled(int position, bool enabled) = 0;
    virtual bool toolbarButtonEnabled(int position) const = 0;

    // The ReportID of the package a package window was opened on; 0 for any other window.
    int packageId() const { return m_packageId; }
    void setPackageId(int packageId) { m_packageId = packageId; }

private:
    int m_packageId = 0;
};

// g_Desks(g_CurDesk) when that slot holds an open desk window; null while the history window
// is active or after the active desk window closed.
DeskWindow *ActiveDesk();
// The desk window in slot index, or null.
DeskWindow *DeskAt(int index);

} // namespace qb
