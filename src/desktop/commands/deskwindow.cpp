/*
 * Finds desk windows in g_Desks; slot 0, closed slots and other kinds of window give null.
 */
#include "desktop/commands/deskwindow.h"

#include "engine/globals.h"

namespace qb {

DeskWindow *DeskAt(int index)
{
    if (index < 1 || index >= g_Desks.size())
        return nullptr;
    return dynamic_cast<DeskWindow *>(g_Desks[index].data());
}

DeskWindow *ActiveDesk()
{
    return DeskAt(g_CurDesk);
}

} // namespace qb
