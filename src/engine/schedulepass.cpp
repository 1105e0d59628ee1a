#include "engine/schedulepass.h"

#include "engine/connection.h"
#include "engine/conversions.h"
#include "engine/duetest.h"
#include "engine/engineerror.h"
#include "engine/errorinfo.h"
#include "engine/mainwindowseam.h"
#include "engine/runcontext.h"
#include "engine/runmail.h"
#include "engine/runreport.h"
#include "engine/schedulefrequencies.h"
#include "engine/schedulestore.h"
#include "engine/selectrows.h"
#include "platform/dataprotection.h"

namespace qb {

SchedulePass::SchedulePass(const RunContext &context, Runner runner)
    : m_context(context), m_runner(runner ? std::move(runner) : Runner(&runScheduleRow))
{
}

bool SchedulePass::runScheduleRow(const RunContext &context, const QSqlRecord &row)
{
    const bool logOn = FieldText(row, "LoginReq") == u"T";
    return RunReport(context, row.value(QStringLiteral("ReportID")).toInt(), FieldText(row, "ReportPath"),
                     FieldText(row, "Message"), FieldText(row, "Subject"), FieldText(row, "SendTo"),
                     FieldText(row, "Format"), FieldText(row, "SelectionForm"),
                     logOn ? FieldText(row, "UserName") : QString(),
                     logOn ? DataProtection::unprotect(FieldText(row, "Password")) : QString());
}

void SchedulePass::run()
{
    const QDateTime stamp = m_context.now();
    // No schedule is current before the first row is read: such a failure is recorded under 0,
    // which no schedule has.
    QVariant currentId = 0;
    if (m_context.mainWindow)
        m_context.mainWindow->setTimerEnabled(false);
    try {
        const QString today = FormatDate(m_context.now().date());
        QList<QSqlRecord> rows;
        {
            Connection db(m_context.connStr);
            rows = SelectRows(db, QStringLiteral("SELECT * FROM ReportScheduler WHERE StartDate <= ? "
                                            "AND EndDate >= ? ORDER BY ReportID"),
                             {today, today});
        }
        for (const QSqlRecord &row : rows) {
            currentId = row.value(QStringLiteral("ReportID"));
            const QString nextRun = FieldText(row, "NextRun");
            const auto due = DueTest::test(nextRun, FieldText(row, "RunAt"), m_context.now());
            if (due == DueTest::Result::Unreadable)
                throw EngineError::typeMismatch();
            if (due == DueTest::Result::NotDue)
                continue;
            if (!m_runner(m_context, row))
                continue; // not exported or not mailed: due again at the next pass
            const QDate next = ScheduleFrequencies::nextRun(FieldText(row, "Frequency"),
                                                            DueTest::readDate(nextRun));
            {
                Connection db(m_context.connStr);
                db.execute(QStringLiteral("UPDATE ReportScheduler SET NextRun = ? WHERE ReportID = ?"),
                           {FormatDate(next), currentId});
            }
            AddHistory(m_context.connStr, currentId, stamp, QStringLiteral("Success"),
                       QStringLiteral("None"));
        }
    } catch (...) {
        const ErrorInfo error = describeError(std::current_exception());
        IgnoringFailure([&] {
            AddHistory(m_context.connStr, currentId, stamp, QStringLiteral("Failure"),
                       error.description);
        });
        IgnoringFailure([&] {
            if (m_context.mail)
                m_context.mail->SendMail(QStringLiteral("An error occured in Schedchk. ")
                                             + error.description + QStringLiteral(" [")
                                             + QString::number(error.number) + u']',
                                         m_context.alertWho, QStringLiteral("Pagewick Error"),
                                         QStringLiteral("1"));
        });
    }
    if (m_context.mainWindow)
        m_context.mainWindow->setTimerEnabled(true);
}

} // namespace qb
