/*
 * Joins the program's output folder, the cleaned title and an hour count into one path, without
 * creating the folder or checking for an existing file.
 */
#include "engine/htmlfilename.h"

#include "engine/safefilename.h"

#include <QDir>

namespace qb {

qint64 HtmlFileName::hoursSince2002(const QDateTime &now)
{
    const qint64 days = QDate(2002, 1, 1).daysTo(now.date());
    // 2002-01-02 05:30 gives 1 * 24 + 5 = 29.
    return days * 24 + now.time().hour();
}

QString HtmlFileName::fileStem(const QString &title)
{
    QString stem = title;
    return SafeFileName::from(stem.remove(u' '));
}

QString HtmlFileName::make(const QString &programDir, const QString &title, const QDateTime &now)
{
    return QDir(programDir).filePath(QStringLiteral("output/")) + fileStem(title)
        + QString::number(hoursSince2002(now)) + QStringLiteral(".htm");
}

} // namespace qb
