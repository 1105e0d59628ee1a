/*
 * Passes the selected schedule's id through g_PropReportID, which must be set before the opener
 * runs.
 */
#include "desktop/commands/openscheduleproperties.h"

#include "desktop/commands/deskwindow.h"
#include "desktop/commands/scheduleselection.h"
#include "engine/busyscope.h"
#include "engine/globals.h"
#include "engine/sharedprocedures.h"

namespace qb {

void OpenScheduleProperties::fromDesk(DeskWindow *desk)
{
    {
        // Ends with this block, before the dialog opens.
        BusyScope busy;
        if (!HasSelectedItem(desk))
            return;
        g_PropReportID = QString::number(SelectedScheduleId(desk));
    }
    if (m_open)
        m_open(desk->widget());
}

} // namespace qb
