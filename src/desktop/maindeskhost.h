#pragma once

#include "desktop/commands/deskhost.h"

namespace qb {

class FrmMain;

// The main window as the desk commands reach it: its openers, its commands and its pop-up menus.
class MainDeskHost final : public DeskHost
{
public:
    explicit MainDeskHost(FrmMain &main) : m_main(main) {}

    DeskWindow *openDeskWindow(const QString &folderId) override;
    void scheduleWizard() override;
    void packageWizard() override;
    void previewSchedule(int reportId) override;
    void previewPackageReport() override;
    void deletePackageSelection() override;
    void history() override;
    void design() override;
    void options() override;
    void help() override;
    void showPopup(const DeskPopup &popup, const QPoint &globalPos) override;

private:
    FrmMain &m_main;
};

} // namespace qb
