#pragma once

#include <QString>

namespace qb {

// The key of one report inside a package, also its stored title: the running number without
// leading zeros, ">", and the report's file name with every lower-case ".rpt" taken out (the
// comparison respects letter case, so "Sales.RPT" keeps its extension). The first Sales.rpt
// added is "1>Sales"; the runs take the part after ">" as the report's name.
QString PackageReportTitle(int counter, const QString &fileName);

} // namespace qb
