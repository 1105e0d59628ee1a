#pragma once

#include <QIcon>

namespace qb {

// The program's icon and logo, drawn rather than shipped as a file.
QIcon ProgramIcon();
QPixmap ProgramLogo(int size);

} // namespace qb
