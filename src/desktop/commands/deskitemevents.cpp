/*
 * Answers clicks, the right mouse button, Esc and the main window's item commands for a desk
 * window's list. The handlers that act on the selection look up its key on each call and take the
 * item's icon as its kind, so nothing is remembered between calls. PopupForKind describes a menu
 * as plain data and the host shows it, which keeps the choice of a menu apart from any window.
 */
#include "desktop/commands/deskitemevents.h"

#include "desktop/commands/deskactions.h"
#include "desktop/commands/deskwindow.h"
#include "desktop/widgets/keyeditemlist.h"

#include <QPoint>

namespace qb {

namespace {
// AddNewFolderItem writes this text and RemoveNewFolderItems looks for it; the comparison is
// exact, so an item renamed by the user is no longer matched.
const QString NewFolderText = QStringLiteral("New Folder");
}

void UpdateToolbarForSelection(DeskWindow &desk)
{
    const KeyedItemList &list = *desk.list();
    const QString key = list.selectedKey();
    if (key.isEmpty())
        return;
    // Kinds without a case, packages among them, leave both buttons as they were. A package report
    // turns "Preview" on and leaves "Design" in its last state.
    switch (list.icon(key)) {
    case DeskWindow::DeskIconSchedule:
        if (!list.text(key).isEmpty()) {
            desk.setToolbarButtonEnabled(DeskButtonDesign, true);
            desk.setToolbarButtonEnabled(DeskButtonPreview, true);
        }
        break;
    case DeskWindow::DeskIconFolder:
        desk.setToolbarButtonEnabled(DeskButtonDesign, false);
        desk.setToolbarButtonEnabled(DeskButtonPreview, false);
        break;
    case DeskWindow::DeskIconPackageReport:
        desk.setToolbarButtonEnabled(DeskButtonPreview, true);
        break;
    default:
        break;
    }
}

DeskPopup PopupForKind(int kind)
{
    // Packages and package reports share one menu, so the two lists swap roles: what is shown for
    // one kind is hidden for the other. An item added for one kind belongs in its list here, so
    // that the other kind hides it.
    const QStringList reportItems{QStringLiteral("mnubtcRun"), QStringLiteral("mnubtcOutput"),
                                  QStringLiteral("mnuhash99"), QStringLiteral("mnubtcPar")};
    const QStringList packageItems{QStringLiteral("mnubtcExec")};
    switch (kind) {
    case DeskWindow::DeskIconFolder:
        return {QStringLiteral("mnuDeskFld"), {}, {}, {}, {}};
    case DeskWindow::DeskIconSchedule:
        return {QStringLiteral("mnuDeskRpt"), {}, {}, {}, {}};
    case DeskWindow::DeskIconPackageReport:
        return {QStringLiteral("mnubtchPop2"), reportItems, packageItems, QStringLiteral("mnubtcDelSel"),
                QStringLiteral("Delete Report...")};
    case DeskWindow::DeskIconPackage:
        return {QStringLiteral("mnubtchPop2"), packageItems, reportItems, QStringLiteral("mnubtcDelSel"),
                QStringLiteral("Delete Package...")};
    default:
        return {};
    }
}

void ShowItemMenu(DeskWindow &desk, DeskHost &host, const QPoint &globalPos)
{
    const KeyedItemList &list = *desk.list();
    const QString key = list.selectedKey();
    // An item without a text gets no menu, just as Preview and Delete ignore it.
    if (list.count() == 0 || key.isEmpty() || list.text(key).isEmpty())
        return;
    const DeskPopup popup = PopupForKind(list.icon(key));
    if (!popup.menu.isEmpty())
        host.showPopup(popup, globalPos);
}

void RemoveNewFolderItems(KeyedItemList &list)
{
    for (const QString &key : list.keys())
        if (list.text(key) == NewFolderText)
            list.removeItem(key);
}

void AddNewFolderItem(DeskWindow &desk, const QString &key)
{
    KeyedItemList &list = *desk.list();
    QString unique = key;
    // Numbering starts at 2 and goes on to the first free key: with "k" and "k-2" already listed,
    // the new item becomes "k-3".
    for (int n = 2; list.contains(unique); ++n)
        unique = key + QLatin1Char('-') + QString::number(n);
    // Only the list changes here. A key without "^" reads back as folder id 0, which is how Delete
    // and OpenSelectedItem know that the item has no stored row.
    list.addItem(unique, NewFolderText, DeskWindow::DeskIconFolder);
    list.select(unique);
    list.startLabelEdit(unique);
}

void OpenSelectedFromMenu(DeskWindow &desk)
{
    const KeyedItemList &list = *desk.list();
    const QString key = list.selectedKey();
    if (!key.isEmpty() && !list.text(key).isEmpty())
        desk.lsvDesk_DblClick();
}

void RenameSelected(DeskWindow &desk)
{
    KeyedItemList &list = *desk.list();
    const QString key = list.selectedKey();
    // The text is not tested, unlike in OpenSelectedFromMenu, so an item with an empty text can
    // still be given a name.
    if (!key.isEmpty())
        list.startLabelEdit(key);
}

} // namespace qb
