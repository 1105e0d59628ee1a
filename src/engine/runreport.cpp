/*
 * Runs one schedule's report: opens it, then either has the session export and mail it in one step
 * or, for HTML, exports it to a file and hands that file to the mail procedures. Errors are not
 * caught on this path, so a false return stands apart from a raised failure. The parameter helpers
 * address a report's fields by position, counted from 1.
 */
#include "engine/runreport.h"

#include "engine/conversions.h"
#include "engine/engineerror.h"
#include "engine/enginereport.h"
#include "engine/errorinfo.h"
#include "engine/exportformats.h"
#include "engine/htmlfilename.h"
#include "engine/mainwindowseam.h"
#include "engine/reportsession.h"
#include "engine/runcontext.h"
#include "engine/runmail.h"
#include "engine/schedule.h"
#include "engine/storedreport.h"
#include "report/parametervaluetypes.h"
#include "report/reporterror.h"


namespace qb {

void ClearParameters(ReportSession &report)
{
    const int count = report.parameterCount();
    for (int k = 1; k <= count; ++k)
        report.clearCurrentValueAndRange(k);
}

// The conversion can end in three ways: a value, which is added to field k; no value, which leaves
// the field as it was; or a ReportError. A type mismatch is raised again as an EngineError that
// names the value and the parameter, and other errors pass through unchanged.
void ApplyStoredParameter(ReportSession &report, int k, const QVariant &stored)
{
    const int code = report.parameterValueType(k);
    // A NULL ParValue reads as the empty text, not as a missing value; only an untyped parameter
    // takes what is stored as it stands.
    const QVariant value = code == report::ParameterValueTypes::NoFixedType
                               ? stored
                               : QVariant(stored.toString());
    std::optional<QVariant> converted;
    try {
        converted = report::ConvertParameterValue(code, value);
    } catch (const report::ReportError &e) {
        if (e.number() != report::ReportError::TypeMismatch)
            throw;
        // Which stored value failed, and for which parameter, is what the one who fixes the
        // schedule needs to know.
        QString shown = stored.toString();
        // Keeps the message short: a text of 61 characters or more becomes its first 57 and three
        // dots, 60 in all.
        if (shown.size() > 60)
            shown = shown.left(57) + QStringLiteral("...");
        throw EngineError(
            EngineError::TypeMismatchNumber,
            QStringLiteral("Type mismatch: the value \"%1\" given for parameter %2 (%3) is not %4.")
                .arg(shown, QString::number(k), report.parameterName(k),
                     report::parameterValueTypeName(code)));
    }
    if (converted)
        report.addCurrentValue(k, *converted);
}

bool RunReport(const RunContext &context, const Schedule &schedule)
{
    // The engine pointer is dereferenced without a test, so a context must have it set before any
    // run.
    std::shared_ptr<ReportSession> report =
        PrepareStoredReport(StoredReport::of(schedule), *context.engine, context.currentReport, [&] {
            if (context.schedulerMode && context.mainWindow)
                context.mainWindow->hideWindow();
        });

    report->suppressPrompts();

    const ExportFormats::Group group = ExportFormats::groupOf(schedule.format);
    switch (group) {
    case ExportFormats::Group::Pdf:
    case ExportFormats::Group::RichText:
    case ExportFormats::Group::Excel:
    case ExportFormats::Group::Word:
        // True on this path means that exportToMail raised no error; there is no separate mail
        // step to ask.
        report->exportToMail(ExportFormats::formatType(group), schedule.sendTo, schedule.subject, schedule.message);
        if (context.processEvents)
            context.processEvents();
        return true;
    case ExportFormats::Group::Html: {
        // HTML needs now and mail set in the context; the pause and processEvents hooks may be
        // left empty.
        const QString fileName =
            HtmlFileName::make(context.programDir, report->title(), context.now());
        report->exportToFile(ExportFormats::formatType(group), fileName);
        if (context.pause)
            context.pause(1);
        const bool sent = context.mail->SendMailFile(schedule.message, schedule.subject, schedule.sendTo, fileName);
        if (context.processEvents)
            context.processEvents();
        return sent;
    }
    case ExportFormats::Group::None:
        // An unknown format gets here with the report already opened; SchedulePass turns the false
        // into a failure through notRunError.
        break;
    }
    return false;
}

} // namespace qb
