#pragma once

#include <QDate>
#include <QString>

namespace qb {

// How the package pass moves a package's NextRunDate on. Names are compared whole and
// case-sensitively; "Quartely" is spelt as the package wizard stores it.
class PackageFrequencies
{
public:
    // Counted from the stored NextRunDate. Any name without a rule of its own moves one
    // calendar month on.
    static QDate nextRun(const QString &frequency, const QDate &storedNextRunDate);
};

} // namespace qb
