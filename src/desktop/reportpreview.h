#pragma once

namespace qb {

// Prepares g_CrReport for the single schedule ReportID exactly as stored (log-on, selection
// formula, parameter values by position) and shows it in the preview window; a failure shows
// the standard error box.
void PreviewReport(int ReportID);

// Shows the preview window frmTest over whatever report g_CrReport holds; a preview window that
// is already open comes forward and shows that report instead of the one it showed.
void ShowPreviewWindow();

} // namespace qb
