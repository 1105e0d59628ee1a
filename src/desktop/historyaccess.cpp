/*
 * Passes requests to the single history window; apart from showing it, each does nothing or
 * returns an empty selection while it is closed.
 */
#include "desktop/historyaccess.h"

#include "desktop/frmviewer.h"

namespace qb {

void ShowHistoryWindow(FrmMain &main)
{
    FrmViewer::showIn(main);
}

void ReloadHistoryWindow()
{
    if (FrmViewer *viewer = FrmViewer::instance())
        viewer->Form_Load();
}

void RefreshHistoryWindow()
{
    if (FrmViewer *viewer = FrmViewer::instance()) {
        viewer->Form_Load();
        // Form_Load skips this when reading the schedules fails.
        viewer->expandCurrentTree();
    }
}

HistorySelection SelectedHistoryNode()
{
    const FrmViewer *viewer = FrmViewer::instance();
    return viewer ? viewer->selectedNode() : HistorySelection{};
}

} // namespace qb
