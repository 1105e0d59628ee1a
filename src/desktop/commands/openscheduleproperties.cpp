#include "desktop/commands/openscheduleproperties.h"

#include "desktop/commands/scheduleselection.h"
#include "desktop/commands/deskwindow.h"
#include "engine/globals.h"
#include "engine/sharedprocedures.h"

namespace qb {

void OpenScheduleProperties::fromDesk(DeskWindow *desk)
{
    SetBusy(true);
    if (!HasSelectedItem(desk)) {
        SetBusy(false);
        return;
    }
    g_PropReportID = QString::number(SelectedScheduleId(desk));
    SetBusy(false);
    if (m_open)
        m_open(desk->widget());
}

} // namespace qb
