#pragma once

#include "desktop/commands/deskhost.h"

namespace qb {

class FrmMain;

// The windows as the main window opens them for the commands: its desk windows, the editors'
// windows it was handed, the preview, history and Options windows, the help file and its
// pop-up menus.
class MainDeskHost final : public DeskHost
{
public:
    explicit MainDeskHost(FrmMain &main) : m_main(main) {}

    DeskWindow *openDeskWindow(const QString &folderId) override;
    void scheduleWizard() override;
    void packageWizard() override;
    void previewSchedule(int reportId) override;
    void showPreview() override;
    void history() override;
    HistorySelection selectedHistoryNode() const override;
    void reloadHistory() override;
    void options() override;
    void help() override;
    void showPopup(const DeskPopup &popup, const QPoint &globalPos) override;

private:
    FrmMain &m_main;
};

} // namespace qb
