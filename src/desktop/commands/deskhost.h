#pragma once

#include "desktop/commands/historyselection.h"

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

// The windows as the commands reach them: the main window's openers, the preview and history
// windows and the pop-up menus. The main window provides it; tests record the calls. The
// commands themselves never come back through here: a command another one needs is called
// directly.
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
    // The preview window frmTest over the report g_CrReport holds now.
    virtual void showPreview() = 0;
    virtual void history() = 0; // the Schedule History window, opened or brought forward
    // The history window's selected node (kind None when it is not open), and its reload.
    virtual HistorySelection selectedHistoryNode() const = 0;
    virtual void reloadHistory() = 0;
    virtual void options() = 0; // the Options dialog
    virtual void help() = 0;    // the help file
    // Sets the main window's pop-up menu as told and shows it at the mouse position.
    virtual void showPopup(const DeskPopup &popup, const QPoint &globalPos) = 0;
};

} // namespace qb
