#pragma once

#include "desktop/commands/historyselection.h"

#include <QString>

#include <optional>

namespace qb {

class DeskWindow;

// A report of a package as the package commands find it: by its DetailID, taken from a desk
// window's item key or from the history window's node, and then its stored row. Never by the
// title the list shows, which the user may have renamed there.
struct PackageReportRef
{
    int packageId = 0;
    int detailId = 0;
    QString title;
    QString path;
    QString format;

    // The row of that DetailID; none when it is gone (deleted after the list was shown).
    // Database errors reach the caller.
    static std::optional<PackageReportRef> find(int detailId);

    // The DetailID of the selected item of a desk window when it is a report of a package.
    static std::optional<int> detailIdOf(const DeskWindow *desk);
    // The DetailID of a member node of the history window's package tree.
    static std::optional<int> detailIdOf(const HistorySelection &node);
    // The ReportID of the selected item of a desk window when it is a package; its key ends in
    // the ReportID ("Pckg:12").
    static std::optional<int> packageIdOf(const DeskWindow *desk);
};

} // namespace qb
