/*
 * Defines the lists a package run shares; clearing empties slots 1 to 20 and leaves the recipients
 * alone.
 */
#include "engine/packageattachments.h"

namespace qb {

QStringList g_Recipients;
std::array<QString, 21> g_Attach;

void ClearAttachments()
{
    for (int i = 1; i <= MaxPackageAttachments; ++i)
        g_Attach[i].clear();
}

} // namespace qb
