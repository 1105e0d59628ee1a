#include "engine/schedulepass.h"

#include "engine/candidaterows.h"
#include "engine/connection.h"
#include "engine/conversions.h"
#include "engine/duetest.h"
#include "engine/engineerror.h"
#include "engine/errorinfo.h"
#include "engine/exportformats.h"
#include "engine/mainwindowseam.h"
#include "engine/runcontext.h"
#include "engine/runmail.h"
#include "engine/runreport.h"
#include "engine/schedulefrequencies.h"
#include "engine/schedulestore.h"
#include "engine/selectrows.h"
#include "engine/transaction.h"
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
    if (m_context.mainWindow)
        m_context.mainWindow->setTimerEnabled(false);
    try {
        Connection db(m_context.connStr);
        CandidateRows::ensureIndex(db, CandidateRows::Schedules);
        const QDateTime now = m_context.now();
        const QString today = FormatDate(now.date());
        // Each candidate is read when its turn comes, so that no read is open while a report
        // runs and writers never wait for the pass.
        for (const qint64 id : CandidateRows::select(db, CandidateRows::Schedules, now)) {
            const QList<QSqlRecord> row = SelectRows(db,
                                                     QStringLiteral("SELECT * FROM ReportScheduler WHERE ReportID = ? "
                                                                    "AND StartDate <= ? AND EndDate >= ?"),
                                                     {id, today, today});
            if (!row.isEmpty()) // else deleted or ended meanwhile
                runRow(row.first(), stamp);
        }
    } catch (...) {
        // A failure outside the schedules (the database cannot be read) ends the pass. No
        // schedule is current then: it is recorded under 0, which no schedule has.
        recordFailure(0, stamp, describeError(std::current_exception()));
    }
    if (m_context.mainWindow)
        m_context.mainWindow->setTimerEnabled(true);
}

void SchedulePass::runRow(const QSqlRecord& row, const QDateTime& stamp)
{
    const QVariant id = row.value(QStringLiteral("ReportID"));
    try {
        const QString nextRun = FieldText(row, "NextRun");
        const QString runAt = FieldText(row, "RunAt");
        const auto due = DueTest::test(nextRun, runAt, m_context.now());
        if (due == DueTest::Result::Unreadable)
            throw DueTest::unreadable("NextRun", nextRun, "RunAt", runAt);
        if (due == DueTest::Result::NotDue)
            return;
        if (!m_runner(m_context, row))
            notRun(row);
        const QDate next =
            ScheduleFrequencies::nextRun(FieldText(row, "Frequency"), DueTest::readDate(nextRun));
        recordRun(id, nextRun, FormatDate(next), stamp);
    } catch (...) {
        ErrorInfo error = describeError(std::current_exception());
        error.description = QStringLiteral("Schedule \"%1\" (%2): ")
                                .arg(FieldText(row, "ReportTitle"), id.toString()) +
                            error.description;
        recordFailure(id, stamp, error);
    }
}

// A run that exported nothing or whose mail was not sent is a failure like any other: it gets
// its row and its alert, and the schedule stays due.
void SchedulePass::notRun(const QSqlRecord& row) const
{
    const QString format = FieldText(row, "Format");
    if (ExportFormats::groupOf(format) == ExportFormats::Group::None)
        throw EngineError(
            0, QStringLiteral("The format \"%1\" is not one the program exports; nothing "
                              "was exported and the schedule stays due.")
                   .arg(format));
    const ErrorInfo mail = m_context.mail ? m_context.mail->lastFailure() : ErrorInfo();
    throw EngineError(
        static_cast<int>(mail.number),
        QStringLiteral("The mail of the export was not sent%1; the schedule stays due.")
            .arg(mail.description.isEmpty() ? QString()
                                            : QStringLiteral(" (%1)").arg(mail.description)));
}

// The new NextRun and the history row land together or not at all. NextRun moves on only from
// the value the run was made for: one changed meanwhile (by the editor, by hand) is newer and
// stays.
void SchedulePass::recordRun(const QVariant& id, const QString& ranFor, const QString& nextRun,
                             const QDateTime& stamp) const
{
    Connection db(m_context.connStr);
    Transaction transaction(db);
    db.execute(
        QStringLiteral("UPDATE ReportScheduler SET NextRun = ? WHERE ReportID = ? AND NextRun = ?"),
        {nextRun, id, ranFor});
    AddHistory(db, id, stamp, QStringLiteral("Success"), QStringLiteral("None"));
    transaction.commit();
}

void SchedulePass::recordFailure(const QVariant& id, const QDateTime& stamp,
                                 const ErrorInfo& error) const
{
    IgnoringFailure([&] {
        AddHistory(m_context.connStr, id, stamp, QStringLiteral("Failure"), error.description);
    });
    IgnoringFailure([&] {
        if (m_context.mail)
            SendErrorAlert(*m_context.mail, m_context.alertWho, QStringLiteral("Schedchk"), error);
    });
}

} // namespace qb
