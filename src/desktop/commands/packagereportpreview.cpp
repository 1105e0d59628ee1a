/*
 * Both entry points reduce a selection to a DetailID, and preview turns that id into an open
 * report with its values before asking the host to show it. The report is handed over in the
 * global g_CrReport, not as an argument, so preparation has to finish before showPreview is
 * called.
 */
#include "desktop/commands/packagereportpreview.h"

#include "desktop/commands/deskhost.h"
#include "desktop/commands/packagereportref.h"
#include "engine/busyscope.h"
#include "engine/enginereport.h"
#include "engine/errorinfo.h"
#include "engine/packagestore.h"
#include "engine/storedreport.h"
#include "engine/sharedprocedures.h"

namespace qb {

void PackageReportPreview::fromDesk(const DeskWindow *desk, DeskHost &host)
{
    if (const std::optional<int> detailId = PackageReportRef::detailIdOf(desk))
        preview(*detailId, host);
}

void PackageReportPreview::fromHistory(const HistorySelection &node, DeskHost &host)
{
    if (const std::optional<int> detailId = PackageReportRef::detailIdOf(node))
        preview(*detailId, host);
}

void PackageReportPreview::preview(int detailId, DeskHost &host)
{
    try {
        const std::optional<Package::Report> report = PackageStore().findReport(detailId);
        if (!report)
            return;
        // As the package's runs prepare it: what the preview shows is what they export.
        {
            // The inner block ends the busy state before the preview opens and, when preparation
            // throws, before the catch block shows its error box.
            BusyScope busy;
            PrepareStoredReport(StoredReport::of(*report), g_CrApp(), &g_CrReport);
        }
    } catch (...) {
        const ErrorInfo error = describeError(std::current_exception());
        ShowError(error.description, static_cast<int>(error.number));
        return;
    }
    host.showPreview();
}

} // namespace qb
