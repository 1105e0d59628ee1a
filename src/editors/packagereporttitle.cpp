/*
 * Builds a report's key: 2 and "Q1.rpt.rpt" give "2>Q1".
 */
#include "editors/packagereporttitle.h"

namespace qb {

QString PackageReportTitle(int counter, const QString &fileName)
{
    QString name = fileName;
    name.remove(QStringLiteral(".rpt"), Qt::CaseSensitive);
    return QString::number(counter) + u'>' + name;
}

} // namespace qb
