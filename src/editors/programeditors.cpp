#include "editors/programeditors.h"

#include "desktop/frmmain.h"
#include "editors/frmpar.h"
#include "editors/frmprop.h"
#include "editors/frmwiz.h"
#include "engine/enginereport.h"

namespace qb {

EditorWindows ProgramEditors(FrmMain &main)
{
    EditorWindows windows;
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
