/*
 * Carries out the commands' window requests by passing each to the main window or to a free
 * function of the desktop code. Only showPopup does work of its own: it adjusts a ready-made menu
 * by item name and then shows it.
 */
#include "desktop/maindeskhost.h"

#include "desktop/commands/deskopening.h"
#include "desktop/frmmain.h"
#include "desktop/helpfiles.h"
#include "desktop/historyaccess.h"
#include "desktop/reportpreview.h"

#include <QAction>
#include <QMenu>

namespace qb {

DeskWindow *MainDeskHost::openDeskWindow(const QString &folderId)
{
    return OpenDeskWindow(m_main, folderId);
}

void MainDeskHost::scheduleWizard()
{
    // The wizard hooks are callbacks that may be unset; the command then does nothing.
    if (m_main.editorWindows().scheduleWizard)
        m_main.editorWindows().scheduleWizard();
}

void MainDeskHost::packageWizard()
{
    if (m_main.editorWindows().packageWizard)
        m_main.editorWindows().packageWizard();
}

void MainDeskHost::previewSchedule(int reportId)
{
    PreviewReport(reportId);
}
void MainDeskHost::showPreview()
{
    ShowPreviewWindow();
}
void MainDeskHost::history()
{
    ShowHistoryWindow(m_main);
}
HistorySelection MainDeskHost::selectedHistoryNode() const
{
    return SelectedHistoryNode();
}
void MainDeskHost::reloadHistory()
{
    ReloadHistoryWindow();
}
void MainDeskHost::options()
{
    m_main.showOptions();
}
void MainDeskHost::help()
{
    OpenHelpFile();
}

void MainDeskHost::showPopup(const DeskPopup &popup, const QPoint &globalPos)
{
    auto *menu = m_main.findChild<QMenu *>(popup.menu);
    if (!menu)
        return;
    auto item = [&](const QString &name) { return menu->findChild<QAction *>(name); };
    for (const QString &name : popup.shown)
        if (QAction *action = item(name))
            action->setVisible(true);
    // Hiding runs after showing, so a name in both lists ends up hidden. The actions are kept
    // between pop-ups, so one named in neither list keeps its last visibility.
    for (const QString &name : popup.hidden)
        if (QAction *action = item(name))
            action->setVisible(false);
    if (!popup.deleteItem.isEmpty())
        if (QAction *action = item(popup.deleteItem))
            action->setText(popup.deleteCaption);
    menu->popup(globalPos);
}

} // namespace qb
