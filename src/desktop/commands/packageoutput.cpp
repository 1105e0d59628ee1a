#include "desktop/commands/packageoutput.h"

#include "desktop/commands/packagereportref.h"
#include "engine/connection.h"
#include "engine/errorinfo.h"
#include "engine/globals.h"
#include "engine/packageexportname.h"
#include "engine/prompting.h"
#include "engine/selectrows.h"
#include "engine/sharedprocedures.h"
#include "platform/shell.h"

namespace qb {

void PackageOutput::fromDesk(const DeskWindow *desk)
{
    if (const std::optional<int> detailId = PackageReportRef::detailIdOf(desk))
        open(*detailId);
}

void PackageOutput::fromHistory(const HistorySelection &node)
{
    if (const std::optional<int> detailId = PackageReportRef::detailIdOf(node))
        open(*detailId);
}

void PackageOutput::open(int detailId)
{
    QString file;
    try {
        Connection db;
        // The run names its exports one after the other, so that two reports of one name get two
        // files; this report's file is the one it got among the package's reports before it.
        const QList<QSqlRecord> rows = SelectRows(
            db,
            QStringLiteral("SELECT b.Destination, d.DetailID, d.ReportTitle, d.ReportFormat FROM ReportBatch b "
                           "JOIN ReportBatchDtls d ON d.ReportID = b.ReportID WHERE b.ReportID = "
                           "(SELECT ReportID FROM ReportBatchDtls WHERE DetailID = ?) ORDER BY d.DetailID"),
            {detailId});
        if (rows.isEmpty())
            return;
        PackageExportName names(FieldText(rows[0], "Destination"));
        bool found = false;
        for (const QSqlRecord &row : rows) {
            file = names.next(FieldText(row, "ReportFormat"), FieldText(row, "ReportTitle"));
            found = row.value(QStringLiteral("DetailID")).toInt() == detailId;
            if (found)
                break;
        }
        if (!found)
            return;
    } catch (...) {
        const ErrorInfo error = describeError(std::current_exception());
        ShowError(error.description, static_cast<int>(error.number));
        return;
    }
    // A format the package runs do not export leaves no file to open.
    if (file.isEmpty())
        g_ShellError = ShellErrorText(shellcode::FileNotFound);
    if (file.isEmpty() || !ShellOpen(file, 3, QString(), QString(), QStringLiteral("open")))
        MsgBox(g_ShellError, MessageButtons::OK, MessageIcon::Exclamation);
}

} // namespace qb
