/*
 * Makes a text key from the whole seconds since a fixed epoch, taken in UTC for a UTC moment and
 * in local time otherwise.
 */
#include "desktop/newfolderkey.h"

namespace qb {

QString NewFolderKey(const QDateTime &now)
{
    const QDateTime epoch(QDate(1977, 2, 27), QTime(0, 0), now.timeSpec() == Qt::UTC ? Qt::UTC : Qt::LocalTime);
    return QStringLiteral("New Folder") + QString::number(epoch.secsTo(now));
}

} // namespace qb
