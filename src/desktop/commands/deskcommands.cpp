/*
 * Carries out the command codes of a desk window: some are handed to the host, which opens other
 * windows, and the rest act on the window and the selected item of its list. The item's icon tells
 * its kind and its key yields the database id. For folders and schedules the store is changed
 * first and the list after it. An exception that leaves a command ends in the one catch of
 * ComAction, so the commands have no error handling of their own.
 */
#include "desktop/commands/deskcommands.h"

#include "engine/busyscope.h"
#include "desktop/commands/deskactions.h"
#include "desktop/commands/deskhost.h"
#include "desktop/commands/deskitemkeys.h"
#include "desktop/commands/scheduleselection.h"
#include "desktop/commands/deskopening.h"
#include "desktop/commands/deskprompts.h"
#include "desktop/commands/openscheduledesign.h"
#include "desktop/commands/packagedeletion.h"
#include "desktop/commands/packagereportpreview.h"
#include "desktop/commands/deskwindow.h"
#include "desktop/widgets/keyeditemlist.h"
#include "engine/folderstore.h"
#include "engine/lookups.h"
#include "engine/programfolder.h"
#include "engine/schedulestore.h"
#include "engine/sharedprocedures.h"

namespace qb {

namespace {
// The same text is defined again in deskitemevents.cpp, where the unsaved item receives it. The
// two must stay equal, or NewFolder no longer finds the item that waits for its name.
const QString NewFolderText = QStringLiteral("New Folder");
}

void DeskCommands::ComAction(int Action)
{
    // Declared outside the try so that the catch can still release it before the error box comes
    // up.
    BusyScope busy;
    try {
        switch (Action) {
        case DeskActNewFolder:
            NewFolder();
            break;
        case DeskActNewReport:
            m_host.scheduleWizard();
            break;
        case DeskActNewPackage:
            m_host.packageWizard();
            break;
        case DeskActPreview:
            Preview();
            break;
        case DeskActDelete:
            Delete();
            break;
        case DeskActHistory:
            m_host.history();
            break;
        case DeskActDesign:
            Design();
            break;
        case DeskActOptions:
            m_host.options();
            break;
        case DeskActHelp:
            m_host.help();
            break;
        default:
            break;
        }
    } catch (...) {
        busy.release();
        ShowCaughtError();
    }
}

void DeskCommands::NewFolder()
{
    // A package window lists no folders: a folder made there would be filed nowhere.
    if (ShowsPackage(m_desk))
        return;
    KeyedItemList &list = *m_desk.list();
    // An unsaved "New Folder" item is waiting for its name.
    for (const QString &key : list.keys())
        if (list.text(key) == NewFolderText)
            return;
    // No answer ends the command silently, whereas an empty or blank name is reported to the user.
    const std::optional<QString> answer = AskText(QStringLiteral("Please provide a name for the folder"));
    if (!answer)
        return;
    // Quotes are stripped before the checks, so that the blank test and the search for a free name
    // see the same text that is stored.
    const QString name = StripQuotes(*answer);
    if (name.trimmed().isEmpty()) {
        TellNameMissing();
        return;
    }
    if (!FolderNameFree(name)) {
        TellNameTaken(name);
        return;
    }
    // The stored row's new id goes into the item's key: "Taxes" with id 12 becomes "Taxes^12",
    // from which FolderIdOfKey later reads 12 for Delete and for opening.
    const qint64 folderId = FolderStore().insert(name, m_desk.folderId().toInt());
    list.addItem(FolderItemKey(name, folderId), name, DeskWindow::DeskIconFolder);
}

void DeskCommands::Preview()
{
    KeyedItemList &list = *m_desk.list();
    const QString key = list.selectedKey();
    if (key.isEmpty() || list.text(key).isEmpty())
        return;
    switch (list.icon(key)) {
    case DeskWindow::DeskIconSchedule:
        // An id of 0 means that the key names no stored schedule, and then nothing is previewed.
        if (const int reportId = ScheduleIdOfKey(key))
            m_host.previewSchedule(reportId);
        break;
    case DeskWindow::DeskIconPackageReport:
        PackageReportPreview::fromDesk(&m_desk, m_host);
        break;
    default:
        break;
    }
}

// The icon decides which question is asked and which store is changed. Packages and their reports
// go to PackageDeletion as a whole, with no question asked here.
void DeskCommands::Delete()
{
    KeyedItemList &list = *m_desk.list();
    const QString key = list.selectedKey();
    const QString text = list.text(key);
    if (key.isEmpty() || text.isEmpty())
        return;
    switch (list.icon(key)) {
    case DeskWindow::DeskIconFolder:
        if (!AskYesNo(QLatin1String("Delete the '") + text + QLatin1String("' folder and all its contents?")))
            return;
        // An unsaved item has no row: only the item goes.
        if (const int folderId = FolderIdOfKey(key))
            FolderStore().removeWithContents(folderId);
        // Not reached when the store throws, so a folder that could not be deleted stays listed.
        list.removeItem(key);
        break;
    case DeskWindow::DeskIconSchedule:
        if (!AskYesNo(QLatin1String("Delete the '") + text + QLatin1String("' report?")))
            return;
        // With an id of 0 no row is deleted, and only the item leaves the list.
        if (const int reportId = ScheduleIdOfKey(key))
            DeleteReport(reportId);
        list.removeItem(key);
        break;
    case DeskWindow::DeskIconPackage:
    case DeskWindow::DeskIconPackageReport:
        PackageDeletion::fromDesk(&m_desk);
        break;
    default:
        break;
    }
}

// The reminder is shown whatever is selected, because the selection is not checked here before the
// design is opened.
void DeskCommands::Design()
{
    Tell(QStringLiteral("Remember to refresh the report for changes to be carried through"), AppTitle,
         MessageIcon::Information);
    OpenScheduleDesign().fromDesk(&m_desk);
}

} // namespace qb
