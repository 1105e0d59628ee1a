#include "engine/schedulepass.h"

#include "engine/duetest.h"
#include "engine/engineerror.h"
#include "engine/errorinfo.h"
#include "engine/exportformats.h"
#include "engine/mainwindowseam.h"
#include "engine/passwrites.h"
#include "engine/runcontext.h"
#include "engine/runmail.h"
#include "engine/runreport.h"
#include "engine/schedule.h"
#include "engine/schedulefrequencies.h"
#include "engine/schedulestore.h"

namespace qb {

SchedulePass::SchedulePass(const RunContext &context, Runner runner)
    : m_context(context), m_runner(runner ? std::move(runner) : Runner(&runSchedule))
{
}

bool SchedulePass::runSchedule(const RunContext &context, const Schedule &schedule)
{
    return RunReport(context, schedule);
}

void SchedulePass::run()
{
    const QDateTime stamp = m_context.now();
    if (m_context.mainWindow)
        m_context.mainWindow->setTimerEnabled(false);
    if (PassWrites::mayRun(m_context.connStr)) {
        try {
            const QDateTime now = m_context.now();
            // Each candidate is read when its turn comes, so that no read is open while a report
            // runs and writers never wait for the pass.
            for (const qint64 id : ScheduleStore(m_context.connStr).candidates(now)) {
                runCandidate(id, now.date(), stamp);
                if (m_writeFailed)
                    break;
            }
        } catch (...) {
            // A failure outside the schedules (the database cannot be read) ends the pass. No
            // schedule is current then: it is recorded under 0, which no schedule has.
            recordFailure(0, stamp, QString(), describeError(std::current_exception()));
        }
    }
    if (m_context.mainWindow)
        m_context.mainWindow->setTimerEnabled(true);
}

// A schedule that cannot even be read (a password that cannot be recovered) fails alone, as one
// that fails to run does.
void SchedulePass::runCandidate(qint64 id, const QDate &today, const QDateTime &stamp)
{
    std::optional<Schedule> schedule;
    try {
        schedule = ScheduleStore(m_context.connStr).findEligible(id, today);
    } catch (...) {
        recordFailure(id, stamp, QStringLiteral("Schedule %1: ").arg(id), describeError(std::current_exception()));
        return;
    }
    if (schedule) // else deleted or ended meanwhile
        runRow(*schedule, stamp);
}

void SchedulePass::runRow(const Schedule &schedule, const QDateTime &stamp)
{
    const QString what = QStringLiteral("Schedule \"%1\" (%2): ").arg(schedule.title).arg(schedule.id);
    try {
        const QString nextRun = schedule.nextRun.text();
        const QString runAt = schedule.runAt.text();
        const auto due = DueTest::test(nextRun, runAt, m_context.now());
        if (due == DueTest::Result::Unreadable)
            throw DueTest::unreadable("NextRun", nextRun, "RunAt", runAt);
        if (due == DueTest::Result::NotDue)
            return;
        if (!m_runner(m_context, schedule))
            throw notRunError(m_context, schedule);
    } catch (...) {
        recordFailure(schedule.id, stamp, what, describeError(std::current_exception()));
        return;
    }
    try {
        // The new NextRun and the history row land together or not at all.
        ScheduleStore(m_context.connStr)
            .recordRun(schedule.id, schedule.nextRun,
                       ScheduleFrequencies::nextRun(schedule.frequency, schedule.nextRun.date()), stamp);
    } catch (...) {
        recordFailure(schedule.id, stamp, what, describeError(std::current_exception()), QStringLiteral("mailed"));
    }
}

// A run that exported nothing or whose mail was not sent is a failure like any other: it gets
// its row and its alert, and the schedule stays due.
EngineError SchedulePass::notRunError(const RunContext &context, const Schedule &schedule)
{
    const QString &format = schedule.format;
    if (ExportFormats::groupOf(format) == ExportFormats::Group::None)
        return EngineError(0, QStringLiteral("The format \"%1\" is not one the program exports; nothing "
                                             "was exported and the schedule stays due.")
                                  .arg(format));
    const ErrorInfo mail = context.mail ? context.mail->lastFailure() : ErrorInfo();
    return EngineError(static_cast<int>(mail.number),
                       QStringLiteral("The mail of the export was not sent%1; the schedule stays due.")
                           .arg(mail.description.isEmpty() ? QString()
                                                           : QStringLiteral(" (%1)").arg(mail.description)));
}

void SchedulePass::recordFailure(const QVariant &id, const QDateTime &stamp, const QString &what,
                                 const ErrorInfo &cause, const QString &sentUnrecorded)
{
    const PassWrites::RecordedFailure recorded =
        PassWrites::recordFailure(m_context.connStr, what, cause, sentUnrecorded, [&] {
            AddHistory(m_context.connStr, id, stamp, QStringLiteral("Failure"), what + cause.description);
        });
    m_writeFailed = m_writeFailed || recorded.writeFailed;
    IgnoringFailure([&] {
        if (m_context.mail)
            SendErrorAlert(*m_context.mail, m_context.alertWho, QStringLiteral("Schedchk"), recorded.alert);
    });
}

} // namespace qb
