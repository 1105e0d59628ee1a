#pragma once

#include <QString>

namespace qb {

// The file each report of a package is exported to, by the package's format. The destination is
// used as stored (the package wizard stores it with a trailing separator). Other formats than
// HTML take the report's name, field 2 of its title "3>Sales Summary", so two reports of one
// package with the same file name share one file; HTML takes the whole title without blanks
// and ">" (3SalesSummary.htm). The name is the package wizard's text, so it is made safe as a
// file name (SafeFileName): a title "1>../../x" gives ".._.._x.pdf" in the destination, never a
// file outside it. Returns the empty text for a format that exports no file.
class PackageExportName
{
public:
    static QString make(const QString &reportFormat, const QString &destination,
                        const QString &reportTitle);
};

} // namespace qb
