/*
 * Ends an in-place edit by checking the new text and then storing it according to the item's icon.
 * The edit object carries the outcome back: newString is put back to the old text on a refusal or
 * failure, and editAgain asks for another round.
 */
#include "desktop/commands/deskrename.h"

#include "desktop/commands/deskitemkeys.h"
#include "desktop/commands/scheduleselection.h"
#include "desktop/commands/deskopening.h"
#include "desktop/commands/deskprompts.h"
#include "desktop/commands/deskwindow.h"
#include "engine/folderstore.h"
#include "engine/lookups.h"
#include "engine/schedulestore.h"
#include "engine/sharedprocedures.h"

namespace qb {

namespace {

// The unsaved item gets its row and, with it, the key of a stored folder.
void storeNewFolder(DeskWindow &desk, KeyedItemList::LabelEdit &edit)
{
    // A package window's folder id is the marker "999", not a stored folder, so it must not become
    // a Parent.
    if (ShowsPackage(desk))
        return;
    const qint64 folderId = FolderStore().insert(edit.newString, desk.folderId().toInt());
    const QString key = FolderItemKey(edit.newString, folderId);
    // The key changes first, so the text is set under the new key. From then on the key holds a
    // folder id, and the next edit renames instead of inserting a second row.
    desk.list()->setKey(edit.key, key);
    desk.list()->setText(key, edit.newString);
}

} // namespace

void AfterLabelEdit(DeskWindow &desk, KeyedItemList::LabelEdit &edit)
{
    KeyedItemList &list = *desk.list();
    const QString old = list.text(edit.key);
    if (edit.newString.isEmpty()) {
        TellNameMissing();
        edit.newString = old;
        return;
    }
    if (edit.newString == old)
        return;
    edit.newString = StripQuotes(std::as_const(edit.newString));
    // Nothing but blanks or apostrophes is no name either.
    if (edit.newString.trimmed().isEmpty()) {
        TellNameMissing();
        edit.newString = old;
        return;
    }
    try {
        switch (list.icon(edit.key)) {
        case DeskWindow::DeskIconFolder: {
            if (!FolderNameFree(edit.newString)) {
                TellNameTaken(edit.newString);
                edit.newString = old;
                edit.editAgain = true;
                return;
            }
            // An id of 0 means the item has no row yet.
            if (const int folderId = FolderIdOfKey(edit.key))
                FolderStore().rename(folderId, edit.newString);
            else
                storeNewFolder(desk, edit);
            break;
        }
        case DeskWindow::DeskIconSchedule:
            if (const int reportId = ScheduleIdOfKey(edit.key))
                RenameSchedule(reportId, edit.newString);
            break;
        default:
            break;
        }
    } catch (...) {
        edit.newString = old;
        // The exception may have cut a call short before it ended its busy state.
        SetBusy(false);
        ShowCaughtError();
    }
}

} // namespace qb
