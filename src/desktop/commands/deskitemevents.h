#pragma once

#include "desktop/commands/deskhost.h"

#include <QString>

class QPoint;

namespace qb {

class DeskWindow;
class KeyedItemList;

// The small handlers of a desk window's list, and the main window's commands on its items.

// lsvDesk_Click: "Preview" and "Design" follow the selected item's kind.
void UpdateToolbarForSelection(DeskWindow &desk);

// The main window's pop-up menu for an item kind, and what it shows; no menu for another kind.
DeskPopup PopupForKind(int kind);
// lsvDesk_MouseUp with the right button: the selected item's pop-up menu at the mouse.
void ShowItemMenu(DeskWindow &desk, DeskHost &host, const QPoint &globalPos);

// Esc: every item whose text is exactly "New Folder" leaves the list; the database is untouched.
void RemoveNewFolderItems(KeyedItemList &list);

// mnuDeskNew_Click: an unsaved folder item "New Folder" under the key given (made from the
// clock); a key already listed gets a number after it, so that two made within one second are
// both listed. The edit of its name starts at once.
void AddNewFolderItem(DeskWindow &desk, const QString &key);
// mnuDeskOpen_Click: opens the selected item as a double-click does, when it has a text.
void OpenSelectedFromMenu(DeskWindow &desk);
// mnuRename_Click: starts the edit of the selected item's text.
void RenameSelected(DeskWindow &desk);

} // namespace qb
