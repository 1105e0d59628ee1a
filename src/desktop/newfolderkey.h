#pragma once

#include <QDateTime>
#include <QString>

namespace qb {

// The list key of a folder item added by "New Folder" and not yet stored: "New Folder" and the
// whole seconds from 27 February 1977, 00:00 local time, to the given moment, so that two such
// items never share a key.
QString NewFolderKey(const QDateTime &now);

} // namespace qb
