#include "desktop/commands/packagereportpreview.h"

#include "desktop/commands/deskhost.h"
#include "desktop/commands/packagereportref.h"
#include "engine/busyscope.h"
#include "engine/connection.h"
#include "engine/enginereport.h"
#include "engine/errorinfo.h"
#include "engine/runreport.h"
#include "engine/selectrows.h"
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
        QList<QSqlRecord> rows;
        {
            Connection db;
            rows = SelectRows(db,
                              QStringLiteral("SELECT d.DetailID, d.ReportPath, p.ParValue, d.UserName, d.[Password] "
                                             "FROM ReportBatchDtls d LEFT JOIN ReportBatchPar p "
                                             "ON p.ReportID = d.ReportID AND p.DetailID = d.DetailID "
                                             "WHERE d.DetailID = ? ORDER BY p.ParID"),
                              {detailId});
        }
        if (rows.isEmpty())
            return;
        {
            BusyScope busy;
            g_CrReport = g_CrApp().openReport(FieldText(rows[0], "ReportPath"));
        }
        // By position only: values beyond the report's fields are left out, fields beyond the
        // values get none, and the one row of a report without values carries no value.
        const int fields = g_CrReport->parameterCount();
        for (int k = 1; k <= fields && k <= rows.size(); ++k) {
            const QVariant stored = rows[k - 1].value(QStringLiteral("ParValue"));
            if (!stored.isNull())
                ApplyStoredParameter(*g_CrReport, k, stored);
        }
    } catch (...) {
        const ErrorInfo error = describeError(std::current_exception());
        ShowError(error.description, static_cast<int>(error.number));
        return;
    }
    host.showPreview();
}

} // namespace qb
