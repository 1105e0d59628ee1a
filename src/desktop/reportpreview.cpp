#include "desktop/reportpreview.h"

namespace qb {

// The preview window lands with the schedule commands.
void PreviewReport(int) {}
void ShowPreviewWindow() {}

} // namespace qb
