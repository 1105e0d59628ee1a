#include "desktop/reportpreview.h"

#include "desktop/frmmain.h"
#include "desktop/frmtest.h"
#include "desktop/widgets/childwindow.h"
#include "engine/busyscope.h"
#include "engine/enginecontext.h"
#include "engine/enginereport.h"
#include "engine/errorinfo.h"
#include "engine/schedulestore.h"
#include "engine/sharedprocedures.h"
#include "engine/storedreport.h"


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
    BusyScope busy;
    try {
        PrepareStoredReport(StoredReport::of(ScheduleStore().load(ReportID)), g_CrApp(), &g_CrReport);
        ShowPreviewWindow();
    } catch (...) {
        const ErrorInfo error = describeError(std::current_exception());
        ShowError(error.description, static_cast<int>(error.number));
    }
}

void ShowPreviewWindow()
{
    // One preview window: an open one comes forward where the user left it and shows the report
    // asked for now, so a second preview never passes off the first report as the one asked for.
    static SingleChildWindow<FrmTest> preview;
    if (FrmTest *open = preview.bringForward()) {
        open->showCurrentReport();
        return;
    }
    FrmMain *main = mainWindow();
    auto *window = new FrmTest;
    preview.show(window, main ? main->mdiArea() : nullptr);
    window->Form_Load();
}

} // namespace qb
