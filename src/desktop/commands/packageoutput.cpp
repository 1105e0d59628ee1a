#include "desktop/commands/packageoutput.h"

#include "desktop/commands/packagereportref.h"
#include "engine/errorinfo.h"
#include "engine/globals.h"
#include "engine/packageexportname.h"
#include "engine/packagestore.h"
#include "engine/prompting.h"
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
        // The run names its exports one after the other, so that two reports of one name get two
        // files; this report's file is the one it got among the package's reports before it.
        const std::optional<Package::Report> report = PackageStore().findReport(detailId);
        const std::optional<Package> package =
            report ? PackageStore().find(report->packageId) : std::optional<Package>();
        if (!package)
            return;
        PackageExportName names(package->destination);
        bool found = false;
        for (const Package::Report &member : package->reports) {
            file = names.next(member.format, member.title);
            found = member.detailId == detailId;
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
