#pragma once

#include <QIcon>

namespace qb {

// The package wizard's small pictures: from the icon theme where it has them, else drawn here.

// The add button's downward arrow (true) or the remove button's upward arrow (false).
QIcon ArrowIcon(bool down);
// A report file in the wizard's lists.
QIcon ReportFileIcon();

} // namespace qb
