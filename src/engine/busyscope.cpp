/*
 * Switches the busy pointer on at construction and off at the first release; m_on makes later
 * calls, including the destructor's, do nothing.
 */
#include "engine/busyscope.h"

#include "engine/enginecontext.h"
#include "engine/sharedprocedures.h"

namespace qb {

BusyScope::BusyScope() : m_list(ActiveDeskList())
{
    SetBusy(true);
}

void BusyScope::release()
{
    if (!m_on)
        return;
    m_on = false;
    QObject *activeList = ActiveDeskList();
    SetBusy(false);
    // A list destroyed meanwhile reads as null through QPointer and is skipped.
    if (m_list && m_list != activeList)
        if (BusyPointer *busy = context().busy)
            busy->setWidgetBusy(m_list, false);
}

} // namespace qb
