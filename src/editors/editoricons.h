#pragma once

#include <QIcon>
#include <QPixmap>

namespace qb {

// The pictures of the editors' windows: from the icon theme where it has them, else drawn here.

// A yellow folder (the folder picker's nodes).
QIcon FolderIcon();
// The picture of the wizards' left panel: a report page with a clock, on the panel's dark blue.
QPixmap WizardPicture(int width, int height);

} // namespace qb
