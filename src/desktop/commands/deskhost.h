#pragma once

#include <QString>
#include <QStringList>

class QPoint;

namespace qb {

class DeskWindow;

// A pop-up menu of the main window as a desk window shows it for one kind of item: which menu,
// which of its items are shown and hidden, and the caption the delete item takes.
struct DeskPopup
{
    QString menu; // empty: no menu for this item
    QStringList shown;
    QStringList hidden;
    QString deleteItem; // the item whose caption changes, or empty
    QString deleteCaption;
};

// What the desk commands use of the main window and of the windows other parts of the program
// own. The main window provides it; tests record the calls.
class DeskHost
{
public:
    virtual ~DeskHost() = default;

    // Opens one more desk window on folderId ("0" the root, a FolderID, "999" a package window):
    // g_CurFolderID is handed over, the window takes the next index, loads and is shown.
    virtual DeskWindow *openDeskWindow(const QString &folderId) = 0;
    virtual void scheduleWizard() = 0;              // frmAddReport, without blocking
    virtual void packageWizard() = 0;               // frmWiz, without blocking
    virtual void previewSchedule(int reportId) = 0; // PreviewReport
    virtual void previewPackageReport() = 0;        // mnubtcRun_Click: the selected report of a package
    virtual void deletePackageSelection() = 0;      // mnubtcDelSel_Click: asks, then deletes
    virtual void history() = 0;                     // mnuView_Click
    virtual void design() = 0;                      // mnuDesign_Click
    virtual void options() = 0;                     // mnuPollInt_Click
    virtual void help() = 0;                        // mnuHelp_Click
    // Sets the main window's pop-up menu as told and shows it at the mouse position.
    virtual void showPopup(const DeskPopup &popup, const QPoint &globalPos) = 0;
};

} // namespace qb
