#include "desktop/reportpreview.h"

#include "desktop/frmmain.h"
#include "desktop/frmtest.h"
#include "engine/enginecontext.h"
#include "engine/enginereport.h"
#include "engine/errorinfo.h"
#include "engine/schedulestore.h"
#include "engine/storedreport.h"
#include "engine/sharedprocedures.h"

#include <QMdiArea>
#include <QMdiSubWindow>

namespace qb {

namespace {
FrmMain *mainWindow()
{
    MainWindowSeam *seam = context().loadedMainWindow();
    return seam ? qobject_cast<FrmMain *>(seam->windowObject()) : nullptr;
}
} // namespace

void PreviewReport(int ReportID)
{
    SetBusy(true);
    try {
        PrepareStoredReport(StoredReport::of(ScheduleStore().load(ReportID)), g_CrApp(), &g_CrReport);
        ShowPreviewWindow();
    } catch (...) {
        const ErrorInfo error = describeError(std::current_exception());
        ShowError(error.description, static_cast<int>(error.number));
    }
    SetBusy(false);
}

void ShowPreviewWindow()
{
    FrmMain *main = mainWindow();
    // One preview window: an open one comes forward with the report it shows.
    if (FrmTest *open = main ? main->findChild<FrmTest *>(QStringLiteral("frmTest")) : nullptr) {
        if (auto *frame = qobject_cast<QMdiSubWindow *>(open->parentWidget())) {
            if (frame->isMinimized())
                frame->showNormal();
            main->mdiArea()->setActiveSubWindow(frame);
        }
        return;
    }
    auto *window = new FrmTest;
    if (main)
        main->addChildWindow(window);
    else
        window->show();
    window->Form_Load();
}

} // namespace qb
