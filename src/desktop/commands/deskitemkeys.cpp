/*
 * Builds the keys of list items and tree nodes and reads ids back out of them, as text work
 * without any database access. A name may contain the separator itself, so each parser searches
 * from the end where the id sits. An id of 0 is the answer for a missing separator, for text that
 * is no number and for a number too large; only PackageIdOfKey turns it into an exception.
 */
#include "desktop/commands/deskitemkeys.h"

#include "engine/engineerror.h"

namespace qb {

namespace {
// Whole decimal digits only: a number that another kind of key happens to end with is no id.
int idOf(QStringView digits)
{
    if (digits.isEmpty())
        return 0;
    // The conversion alone would also accept a sign or surrounding spaces, as in "-5".
    for (QChar c : digits)
        if (!c.isDigit())
            return 0;
    bool ok = false;
    const int id = digits.toInt(&ok);
    // Digits beyond the range of int fail the conversion, so "99999999999" gives 0.
    return ok ? id : 0;
}
} // namespace

QString FolderItemKey(const QString &folderName, qint64 folderId)
{
    return folderName + QLatin1Char('^') + QString::number(folderId);
}

QString ScheduleItemKey(qint64 reportId)
{
    return QLatin1String("pk") + QString::number(reportId);
}

QString PackageItemKey(qint64 reportId)
{
    return QLatin1String("Pckg:") + QString::number(reportId);
}

QString PackageReportItemKey(qint64 detailId, const QString &reportTitle)
{
    return QString::number(detailId) + QLatin1Char(':') + reportTitle;
}

QString PackageReportDetailsItemKey(qint64 detailId)
{
    return QString::number(detailId) + QLatin1String(":bk");
}

int FolderIdOfKey(const QString &key)
{
    // The last "^" counts: "A^B^12" gives 12, while "A^B" has no digits after it and gives 0.
    const qsizetype at = key.lastIndexOf(QLatin1Char('^'));
    return at < 0 ? 0 : idOf(QStringView(key).mid(at + 1));
}

int PackageIdInKey(const QString &key)
{
    const qsizetype at = key.lastIndexOf(QLatin1Char(':'));
    return at < 0 ? 0 : idOf(QStringView(key).mid(at + 1));
}

int PackageIdOfKey(const QString &key)
{
    const int id = PackageIdInKey(key);
    if (id == 0)
        throw EngineError::typeMismatch();
    return id;
}

int DetailIdOfKey(const QString &key)
{
    // Both forms of a package report's key start with the id, so "7:bk" and "7:Sales" give 7. A
    // package's key "Pckg:5" gives 0.
    const qsizetype at = key.indexOf(QLatin1Char(':'));
    return at < 0 ? 0 : idOf(QStringView(key).left(at));
}

} // namespace qb

namespace qb {

QString FolderNodeKey(qint64 folderId, const QString &folderName)
{
    return QString::number(folderId) + QLatin1Char('^') + folderName;
}

int FolderIdOfNodeKey(const QString &key)
{
    const qsizetype at = key.indexOf(QLatin1Char('^'));
    return at < 0 ? 0 : idOf(QStringView(key).left(at));
}

} // namespace qb
