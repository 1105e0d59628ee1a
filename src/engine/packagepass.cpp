#include "engine/packagepass.h"

#include "engine/connection.h"
#include "engine/conversions.h"
#include "engine/duetest.h"
#include "engine/engineerror.h"
#include "engine/errorinfo.h"
#include "engine/exportformats.h"
#include "engine/mainwindowseam.h"
#include "engine/packageattachments.h"
#include "engine/packageexportname.h"
#include "engine/packagefrequencies.h"
#include "engine/reportsession.h"
#include "engine/runcontext.h"
#include "engine/runmail.h"
#include "engine/runreport.h"
#include "engine/selectrows.h"
#include "engine/sharedprocedures.h"
#include "report/exportoptions.h"

namespace qb {

namespace {

constexpr int SubscriptOutOfRange = 9;

// A package mail that was not sent leaves no error pending; the failure row and alert say so.
class PackageMailNotSent : public EngineError
{
public:
    explicit PackageMailNotSent(const QString &packageName)
        : EngineError(0, QStringLiteral("The mail of package \"%1\" was not sent; the package stays "
                                     "due").arg(packageName))
    {
    }
};

} // namespace

PackagePass::PackagePass(const RunContext &context) : m_context(context) {}

int PackagePass::splitRecipients(const QString &recipients)
{
    const int count = qMax(1, int(recipients.count(u';')));
    g_Recipients = QStringList(QString());
    for (int i = 1; i <= count; ++i)
        g_Recipients.append(GetField(recipients, i, u';'));
    return count;
}

bool PackagePass::run()
{
    bool ranToEnd = true;
    QString currentId; // empty until a package row is current
    if (m_context.mainWindow)
        m_context.mainWindow->setTimerEnabled(false);
    try {
        const QString today = FormatDate(m_context.now().date());
        QList<QSqlRecord> packages;
        {
            Connection db(m_context.connStr);
            packages = SelectRows(db, QStringLiteral("SELECT * FROM ReportBatch WHERE StartDate <= ? "
                                                "AND EndDate >= ? ORDER BY ReportID"),
                                 {today, today});
        }
        for (const QSqlRecord &package : packages) {
            currentId = FieldText(package, "ReportID");
            const auto due = DueTest::test(FieldText(package, "NextRunDate"), FieldText(package, "RunTime"),
                                           m_context.now());
            if (due == DueTest::Result::Unreadable)
                throw EngineError::typeMismatch();
            if (due == DueTest::Result::Due)
                runPackage(package);
        }
    } catch (...) {
        ranToEnd = false;
        recordFailure(currentId, describeError(std::current_exception()));
    }
    if (m_context.currentReport)
        m_context.currentReport->reset();
    if (m_context.mainWindow)
        m_context.mainWindow->setTimerEnabled(true);
    return ranToEnd;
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
    for (const QSqlRecord &detail : details) {
        exportReport(package, detail, attachment);
        ++attachment;
    }

    bool mailed = true;
    if (FieldText(package, "MailBatch") == u"T")
        mailed = m_context.mail->SendMailBatch(FieldText(package, "Message"), FieldText(package, "Subject"),
                                               recipientCount, attachment - 1);
    if (m_context.currentReport)
        m_context.currentReport->reset();
    if (!mailed)
        throw PackageMailNotSent(FieldText(package, "BatchName"));

    const QDate next = PackageFrequencies::nextRun(
        FieldText(package, "Frequency"), DueTest::readDate(FieldText(package, "NextRunDate")));
    Connection db(m_context.connStr);
    if (!m_runNow) // a package run at once is still due at its scheduled time
        db.execute(QStringLiteral("UPDATE ReportBatch SET NextRunDate = ? WHERE ReportID = ?"),
                   {FormatDate(next), packageId});
    db.execute(QStringLiteral("INSERT INTO ReportBatchHstry (ReportID, LastRun, Success) "
                              "VALUES (?, ?, ?)"),
               {packageId.toString(), BatchHistoryStamp(m_context.now()), QStringLiteral("T")});
}

void PackagePass::exportReport(const QSqlRecord &package, const QSqlRecord &detail, int attachment)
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
    if (group == ExportFormats::Group::None)
        return;
    const QString fileName = PackageExportName::make(
        FieldText(detail, "ReportFormat"), FieldText(package, "Destination"), FieldText(detail, "ReportTitle"));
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
    RunNowResult result;
    try {
        QList<QSqlRecord> packages;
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
        result.error = describeError(std::current_exception());
        recordFailure(QString::number(reportId), result.error);
    }
    if (m_context.currentReport)
        m_context.currentReport->reset();
    m_runNow = false;
    return result;
}

void PackagePass::recordFailure(const QString &id, const ErrorInfo &error) const
{
    IgnoringFailure([&] {
        Connection db(m_context.connStr);
        db.execute(QStringLiteral("INSERT INTO ReportBatchHstry (ReportID, LastRun, Success, "
                                  "ErrMsg) VALUES (?, ?, ?, ?)"),
                   {id, BatchHistoryStamp(m_context.now()), QStringLiteral("F"), error.description});
    });
    IgnoringFailure([&] {
        if (m_context.mail)
            SendErrorAlert(*m_context.mail, m_context.alertWho, QStringLiteral("BatchReport"), error);
    });
}

} // namespace qb
