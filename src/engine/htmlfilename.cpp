#include "engine/htmlfilename.h"

#include <QDir>

namespace qb {

qint64 HtmlFileName::hoursSince2002(const QDateTime &now)
{
    const qint64 days = QDate(2002, 1, 1).daysTo(now.date());
    return days * 24 + now.time().hour();
}

QString HtmlFileName::fileStem(const QString &title)
{
    QString stem;
    stem.reserve(title.size());
    for (const QChar c : title) {
        if (c == u' ')
            continue;
        if (c == u'/' || c == u'\\' || c == u':' || c == u'*' || c == u'?' || c == u'"'
            || c == u'<' || c == u'>' || c == u'|' || c.category() == QChar::Other_Control)
            stem += u'_';
        else
            stem += c;
    }
    return stem;
}

QString HtmlFileName::make(const QString &programDir, const QString &title, const QDateTime &now)
{
    return QDir(programDir).filePath(QStringLiteral("output/")) + fileStem(title)
        + QString::number(hoursSince2002(now)) + QStringLiteral(".htm");
}

} // namespace qb
