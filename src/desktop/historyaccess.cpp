#include "desktop/historyaccess.h"

#include "desktop/frmviewer.h"

namespace qb {

void ReloadHistoryWindow()
{
    if (FrmViewer *viewer = FrmViewer::instance())
        viewer->Form_Load();
}

HistorySelection SelectedHistoryNode()
{
    const FrmViewer *viewer = FrmViewer::instance();
    return viewer ? viewer->selectedNode() : HistorySelection{};
}

} // namespace qb
