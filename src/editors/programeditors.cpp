#include "editors/programeditors.h"

#include "desktop/frmmain.h"

namespace qb {

EditorWindows ProgramEditors(FrmMain &)
{
    // Each editor window adds its opener here as it lands.
    return EditorWindows{};
}

} // namespace qb
