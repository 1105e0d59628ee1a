#pragma once

#include "desktop/editorwindows.h"

namespace qb {

class FrmMain;

// The editors' windows as the program opens them inside its main window.
EditorWindows ProgramEditors(FrmMain &main);

} // namespace qb
