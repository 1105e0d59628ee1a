#pragma once

#include <QIcon>

namespace qb {

// The program's icon for the main window and the tray, drawn rather than shipped as a file.
QIcon ProgramIcon();

} // namespace qb
