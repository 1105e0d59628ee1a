#include "engine/packagepass.h"

#include "engine/conversions.h"
#include "engine/duetest.h"
#include "engine/engineerror.h"
#include "engine/errorinfo.h"
#include "engine/exportformats.h"
#include "engine/mailprocedures.h"
#include "engine/mainwindowseam.h"
#include "engine/packageattachments.h"
#include "engine/packagedestination.h"
#include "engine/packageexportname.h"
#include "engine/packagefrequencies.h"
#include "engine/packagestore.h"
#include "engine/passwrites.h"
#include "engine/reportsession.h"
#include "engine/runcontext.h"
#include "engine/runmail.h"
#include "engine/sharedprocedures.h"
#include "engine/storedreport.h"
#include "report/exportoptions.h"

namespace qb {

namespace {

constexpr int SubscriptOutOfRange = 9;

// A package mail that was not sent leaves no error pending; the failure row and alert say so,
// with the mail's own reason when it is known.
EngineError mailNotSent(const ErrorInfo &mail)
{
    return EngineError(
        static_cast<int>(mail.number),
        QStringLiteral("The mail was not sent%1; the package stays due.")
            .arg(mail.description.isEmpty() ? QString() : QStringLiteral(" (%1)").arg(mail.description)));
}

} // namespace

PackagePass::PackagePass(const RunContext &context) : m_context(context) {}

int PackagePass::splitRecipients(const QString &recipients)
{
    g_Recipients = QStringList(QString()) + SplitRecipientList(recipients);
    return int(g_Recipients.size()) - 1;
}

bool PackagePass::run()
{
    bool allRan = true;
    if (m_context.mainWindow)
        m_context.mainWindow->setTimerEnabled(false);
    if (!PassWrites::mayRun(m_context.connStr)) {
        allRan = false;
    } else {
        try {
            const QDateTime now = m_context.now();
            // Each candidate is read when its turn comes, so that no read is open while a package
            // runs and writers never wait for the pass.
            for (const qint64 id : PackageStore(m_context.connStr).candidates(now)) {
                allRan = runCandidate(id, now.date()) && allRan;
                if (m_writeFailed)
                    break;
            }
        } catch (...) {
            // A failure outside the packages (the database cannot be read) ends the pass; no
            // package is current then, and the row's ReportID stays empty.
            allRan = false;
            recordFailure(QString(), QString(), describeError(std::current_exception()));
        }
    }
    if (m_context.mainWindow)
        m_context.mainWindow->setTimerEnabled(true);
    return allRan;
}

// A package that cannot even be read fails alone, as one that fails to run does.
bool PackagePass::runCandidate(qint64 id, const QDate &today)
{
    std::optional<Package> package;
    m_currentReport.reset();
    m_sentUnrecorded.clear();
    try {
        package = PackageStore(m_context.connStr).findEligible(id, today);
    } catch (...) {
        recordFailure(QString::number(id), QStringLiteral("Package %1: ").arg(id),
                      describeError(std::current_exception()));
        return false;
    }
    return !package || runRow(*package); // none: deleted or ended meanwhile
}

bool PackagePass::runRow(const Package &package)
{
    const QString id = QString::number(package.id);
    bool ran = true;
    try {
        const QString &nextRun = package.nextRun.text();
        const QString &runTime = package.runTime.text();
        const auto due = DueTest::test(nextRun, runTime, m_context.now());
        if (due == DueTest::Result::Unreadable)
            throw DueTest::unreadable("NextRunDate", nextRun, "RunTime", runTime);
        if (due == DueTest::Result::Due)
            runPackage(package);
    } catch (...) {
        ran = false;
        recordFailure(id, failureSubject(package), describeError(std::current_exception()));
    }
    if (m_context.currentReport)
        m_context.currentReport->reset();
    return ran;
}

QString PackagePass::failureSubject(const Package &package) const
{
    QString what = QStringLiteral("Package \"%1\" (%2)").arg(package.name).arg(package.id);
    if (m_currentReport)
        what += QStringLiteral(", report \"%1\"").arg(*m_currentReport);
    return what + QStringLiteral(": ");
}

void PackagePass::runPackage(const Package &package)
{
    const int recipientCount = splitRecipients(package.recipients);
    ClearAttachments();
    int attachment = 1;

    checkExports(package);
    PackageExportName names(package.destination);
    for (const Package::Report &report : package.reports) {
        m_currentReport = report.title;
        exportReport(report, names.next(report.format, report.title), attachment);
        ++attachment;
    }
    m_currentReport.reset();

    bool mailed = true;
    if (package.mailed)
        mailed = m_context.mail->SendMailBatch(package.message, package.subject, recipientCount, attachment - 1);
    if (m_context.currentReport)
        m_context.currentReport->reset();
    if (!mailed)
        throw mailNotSent(m_context.mail->lastFailure());

    // The new NextRunDate and the history row land together or not at all; the date moves on
    // only from the value this run was made for, so that one changed meanwhile stays. A package
    // run at once is still due at its scheduled time.
    // What went out is not taken back; a failure from here on is one of recording it.
    m_sentUnrecorded = package.mailed ? QStringLiteral("mailed") : QStringLiteral("exported");
    std::optional<QDate> next;
    if (!m_runNow)
        next = PackageFrequencies::nextRun(package.frequency, package.nextRun.date());
    PackageStore(m_context.connStr).recordRun(package.id, package.nextRun, next, m_context.now());
    m_sentUnrecorded.clear();
}

// What would leave the package without its files is found before any report runs, so that a
// failed run leaves no stray exports: a format no group exports, a destination that cannot take
// them.
void PackagePass::checkExports(const Package &package)
{
    for (const Package::Report &report : package.reports) {
        if (ExportFormats::groupOf(report.format) == ExportFormats::Group::None) {
            m_currentReport = report.title;
            throw EngineError(0, QStringLiteral("The format \"%1\" is not one the program exports; nothing was "
                                                "exported and the package stays due.")
                                     .arg(report.format));
        }
    }
    if (!package.reports.isEmpty())
        PackageDestination::require(package.destination);
}

void PackagePass::exportReport(const Package::Report &stored, const QString &fileName, int attachment)
{
    std::shared_ptr<ReportSession> report =
        PrepareStoredReport(StoredReport::of(stored), *m_context.engine, m_context.currentReport);

    report->suppressPrompts();
    const ExportFormats::Group group = ExportFormats::groupOf(stored.format);
    if (attachment > MaxPackageAttachments)
        throw EngineError(SubscriptOutOfRange, QStringLiteral("Subscript out of range"));
    g_Attach[attachment] = fileName;
    // A package run at once exports Excel as the data-only format, without the scheduled layout.
    const int formatType = m_runNow && group == ExportFormats::Group::Excel ? report::ExportFormatTypes::ExcelDataOnly
                                                                            : ExportFormats::formatType(group);
    report->exportToFile(formatType, fileName);
}

PackagePass::RunNowResult PackagePass::runNow(int reportId)
{
    m_runNow = true;
    m_currentReport.reset();
    m_sentUnrecorded.clear();
    RunNowResult result;
    std::optional<Package> package;
    try {
        package = PackageStore(m_context.connStr).find(reportId);
        if (package) {
            runPackage(*package);
            result.outcome = RunNowResult::Outcome::Success;
        }
    } catch (...) {
        result.outcome = RunNowResult::Outcome::Failure;
        result.error = recordFailure(QString::number(reportId), package ? failureSubject(*package) : QString(),
                                     describeError(std::current_exception()));
    }
    if (m_context.currentReport)
        m_context.currentReport->reset();
    m_runNow = false;
    return result;
}

ErrorInfo PackagePass::recordFailure(const QString &id, const QString &what, const ErrorInfo &cause)
{
    const auto writeRow = [&] {
        PackageStore(m_context.connStr).recordFailure(id, m_context.now(), what + cause.description);
    };
    ErrorInfo alert = cause;
    if (m_runNow) {
        // A run at once is the editor's: it says what went out, and the scheduler meets a
        // database it cannot write on its own.
        alert.description = PassWrites::failureText(what, m_sentUnrecorded, cause.description);
        IgnoringFailure(writeRow);
    } else {
        const PassWrites::RecordedFailure recorded =
            PassWrites::recordFailure(m_context.connStr, what, cause, m_sentUnrecorded, writeRow);
        m_writeFailed = m_writeFailed || recorded.writeFailed;
        alert = recorded.alert;
    }
    IgnoringFailure([&] {
        if (m_context.mail)
            SendErrorAlert(*m_context.mail, m_context.alertWho, QStringLiteral("BatchReport"), alert);
    });
    return alert;
}

} // namespace qb
