#include "engine/packagepass.h"

#include "engine/duetest.h"
#include "engine/exportformats.h"
#include "engine/packageattachments.h"
#include "engine/packageexportname.h"
#include "engine/packagefrequencies.h"
#include "engine/passseams.h"
#include "engine/reportsession.h"
#include "engine/runcontext.h"
#include "engine/rundb.h"
#include "engine/runerror.h"
#include "engine/runreport.h"

namespace qb::engine {

namespace {

QString text(const QSqlRecord &row, const char *column)
{
    return row.value(QString::fromLatin1(column)).toString();
}

template <class F> void attempt(F &&f)
{
    try {
        f();
    } catch (...) {
    }
}

// Field i (from 1) of a text at a one-character delimiter, where an index past the last field
// starts again at the first.
QString field(const QString &text, int index, QChar delimiter)
{
    qsizetype position = 0;
    for (int i = 1; i < index; ++i) {
        const qsizetype found = text.indexOf(delimiter, position);
        position = found < 0 ? 0 : found + 1;
    }
    const qsizetype end = text.indexOf(delimiter, position);
    if (end <= 0)
        return text.mid(position);
    return text.mid(position, end - position);
}

// A package mail that was not sent leaves no error pending; the failure row and alert say so.
class PackageMailNotSent : public RunError
{
public:
    explicit PackageMailNotSent(const QString &packageName)
        : RunError(0, QStringLiteral("The mail of package \"%1\" was not sent; the package stays "
                                     "due").arg(packageName))
    {
    }
};

} // namespace

PackagePass::PackagePass(const RunContext &context) : m_context(context) {}

QString PackagePass::packageStamp(const QDateTime &moment)
{
    return moment.date().toString(QStringLiteral("yyyy-MM-dd")) + u','
        + moment.time().toString(QStringLiteral("HH:mm:ss"));
}

int PackagePass::splitRecipients(const QString &recipients)
{
    const int count = qMax(1, int(recipients.count(u';')));
    g_Recipients = QStringList(QString());
    for (int i = 1; i <= count; ++i)
        g_Recipients.append(field(recipients, i, u';'));
    return count;
}

void PackagePass::run()
{
    QString currentId; // empty until a package row is current
    if (m_context.mainWindow)
        m_context.mainWindow->setTimer1Enabled(false);
    try {
        const QString today = m_context.now().date().toString(QStringLiteral("yyyy-MM-dd"));
        QList<QSqlRecord> packages;
        {
            RunDb db(m_context.databasePath);
            packages = db.select(QStringLiteral("SELECT * FROM ReportBatch WHERE StartDate <= ? "
                                                "AND EndDate >= ? ORDER BY ReportID"),
                                 {today, today});
        }
        for (const QSqlRecord &package : packages) {
            currentId = text(package, "ReportID");
            const auto due = DueTest::test(text(package, "NextRunDate"), text(package, "RunTime"),
                                           m_context.now());
            if (due == DueTest::Result::Unreadable)
                throw RunError(RunError::TypeMismatch, QStringLiteral("Type mismatch"));
            if (due == DueTest::Result::Due)
                runPackage(package);
        }
    } catch (...) {
        const ErrorInfo error = describeError(std::current_exception());
        attempt([&] {
            RunDb db(m_context.databasePath);
            db.execute(QStringLiteral("INSERT INTO ReportBatchHstry (ReportID, LastRun, Success, "
                                      "ErrMsg) VALUES (?, ?, ?, ?)"),
                       {currentId, packageStamp(m_context.now()), QStringLiteral("F"),
                        error.description});
        });
        attempt([&] {
            if (m_context.mail)
                m_context.mail->SendMail(QStringLiteral("An error occured in BatchReport. ")
                                             + error.description + QStringLiteral(" [")
                                             + QString::number(error.number) + u']',
                                         m_context.alertWho, QStringLiteral("Pagewick Error"),
                                         QStringLiteral("1"));
        });
    }
    if (m_context.currentReport)
        m_context.currentReport->reset();
    if (m_context.mainWindow)
        m_context.mainWindow->setTimer1Enabled(true);
}

void PackagePass::runPackage(const QSqlRecord &package)
{
    const QVariant packageId = package.value(QStringLiteral("ReportID"));
    const int recipientCount = splitRecipients(text(package, "Recipients"));
    ClearAttachments();
    int attachment = 1;

    QList<QSqlRecord> details;
    {
        RunDb db(m_context.databasePath);
        details = db.select(QStringLiteral("SELECT * FROM ReportBatchDtls WHERE ReportID = ? "
                                           "ORDER BY DetailID"),
                            {packageId});
    }
    for (const QSqlRecord &detail : details) {
        exportReport(package, detail, attachment);
        ++attachment;
    }

    bool mailed = true;
    if (text(package, "MailBatch") == u"T")
        mailed = m_context.mail->SendMailBatch(text(package, "Message"), text(package, "Subject"),
                                               recipientCount, attachment - 1);
    if (m_context.currentReport)
        m_context.currentReport->reset();
    if (!mailed)
        throw PackageMailNotSent(text(package, "BatchName"));

    const QDate next = PackageFrequencies::nextRun(
        text(package, "Frequency"), DueTest::readDate(text(package, "NextRunDate")));
    RunDb db(m_context.databasePath);
    db.execute(QStringLiteral("UPDATE ReportBatch SET NextRunDate = ? WHERE ReportID = ?"),
               {next.toString(QStringLiteral("yyyy-MM-dd")), packageId});
    db.execute(QStringLiteral("INSERT INTO ReportBatchHstry (ReportID, LastRun, Success) "
                              "VALUES (?, ?, ?)"),
               {packageId.toString(), packageStamp(m_context.now()), QStringLiteral("T")});
}

void PackagePass::exportReport(const QSqlRecord &package, const QSqlRecord &detail, int attachment)
{
    std::shared_ptr<ReportSession> report =
        m_context.engine->openReport(text(detail, "ReportPath"));
    if (m_context.currentReport)
        *m_context.currentReport = report;

    QList<QSqlRecord> values;
    {
        RunDb db(m_context.databasePath);
        values = db.select(QStringLiteral("SELECT ParValue FROM ReportBatchPar WHERE ReportID = ? "
                                          "AND DetailID = ? ORDER BY ParID"),
                           {package.value(QStringLiteral("ReportID")),
                            detail.value(QStringLiteral("DetailID"))});
    }
    int k = 0;
    for (const QSqlRecord &value : values)
        ApplyStoredParameter(*report, ++k, value.value(0));

    report->suppressPrompts();
    const ExportFormats::Group group = ExportFormats::groupOf(text(detail, "ReportFormat"));
    if (group == ExportFormats::Group::None)
        return;
    const QString fileName = PackageExportName::make(
        text(detail, "ReportFormat"), text(package, "Destination"), text(detail, "ReportTitle"));
    if (attachment > MaxPackageAttachments)
        throw RunError(RunError::SubscriptOutOfRange, QStringLiteral("Subscript out of range"));
    g_Attach[attachment] = fileName;
    report->exportToFile(ExportFormats::formatType(group), fileName);
}

} // namespace qb::engine
