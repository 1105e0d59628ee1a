#include "desktop/commands/packageparameteredit.h"

#include "desktop/commands/packagereportref.h"
#include "engine/busyscope.h"
#include "engine/enginereport.h"
#include "engine/errorinfo.h"
#include "engine/globals.h"
#include "engine/prompting.h"
#include "engine/packagestore.h"
#include "engine/sharedprocedures.h"
#include "report/parametervaluetypes.h"

namespace qb {

namespace {

// The text to store for field i: its current value as the dialog left it, in the stored form
// every process reads alike, or else the text handed back for it. A text its field's type does
// not take raises the conversion's error: nothing is stored then.
QString storedValue(const ReportSession &report, int i)
{
    if (const std::optional<QVariant> current = report.firstCurrentValue(i))
        return report::StoredParameterText(*current);
    const QString text = g_ParValues.value(i - 1);
    report::ConvertParameterValue(report.parameterValueType(i), text);
    return text;
}

} // namespace

PackageParameterEdit::PackageParameterEdit(ParameterDialog dialog) : m_dialog(std::move(dialog)) {}

void PackageParameterEdit::fromDesk(const DeskWindow *desk)
{
    if (const std::optional<int> detailId = PackageReportRef::detailIdOf(desk))
        edit(*detailId);
}

void PackageParameterEdit::fromHistory(const HistorySelection &node)
{
    if (const std::optional<int> detailId = PackageReportRef::detailIdOf(node))
        edit(*detailId);
}

void PackageParameterEdit::edit(int detailId)
{
    try {
        std::optional<BusyScope> busy(std::in_place);
        std::optional<Package::Report> stored = PackageStore().findReport(detailId);
        if (!stored)
            return;
        g_CrReport = g_CrApp().openReport(stored->path);
        g_ParCancelled = false;
        busy.reset();

        const int n = g_CrReport->parameterCount();
        g_ParValues = QStringList(n, QString());
        for (int i = 0; i < n && i < stored->values.size(); ++i)
            g_ParValues[i] = stored->values[i].toString();
        if (n == 0) {
            MsgBox(QStringLiteral("This report does not have any parameters."), MessageButtons::OK,
                   MessageIcon::Information);
            return;
        }
        if (!m_dialog)
            return;
        g_ParCaller = QStringLiteral("frmViewer");
        m_dialog(nullptr);
        if (g_ParCancelled)
            return;

        stored->values.clear();
        for (int i = 1; i <= n; ++i)
            stored->values << storedValue(*g_CrReport, i);
        // The old values go only together with the new ones landing.
        busy.emplace();
        PackageStore().setValues(*stored);
    } catch (...) {
        const ErrorInfo error = describeError(std::current_exception());
        ShowError(error.description, static_cast<int>(error.number));
    }
}

} // namespace qb
