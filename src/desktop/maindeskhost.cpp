#include "desktop/maindeskhost.h"

#include "desktop/commands/deskopening.h"
#include "desktop/frmmain.h"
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
    if (m_main.editorWindows().scheduleWizard)
        m_main.editorWindows().scheduleWizard();
}

void MainDeskHost::packageWizard()
{
    m_main.mnuQuick_Click();
}
void MainDeskHost::previewSchedule(int reportId)
{
    PreviewReport(reportId);
}
void MainDeskHost::previewPackageReport()
{
    m_main.mnubtcRun_Click();
}
void MainDeskHost::deletePackageSelection()
{
    m_main.mnubtcDelSel_Click();
}
void MainDeskHost::history()
{
    m_main.mnuView_Click();
}
void MainDeskHost::design()
{
    m_main.mnuDesign_Click();
}
void MainDeskHost::options()
{
    m_main.mnuPollInt_Click();
}
void MainDeskHost::help()
{
    m_main.mnuHelp_Click();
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
    for (const QString &name : popup.hidden)
        if (QAction *action = item(name))
            action->setVisible(false);
    if (!popup.deleteItem.isEmpty())
        if (QAction *action = item(popup.deleteItem))
            action->setText(popup.deleteCaption);
    menu->popup(globalPos);
}

} // namespace qb
