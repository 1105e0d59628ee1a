#include "editors/programeditors.h"

#include "desktop/frmmain.h"
#include "desktop/widgets/childwindow.h"
#include "editors/frmaddreport.h"
#include "editors/frmpar.h"
#include "editors/frmprop.h"
#include "editors/frmwiz.h"
#include "engine/enginereport.h"


#include <memory>

namespace qb {

EditorWindows ProgramEditors(FrmMain &main)
{
    EditorWindows windows;
    // One wizard at a time: opening it again brings the open one forward as it stands.
    auto wizard = std::make_shared<SingleChildWindow<FrmAddReport>>();
    windows.scheduleWizard = [&main, wizard] {
        if (wizard->bringForward())
            return;
        // A fixed frame with a title only: the wizard closes by Cancel or Finish.
        wizard->show(new FrmAddReport, main.mdiArea(), Qt::SubWindow | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
    };
    windows.packageWizard = [&main] { FrmWiz::Open(&main); };
    windows.scheduleProperties = [&main](QWidget *openerDesk) { FrmProp::Open(&main, openerDesk); };
    // Over the report the opener left as the current one.
    windows.parameterDialog = [&main](KeyedItemList *openerList) {
        if (g_CrReport)
            FrmPar::ShowModal(g_CrReport, openerList, &main);
    };
    return windows;
}

} // namespace qb
