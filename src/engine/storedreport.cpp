/*
 * Gathers what a schedule or a package report has stored into one StoredReport, then opens the
 * report and applies it. Both forms of StoredReport::of feed the same PrepareStoredReport, which
 * works in a fixed order: open, log on, clear and fill the parameters, set the formula. An error
 * at one step leaves the later ones undone.
 */
#include "engine/storedreport.h"

#include "engine/reportsession.h"
#include "engine/runreport.h"
#include "engine/schedule.h"

namespace qb {

StoredReport StoredReport::of(const Schedule &schedule)
{
    StoredReport stored;
    stored.reportPath = schedule.reportPath;
    stored.userName = schedule.logOnUser();
    stored.password = schedule.logOnPassword();
    stored.selectionForm = schedule.selectionForm;
    // The list order is the only link between a value and its parameter, so it must be kept.
    for (const StoredParameter &p : schedule.parameters)
        stored.values.append(p.value);
    return stored;
}

StoredReport StoredReport::of(const Package::Report &report)
{
    StoredReport stored;
    stored.reportPath = report.path;
    stored.values = report.values;
    return stored;
}

std::shared_ptr<ReportSession> PrepareStoredReport(const StoredReport &stored, ReportOpener &engine,
                                                   std::shared_ptr<ReportSession> *current,
                                                   const std::function<void()> &loggedOn)
{
    std::shared_ptr<ReportSession> report = engine.openReport(stored.reportPath);
    // Handed out before the steps that can raise, so the caller holds the opened report even when
    // one of them fails.
    if (current)
        *current = report;

    if (!stored.userName.isEmpty() && !stored.password.isEmpty())
        LogOnToEveryTable(*report, stored.userName, stored.password);
    if (loggedOn)
        loggedOn();

    ClearParameters(*report);
    // Values kept for a report that has since lost its parameters (the properties dialog keeps
    // them then) are no reason to stop its runs.
    if (report->parameterCount() > 0) {
        // Parameter positions count from 1: the second stored value goes to position 2, and a null
        // value still uses up its position.
        int k = 1;
        for (const QVariant &value : stored.values)
            ApplyStoredParameter(*report, k++, value);
    }

    if (!stored.selectionForm.isEmpty())
        report->setRecordSelectionFormula(stored.selectionForm);
    return report;
}

void LogOnToEveryTable(ReportSession &report, const QString &userName, const QString &password)
{
    const int tables = report.tableCount();
    for (int t = 1; t <= tables; ++t)
        report.setLogOnInfo(t, QString(), QString(), userName, password);
}

} // namespace qb
