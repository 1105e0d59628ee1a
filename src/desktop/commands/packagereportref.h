#pragma once

#include "desktop/commands/historyselection.h"

#include <optional>

namespace qb {

class DeskWindow;

// Which report of a package, or which package, a package command acts on: by its DetailID or
// ReportID, taken from a desk window's item key or from the history window's node, then read from
// the package store. Never by the title the list shows, which the user may have renamed there.
struct PackageReportRef
{
    // The DetailID of the selected item of a desk window when it is a report of a package.
    static std::optional<int> detailIdOf(const DeskWindow *desk);
    // The DetailID of a member node of the history window's package tree.
    static std::optional<int> detailIdOf(const HistorySelection &node);
    // The ReportID of the selected item of a desk window when it is a package; its key ends in
    // the ReportID ("Pckg:12").
    static std::optional<int> packageIdOf(const DeskWindow *desk);
};

} // namespace qb
