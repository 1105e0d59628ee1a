/*
 * Looks up and removes a draft's reports by key with a linear search; the first match counts if
 * keys repeat.
 */
#include "editors/packagedraft.h"

namespace qb {

int PackageDraft::indexOf(const QString &key) const
{
    for (int i = 0; i < reports.size(); ++i)
        if (reports[i].key == key)
            return i;
    return -1;
}

bool PackageDraft::removeReport(const QString &key)
{
    const int index = indexOf(key);
    if (index < 0)
        return false;
    reports.removeAt(index);
    return true;
}

} // namespace qb
