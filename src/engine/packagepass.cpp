#include "engine/packagepass.h"

#include "engine/candidaterows.h"
#include "engine/connection.h"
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
#include "engine/passwrites.h"
#include "engine/reportsession.h"
#include "engine/runcontext.h"
#include "engine/runmail.h"
#include "engine/runreport.h"
#include "engine/selectrows.h"
#include "engine/sharedprocedures.h"
#include "engine/transaction.h"
#include "report/exportoptions.h"

namespace qb {

namespace {

constexpr int SubscriptOutOfRange = 9;

// A package mail that was not sent leaves no error pending; the failure row and alert say so,
// with the mail's own reason when it is known.
EngineError mailNotSent(const ErrorInfo& mail)
{
    return EngineError(static_cast<int>(mail.number),
                       QStringLiteral("The mail was not sent%1; the package stays due.")
                           .arg(mail.description.isEmpty()
                                    ? QString()
                                    : QStringLiteral(" (%1)").arg(mail.description)));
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
        if (m_context.mainWindow)
            m_context.mainWindow->setTimerEnabled(true);
        return false;
    }
    try {
        Connection db(m_context.connStr);
        CandidateRows::ensureIndex(db, CandidateRows::Packages);
        const QDateTime now = m_context.now();
        const QString today = FormatDate(now.date());
        // Each candidate is read when its turn comes, so that no read is open while a package
        // runs and writers never wait for the pass.
        for (const qint64 id : CandidateRows::select(db, CandidateRows::Packages, now)) {
            const QList<QSqlRecord> package = SelectRows(db,
                                                         QStringLiteral("SELECT * FROM ReportBatch WHERE ReportID = ? "
                                                                        "AND StartDate <= ? AND EndDate >= ?"),
                                                         {id, today, today});
            if (!package.isEmpty()) // else deleted or ended meanwhile
                allRan = runRow(package.first()) && allRan;
            if (m_writeFailed)
                break;
        }
    } catch (...) {
        // A failure outside the packages (the database cannot be read) ends the pass; no package
        // is current then, and the row's ReportID stays empty.
        allRan = false;
        recordFailure(QString(), QString(), describeError(std::current_exception()));
    }
    if (m_context.mainWindow)
        m_context.mainWindow->setTimerEnabled(true);
    return allRan;
}

bool PackagePass::runRow(const QSqlRecord& package)
{
    const QString id = FieldText(package, "ReportID");
    m_currentReport.reset();
    m_sentUnrecorded.clear();
    bool ran = true;
    try {
        const QString nextRun = FieldText(package, "NextRunDate");
        const QString runTime = FieldText(package, "RunTime");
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

QString PackagePass::failureSubject(const QSqlRecord &package) const
{
    QString what =
        QStringLiteral("Package \"%1\" (%2)").arg(FieldText(package, "BatchName"), FieldText(package, "ReportID"));
    if (m_currentReport)
        what += QStringLiteral(", report \"%1\"").arg(*m_currentReport);
    return what + QStringLiteral(": ");
}

void PackagePass::runPackage(const QSqlRecord &package)
{
    const QVariant packageId = package.value(QStringLiteral("ReportID"));
    const int recipientCount = splitRecipients(FieldText(package, "Recipients"));
    ClearAttachments();
    int attachment = 1;

    QList<QSqlRecord> details;
    {
        Connection db(m_context.connStr);
        details = SelectRows(db, QStringLiteral("SELECT * FROM ReportBatchDtls WHERE ReportID = ? "
                                           "ORDER BY DetailID"),
                            {packageId});
    }
    checkExports(package, details);
    PackageExportName names(FieldText(package, "Destination"));
    for (const QSqlRecord &detail : details) {
        m_currentReport = FieldText(detail, "ReportTitle");
        exportReport(package, detail, names.next(FieldText(detail, "ReportFormat"), *m_currentReport), attachment);
        ++attachment;
    }
    m_currentReport.reset();

    bool mailed = true;
    if (FieldText(package, "MailBatch") == u"T")
        mailed = m_context.mail->SendMailBatch(FieldText(package, "Message"), FieldText(package, "Subject"),
                                               recipientCount, attachment - 1);
    if (m_context.currentReport)
        m_context.currentReport->reset();
    if (!mailed)
        throw mailNotSent(m_context.mail->lastFailure());

    // The new NextRunDate and the history row land together or not at all; the date moves on
    // only from the value this run was made for, so that one changed meanwhile stays.
    // What went out is not taken back; a failure from here on is one of recording it.
    m_sentUnrecorded = FieldText(package, "MailBatch") == u"T" ? QStringLiteral("mailed") : QStringLiteral("exported");
    const QString ranFor = FieldText(package, "NextRunDate");
    const QDate next =
        PackageFrequencies::nextRun(FieldText(package, "Frequency"), DueTest::readDate(ranFor));
    Connection db(m_context.connStr);
    Transaction transaction(db);
    if (!m_runNow) // a package run at once is still due at its scheduled time
        db.execute(QStringLiteral("UPDATE ReportBatch SET NextRunDate = ? WHERE ReportID = ? AND "
                                  "NextRunDate = ?"),
                   {FormatDate(next), packageId, ranFor});
    db.execute(QStringLiteral("INSERT INTO ReportBatchHstry (ReportID, LastRun, Success) "
                              "VALUES (?, ?, ?)"),
               {packageId.toString(), BatchHistoryStamp(m_context.now()), QStringLiteral("T")});
    transaction.commit();
    m_sentUnrecorded.clear();
}

// What would leave the package without its files is found before any report runs, so that a
// failed run leaves no stray exports: a format no group exports, a destination that cannot take
// them.
void PackagePass::checkExports(const QSqlRecord &package, const QList<QSqlRecord> &details)
{
    for (const QSqlRecord &detail : details) {
        const QString format = FieldText(detail, "ReportFormat");
        if (ExportFormats::groupOf(format) == ExportFormats::Group::None) {
            m_currentReport = FieldText(detail, "ReportTitle");
            throw EngineError(0, QStringLiteral("The format \"%1\" is not one the program exports; nothing was "
                                                "exported and the package stays due.")
                                     .arg(format));
        }
    }
    if (!details.isEmpty())
        PackageDestination::require(FieldText(package, "Destination"));
}

void PackagePass::exportReport(const QSqlRecord &package, const QSqlRecord &detail, const QString &fileName,
                               int attachment)
{
    std::shared_ptr<ReportSession> report =
        m_context.engine->openReport(FieldText(detail, "ReportPath"));
    if (m_context.currentReport)
        *m_context.currentReport = report;

    QList<QSqlRecord> values;
    {
        Connection db(m_context.connStr);
        values = SelectRows(db, QStringLiteral("SELECT ParValue FROM ReportBatchPar WHERE ReportID = ? "
                                          "AND DetailID = ? ORDER BY ParID"),
                           {package.value(QStringLiteral("ReportID")),
                            detail.value(QStringLiteral("DetailID"))});
    }
    int k = 0;
    for (const QSqlRecord &value : values)
        ApplyStoredParameter(*report, ++k, value.value(0));

    report->suppressPrompts();
    const ExportFormats::Group group = ExportFormats::groupOf(FieldText(detail, "ReportFormat"));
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
    QList<QSqlRecord> packages;
    try {
        {
            Connection db(m_context.connStr);
            packages = SelectRows(db, QStringLiteral("SELECT * FROM ReportBatch WHERE ReportID = ?"), {reportId});
        }
        if (!packages.isEmpty()) {
            runPackage(packages.first());
            result.outcome = RunNowResult::Outcome::Success;
        }
    } catch (...) {
        result.outcome = RunNowResult::Outcome::Failure;
        result.error = recordFailure(QString::number(reportId),
                                     packages.isEmpty() ? QString() : failureSubject(packages.first()),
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
        Connection db(m_context.connStr);
        db.execute(QStringLiteral("INSERT INTO ReportBatchHstry (ReportID, LastRun, Success, "
                                  "ErrMsg) VALUES (?, ?, ?, ?)"),
                   {id, BatchHistoryStamp(m_context.now()), QStringLiteral("F"), what + cause.description});
    };
    ErrorInfo alert = cause;
    if (m_runNow) {
        // A run at once is the editor's: it says what went out, and the scheduler meets a
        // database it cannot write on its own.
        alert.description = what +
                            (m_sentUnrecorded.isEmpty() ? QString() : m_sentUnrecorded + u", but not recorded: "_qs) +
                            cause.description;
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
